// The walk over the metadata blocks of a native FLAC or Ogg FLAC stream.
#include <algorithm>
#include <new>

#include "streams/buffered_stream.h"
#include "streams/limits.h"
#include "streams/tag_markers.h"
#include "vorbis/comment_list.h"
#include "vorbis/flac_tag.h"

namespace quendra {
namespace {

constexpr std::string_view kStreamMarker = "fLaC";
constexpr FourCC kOggFlacSignature = "FLAC";
constexpr uint8_t kOggFlacPacketType = 0x7F;
constexpr uint8_t kOggFlacMajorVersion = 1;

}  // namespace

FlacResult TFlacTag::LoadFromFile(std::u16string_view fileName, bool buffered) {
  auto file = OpenForReading(fileName);
  if (file) return LoadFromStream(*file, buffered);
  Clear();
  return FlacResult::CannotOpen;
}

FlacResult TFlacTag::LoadFromStream(TStream& stream, bool buffered) try {
  Clear();
  const FlacResult result = ParseStream(stream, buffered, true);
  // The fields in front of damage are shown, and the report refuses a save over them.
  if (result == FlacResult::Ok && !Loaded) Loaded = Count() > 0 || CoverArtCount() > 0;
  if (!layout_.isCertain) Report.Stop(LoadStop::Damaged);
  if (layout_.leftOut) Report.Stop(LoadStop::TooMany);
  return result;
} catch (const std::bad_alloc&) {
  // Running out of memory is no property of the file, and the handle tells it apart.
  throw;
} catch (const std::exception&) {
  Report.Stop(LoadStop::Damaged);
  return FlacResult::Unexpected;
}

FlacResult TFlacTag::ParseStream(TStream& stream, bool buffered, bool readTagData) {
  ResetData(true, false);
  if (stream.Size() == 0) return FlacResult::CannotOpen;
  MaybeBuffered source(stream, buffered);
  layout_.fileSize = source->Size();
  layout_.start = GetLeadingID3v2Size(*source);
  HeaderReader<4> marker(*source, layout_.start);
  if (!marker.Whole()) return FlacResult::NotFlac;
  if (marker.Accept(kStreamMarker)) return ParseNativeFlac(*source, readTagData);
  if (marker.ID() == kOggCapturePattern) return ParseOggFlac(*source, readTagData);
  return FlacResult::NotFlac;
}

FlacResult TFlacTag::ParseNativeFlac(TStream& stream, bool readTagData) {
  // Raises where the stream ends inside STREAMINFO.
  HeaderReader<kFlacHeaderSize> in(stream, layout_.start);
  in.Skip(kStreamMarker.size());
  StreamType = fstNativeFlac;
  layout_.info = FlacStreamInfo::Read(in);
  if (layout_.info.header.last) return FlacResult::NoTag;

  FlacBlockSource blocks(stream);
  if (const auto end = WalkBlocks(blocks, layout_.start + kFlacHeaderSize, readTagData))
    layout_.audioOffset = std::min(*end, layout_.fileSize);
  return FlacResult::Ok;
}

FlacResult TFlacTag::ParseOggFlac(TStream& stream, bool readTagData) {
  HeaderReader<kOggFlacHeaderSize> in(stream, layout_.start + kOggFirstPacketOffset);
  if (!in.Whole()) return FlacResult::NotFlac;
  const uint8_t packetType = in.U8();
  const FourCC signature = in.ID();
  if (in.U8() != kOggFlacMajorVersion) return FlacResult::UnsupportedVersion;
  in.Skip(3);  // The minor version, and the number of header packets, which may be unknown.
  if (packetType != kOggFlacPacketType || signature != kOggFlacSignature || !in.Accept(kStreamMarker))
    return FlacResult::NotFlac;
  StreamType = fstOggFlac;
  layout_.info = FlacStreamInfo::Read(in);
  if (layout_.info.header.last) return FlacResult::NoTag;

  // The mapping fixes the size of the first page.
  const int64_t secondPage = layout_.start + kOggFirstPacketOffset + kOggFlacHeaderSize;
  OggPageSource pages(stream);
  OggPacketReader packets(pages, secondPage, ReadOggHeader(stream, layout_.start).Serial);
  FlacBlockSource blocks(packets);
  if (WalkBlocks(blocks, 0, readTagData)) {
    layout_.oggPages = packets.Run();
    layout_.audioOffset = layout_.oggPages.End();
  }
  return FlacResult::Ok;
}

// Returns where the last block ends; nothing when the walk stops before it.
std::optional<int64_t> TFlacTag::WalkBlocks(FlacBlockSource& source, int64_t offset, bool readTagData) {
  // Otherwise the next block does not stand where it is looked for.
  if (!layout_.info.IsRegular()) layout_.isCertain = false;
  for (auto block = source.BlockAt(offset); block; block = source.BlockAt(block->End())) {
    layout_.walkEnd = block->Offset();
    if (block->type == kFlacForbidden) break;
    // Padding has nothing to read, so that a last one that runs past the end still tells where the blocks end.
    const bool whole = source.Holds(*block);
    if (!whole && block->type != kFlacPadding) break;
    ReadBlock(source, *block, readTagData);
    if (!whole) layout_.isCertain = false;
    if (!block->last) continue;
    Loaded = true;
    return block->End();
  }
  layout_.isCertain = false;
  layout_.info.samples = 0;
  return std::nullopt;
}

void TFlacTag::ReadBlock(FlacBlockSource& source, const FlacBlock& block, bool readTagData) {
  if (block.size == 0) {
    layout_.metaBlocksSize += kFlacBlockHeaderSize;
  } else if (block.type == kFlacVorbisComment) {
    layout_.severalCommentBlocks = layout_.comments.size > 0;
    layout_.comments = block;
    ReadVorbisComments(source.Body(block), readTagData);
  } else if (block.type == kFlacPadding && layout_.padding.size == 0) {
    layout_.padding = block;
  } else if (block.type == kFlacPicture) {
    layout_.metaBlocksSize += kFlacBlockHeaderSize + block.size;
    layout_.pictures.push_back(block);
    if (readTagData && TakesField()) ReadPicture(source.Body(block));
  } else {
    layout_.metaBlocksSize += kFlacBlockHeaderSize + block.size;
    if (block.type == kFlacPadding) layout_.paddingFragments = true;
    if (TakesField()) AddMetaDataOther(block, source.Body(block), block.type);
  }
}

// The comments of all blocks, the pictures and the other blocks share the limit of the tag; the walk goes on behind
// it, so that the end of the blocks is still found.
bool TFlacTag::TakesField() {
  if (layout_.fields == kMaxFieldsInTag) {
    layout_.leftOut = true;
    return false;
  }
  ++layout_.fields;
  return true;
}

void TFlacTag::ReadVorbisComments(ByteView body, bool readTagData) {
  const int room = readTagData ? kMaxFieldsInTag - layout_.fields : kMaxFieldsInTag;
  const auto list = VorbisCommentList::Parse(body, VorbisCommentList::NegativeLength::Empty, room);
  // The vendor string is direct at the boundary, and lives until it changes.
  if (std::u16string vendor = FromUTF8(list.vendor); !vendor.empty() && vendor != VendorString)
    VendorString = std::move(vendor);
  exists_ = list.declaredCount > 0;
  // A save writes comments of its own in place of the target's, whatever their state.
  if (!readTagData) return;
  for (const VorbisField& field : list.fields) {
    TVorbisComment& comment = AddTag(UpperCase(FromUTF8(field.name)));
    comment.Adopt(field, TVorbisComment::PrintableValue(field.value));
    if (field.named) comment.Format = vcfText;
  }
  layout_.fields += std::ssize(list.fields);
  Report.Stop(list.stop);
  if (list.CountsTooFew()) Report.Stop(LoadStop::Damaged);
}

// A picture whose fields run past its block is kept as it is, and written back so.
void TFlacTag::ReadPicture(Bytes body) {
  const int index = AddMetaDataCoverArt(std::move(body));
  if (auto info = GetCoverArtInfoPointer(index)) MetaBlocksCoverArts[index].CoverArtInfo = std::move(*info);
}

}  // namespace quendra
