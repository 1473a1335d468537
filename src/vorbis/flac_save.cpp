// Saving and removing the tag of a native FLAC or Ogg FLAC stream.
#include <algorithm>

#include "vorbis/comment_list.h"
#include "vorbis/flac_tag.h"
#include "vorbis/ogg_rewrite.h"
#include "vorbis/torn_writes.h"

namespace quendra {
namespace {

constexpr SaveCodes<FlacResult> kSaveCodes{.open = FlacResult::CannotOpen,
                                           .notExclusive = FlacResult::NeedsExclusiveAccess,
                                           .createTemporary = FlacResult::WriteFailed,
                                           .replace = FlacResult::WriteFailed};

std::u16string_view VendorOrDefault(std::u16string_view vendor) {
  return vendor.empty() ? u"reference libFLAC 1.1.0 20030126" : vendor;
}

bool IsWritten(const TVorbisComment& comment) {
  return (comment.IsText() && !comment.Stream.empty()) || !comment.StoredField().empty();
}

void AddBlockPacket(OggPageWriter& pages, int32_t type, ByteView body) {
  ByteWriter packet;
  PutFlacBlock(packet, type, body);
  pages.AddPacket(packet.View());
}

Bytes OggFlacFirstPage(TStream& source, int64_t start, size_t headerPackets) {
  Bytes page = source.BytesAt(start, kOggFirstPacketOffset + kOggFlacHeaderSize);
  PatchOggPage(page, kOggFirstPacketOffset + kOggFlacPacketCountOffset, ByteWriter().U16BE(headerPackets).View());
  return page;
}

}  // namespace

Bytes TFlacTag::BuildVorbisCommentBlock() const {
  ByteWriter out;
  PutVorbisListHead(out, VendorOrDefault(VendorString), Frames.CountIf(IsWritten));
  for (const TVorbisComment& comment : Frames)
    if (IsWritten(comment)) comment.Put(out, UpperCaseFieldNamesToWrite, comment.PrintableValue());
  return out.Finish();
}

int64_t TFlacTag::CalculateVorbisCommentsSize() const {
  int64_t size = VorbisListHeadSize(VendorOrDefault(VendorString));
  for (const TVorbisComment& comment : Frames)
    if (IsWritten(comment)) size += comment.WrittenSize();
  return size;
}

int64_t TFlacTag::CalculateMetaBlocksSize(bool includePadding) const {
  int64_t size = 0;
  for (const auto* blocks : {&MetaBlocksCoverArts, &aMetaBlockOther})
    for (const TMetaData& block : *blocks)
      if (includePadding || block.BlockType != kFlacPadding) size += kFlacBlockHeaderSize + std::ssize(block.Data);
  return size;
}

int64_t TFlacTag::CalculateTagSize(bool includePadding) const {
  const int64_t size = CalculateVorbisCommentsSize() + CalculateMetaBlocksSize(includePadding);
  return includePadding ? size + layout_.padding.size : size;
}

FlacResult TFlacTag::SaveToFile(std::u16string_view fileName, bool buffered) {
  const auto date = PreserveDate ? GetFileDate(fileName) : std::nullopt;
  const FlacResult result = ResultOfSave(kSaveCodes, [&] { return Save(fileName, buffered); });
  exists_ = result == FlacResult::Ok;
  if (exists_ && date) SetFileDate(fileName, *date);
  return result;
}

FlacResult TFlacTag::SaveToStream(TStream& stream, bool buffered) {
  SaveTarget target(stream);
  const FlacResult result = ResultOfSave(kSaveCodes, [&] { return Save(target, buffered); });
  exists_ = result == FlacResult::Ok;
  return result;
}

FlacResult TFlacTag::Save(std::u16string_view fileName, bool buffered) {
  // A file that will not be saved keeps its attributes too.
  if (auto file = OpenForReading(fileName); !file || !ReadTarget(*file, buffered))
    return file ? FlacResult::Unexpected : FlacResult::CannotOpen;
  FileAttributesReset attributes(fileName);
  if (!attributes.Succeeded()) return FlacResult::CannotOpen;
  try {
    SaveTarget target(fileName, IfMissing::Fail);
    const FlacResult result = Save(target, buffered);
    if (result == FlacResult::Ok) attributes.Keep();
    return result;
  } catch (const SaveError& error) {
    // A file that cannot be written has one code for a change in place, and another for a rewrite.
    auto file = error.failure == SaveFailure::Open ? OpenForReading(fileName) : std::nullopt;
    if (file && PlanSave(*file).NeedsCopy(file->Size())) return FlacResult::NeedsExclusiveAccess;
    throw;
  }
}

FlacResult TFlacTag::Save(SaveTarget& target, bool buffered) {
  if (!ReadTarget(target.Source(), buffered)) return FlacResult::Unexpected;
  if (VendorString.empty()) VendorString = VendorOrDefault({});
  target.Apply(PlanSave(target.Source()));
  return FlacResult::Ok;
}

bool TFlacTag::ReadTarget(TStream& stream, bool buffered) {
  if (ParseStream(stream, buffered, false) != FlacResult::Ok || layout_.leftOut) return false;
  return layout_.isCertain || FindAudioForRemoval(stream);
}

// A removal needs to know only where the audio begins, which is its first frame, even where a length or a flag of the
// blocks in front of it is damaged. Where the blocks lead up to that frame, the others are kept; otherwise it is not
// certain what any of them is, and STREAMINFO stays alone.
bool TFlacTag::FindAudioForRemoval(TStream& stream) {
  if (!ForceReWrite || StreamType != fstNativeFlac) return false;
  const auto audio = FindFirstFlacFrame(stream, layout_.start + kFlacHeaderSize);
  if (!audio) return false;
  if (*audio != layout_.walkEnd) {
    aMetaBlockOther.Clear();
    layout_.pictures.clear();
  }
  layout_.audioOffset = *audio;
  return true;
}

Splice TFlacTag::PlanSave(TStream& source) const {
  const Bytes comments = BuildVorbisCommentBlock();
  Splice splice = StreamType == fstOggFlac ? PlanOggFlac(source, comments) : PlanNativeFlac(source, comments);
  if (ForceReWrite) splice.AlwaysCopy();
  return splice;
}

// Without the padding, and without a picture that was added but never set, which no decoder would accept.
std::vector<const TMetaData*> TFlacTag::BlocksToWrite() const {
  std::vector<const TMetaData*> written;
  for (const auto* blocks : {&MetaBlocksCoverArts, &aMetaBlockOther})
    for (const TMetaData& block : *blocks)
      if (block.BlockType != kFlacPadding && !block.Data.empty()) written.push_back(&block);
  return written;
}

bool TFlacTag::FitsInPlace(ByteView comments) const {
  if (ForceReWrite || layout_.comments.size == 0 || layout_.padding.size == 0 || layout_.severalCommentBlocks)
    return false;
  return std::ssize(comments) - layout_.comments.size < layout_.padding.size &&
         layout_.metaBlocksSize == CalculateMetaBlocksSize(true);
}

// Whether the comment block and the padding right behind it are all that has to be written.
bool TFlacTag::OnlyCommentsChange(TStream& source) const {
  if (layout_.padding.Offset() != layout_.comments.End() || layout_.paddingFragments) return false;
  const auto isStored = [&](const TMetaData& picture, const FlacBlock& block) {
    return picture.Data == source.BytesAt(block.body, block.size);
  };
  return std::ranges::equal(MetaBlocksCoverArts, layout_.pictures, isStored);
}

Splice TFlacTag::PlanNativeFlac(TStream& source, ByteView comments) const {
  const bool fits = FitsInPlace(comments);
  const bool onlyComments = fits && OnlyCommentsChange(source);
  const int64_t start = onlyComments ? layout_.comments.Offset() : layout_.start + kFlacHeaderSize;
  const int64_t room = (onlyComments ? layout_.padding.End() : layout_.audioOffset) - start;

  ByteWriter out;
  if (!onlyComments)
    for (const TMetaData* block : BlocksToWrite()) PutFlacBlock(out, block->BlockType, block->Data);
  PutFlacBlock(out, kFlacVorbisComment, comments);
  // Comments of the same size take the place of the old ones alone.
  const bool padded = !onlyComments || std::ssize(comments) != layout_.comments.size;
  if (padded) {
    const int64_t padding = fits ? room - std::ssize(out.View()) - kFlacBlockHeaderSize : PaddingSizeToWrite;
    PutFlacPadding(out, padding, !onlyComments || layout_.padding.last);
  }
  Bytes blocks = out.Finish();
  const int64_t length = padded ? room : std::ssize(blocks);
  Splice splice;
  // A block torn or moved inside a write that a kill cuts short would break the chain of blocks in front of the
  // audio, and a torn comment block would refuse the next save. The next saves after such a copy find the comments
  // last, in front of the padding, and a change of a few fields stays in place.
  if (fits && !ChangesWithinOnePage(source, start, blocks)) splice.AlwaysCopy();
  splice.Replace(start, length, std::move(blocks));
  return splice;
}

Splice TFlacTag::PlanOggFlac(TStream& source, ByteView comments) const {
  const OggPageRun& old = layout_.oggPages;
  const std::vector<const TMetaData*> blocks = BlocksToWrite();
  OggPageWriter pages(old.firstHeader);
  // The mapping wants the comments first.
  AddBlockPacket(pages, kFlacVorbisComment, comments);
  for (const TMetaData* block : blocks) AddBlockPacket(pages, block->BlockType, block->Data);

  // Padding that fills the old pages has at least one byte, and less than a rewrite would leave.
  constexpr int64_t kSmallestPacket = kFlacBlockHeaderSize + 1;
  const int64_t limit = std::max<int64_t>(int64_t{PaddingSizeToWrite} - kFlacBlockHeaderSize, 0);
  const auto fill = OggPaddingToFill(old.size - pages.Size(), kSmallestPacket, old.carried, limit);
  ByteWriter padding;
  PutFlacPadding(padding, fill && !ForceReWrite ? 1 + *fill : PaddingSizeToWrite);
  pages.AddPacket(padding.View(), old.carried);

  // The first page counts the header packets. In place, it and the pages behind it change within one page of the file,
  // or else on a copy.
  Bytes firstPage = OggFlacFirstPage(source, layout_.start, blocks.size() + 2);
  const bool countChanges = !std::ranges::equal(source.BytesUpTo(layout_.start, firstPage.size()), firstPage);
  const bool followsFirstPage = old.extents.front().offset == layout_.start + std::ssize(firstPage);
  const bool torn = countChanges && pages.Size() == old.size &&
                    (!followsFirstPage ||
                     !ChangesWithinOnePage(source, layout_.start,
                                           ByteWriter().Put(firstPage).Put(OggPageWriter(pages).Finish()).View()));
  Splice splice = ReplaceOggPages(source, old, std::move(pages));
  splice.Overwrite(layout_.start, std::move(firstPage));
  if (torn) splice.AlwaysCopy();
  return splice;
}

FlacResult RemoveFlacTagFromFile(std::u16string_view fileName, uint32_t paddingSize) {
  TFlacTag empty;
  empty.ForceReWrite = true;
  empty.PaddingSizeToWrite = paddingSize;
  return empty.SaveToFile(fileName, true);
}

FlacResult RemoveFlacTagFromStream(TStream& stream, uint32_t paddingSize) {
  TFlacTag empty;
  empty.ForceReWrite = true;
  empty.PaddingSizeToWrite = paddingSize;
  return empty.SaveToStream(stream, true);
}

}  // namespace quendra
