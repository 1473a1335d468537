// Saving and removing the comments of an Ogg Vorbis, Opus or Theora stream.
#include <algorithm>
#include <numeric>

#include "streams/tag_markers.h"
#include "vorbis/ogg_rewrite.h"
#include "vorbis/ogg_stream.h"
#include "vorbis/opus_tag.h"

namespace quendra {
namespace {

constexpr std::u16string_view kDefaultVendor = u"Unknown vendor";
constexpr std::u16string_view kEncoderName = u"ENCODER";
constexpr std::u16string_view kPaddingName = u"PADDING";
constexpr uint8_t kPaddingCharacter = '#';
// The length field and "PADDING=".
constexpr int64_t kEmptyPaddingSize = 12;
// The magic of Opus, and as well that of Vorbis with its framing byte.
constexpr int64_t kFramingSize = 8;
constexpr uint8_t kVorbisFramingByte = 1;

std::optional<OggCommentPage> FindCommentPage(TStream& stream) {
  return FindOggCommentPage(stream, GetLeadingID3v2Size(stream));
}

// A file of another format keeps its attributes too.
OggResult CheckExistingFile(std::u16string_view fileName) {
  auto file = OpenForReading(fileName);
  if (!file) return OggResult::CannotOpen;
  return FindCommentPage(*file) ? OggResult::Ok : OggResult::UnsupportedFormat;
}

// Damaged fields are removed as well as whole ones.
bool LoadedForRemoval(OggResult load) { return load == OggResult::Ok || load == OggResult::Corrupt; }

void KeepOnlyEncoder(TOpusTag& tag, int32_t paddingSize) {
  tag.Frames.DeleteIf([](const TOpusTagFrame& frame) { return frame.Name != kEncoderName; });
  tag.PaddingSizeToWrite = paddingSize;
}

}  // namespace

int64_t TOpusTag::CalculateTotalFramesSize() const {
  int64_t size = 0;
  for (const TOpusTagFrame& frame : Frames) size += frame.WrittenSize();
  return size;
}

int64_t TOpusTag::CalculateTagSize(bool includePadding) const {
  const int64_t size = kFramingSize + VorbisListHeadSize(VendorString) + CalculateTotalFramesSize();
  const TOpusTagFrame* padding = includePadding ? nullptr : FindFrame(kPaddingName);
  return padding != nullptr ? size - padding->WrittenSize() : size;
}

Bytes TOpusTag::BuildTag(int64_t paddingSize) const {
  paddingSize = std::max<int64_t>(paddingSize, 0);
  ByteWriter out;
  out.Reserve(CalculateTagSize(true) + packetTrailer_.size() + paddingSize).Put(OggCommentMagic(Format));
  PutVorbisListHead(out, VendorString, Count());
  for (const TOpusTagFrame& frame : Frames) frame.Put(out, UpperCaseFieldNamesToWrite, frame.Stream);
  if (Format == ofVorbis) out.U8(kVorbisFramingByte);
  return out.Put(packetTrailer_).Zeros(paddingSize).Finish();
}

bool TOpusTag::AdjustPadding(int64_t tagSize) {
  if (!UsesPadding()) DeleteFrameByName(kPaddingName);
  const int64_t bareSize = CalculateTagSize(false) + std::ssize(packetTrailer_);
  if (OggWrappedSize(bareSize, VorbisData) == tagSize) {
    DeleteFrameByName(kPaddingName);
    return true;
  }
  if (!UsesPadding()) return false;

  const int64_t limit = std::max<int64_t>(PaddingSizeToWrite, kEmptyPaddingSize + 1);
  const int64_t size = OggWrappedSize(CalculateTagSize(true) + std::ssize(packetTrailer_), VorbisData);
  if (size == tagSize) return true;
  if (tagSize - size > limit) return false;

  // The field has at least one character. It grows no further than the limit, but may shrink from any size.
  TOpusTagFrame& padding = FindOrAddFrame(kPaddingName);
  const int64_t longest = std::max(limit - kEmptyPaddingSize, std::ssize(padding.Stream));
  const auto fill = OggPaddingToFill(tagSize, bareSize + kEmptyPaddingSize + 1, VorbisData, longest - 1);
  padding.Stream.assign(1 + fill.value_or(limit - kEmptyPaddingSize), kPaddingCharacter);
  padding.Format = otffText;
  return fill.has_value();
}

// The zeros behind the framing byte, where the old pages take `tagSize` bytes.
int64_t TOpusTag::VorbisPadding(int64_t tagSize) const {
  const int64_t packetSize = CalculateTagSize(true) + std::ssize(packetTrailer_);
  const int64_t carriedSize = std::ssize(VorbisData.data);
  const int64_t roughSize = OggWrappedSize(packetSize + carriedSize);
  const bool mayFit = UsesPadding() ? roughSize <= tagSize : roughSize == tagSize;
  const auto fill = mayFit ? OggPaddingToFill(tagSize, packetSize, VorbisData, PaddingSizeToWrite) : std::nullopt;
  if (fill || !UsesPadding()) return fill.value_or(0);
  const auto estimate = TOGGStream::CalculateWrappedStreamSizeEx(mayFit ? packetSize : 0, carriedSize);
  return estimate.paddingNeeded.value_or(PaddingSizeToWrite);
}

OggResult TOpusTag::SaveToFile(std::u16string_view fileName) {
  const bool isNew = !FileExists(fileName);
  const SaveCodes<OggResult> codes{.open = isNew ? OggResult::WriteFailed : OggResult::CannotOpenForWriting,
                                   .notExclusive = OggResult::CannotOpenForWriting,
                                   .createTemporary = OggResult::WriteFailed,
                                   .replace = OggResult::WriteFailed};
  return ResultOfSave(codes, [&] {
    if (const OggResult result = isNew ? OggResult::Ok : CheckExistingFile(fileName); result != OggResult::Ok)
      return result;
    std::optional<FileAttributesReset> attributes;
    if (!isNew && !attributes.emplace(fileName).Succeeded()) return OggResult::CannotOpen;
    SaveTarget target(fileName, isNew ? IfMissing::Create : IfMissing::Fail);
    const OggResult result = Save(target);
    if (attributes && result == OggResult::Ok) attributes->Keep();
    return result;
  });
}

OggResult TOpusTag::SaveToStream(TStream& stream) {
  SaveTarget target(stream);
  return ResultOfSave<OggResult>({}, [&] { return Save(target); });
}

OggResult TOpusTag::Save(SaveTarget& target) {
  TStream& source = target.Source();
  if (source.Size() == 0) {
    target.Apply(PlanNewStream());
    return OggResult::Ok;
  }
  const auto found = FindCommentPage(source);
  if (!found) return OggResult::UnsupportedFormat;
  Format = found->format;
  OggPacketReader packets(source, found->page.offset, found->page.header.Serial);
  // A damaged packet is replaced like any other, unless neither its fields nor its pages tell where it ends.
  if (AdoptPacket(packets.Next().value()).stop == LoadStop::Damaged && packets.WasInterrupted())
    return OggResult::Unexpected;
  const OggPageRun old = packets.Run();
  target.Apply(ReplaceOggPages(source, old, PackComments(old)));
  return OggResult::Ok;
}

Splice TOpusTag::PlanNewStream() {
  Format = ofOpus;
  packetTrailer_.clear();
  OggPageRun none;
  none.firstHeader.ID = kOggCapturePattern;
  OggPageWriter firstPage(none.firstHeader);
  firstPage.AddPacket(Info.OpusParameters.Build());
  none.firstHeader.PageNumber = 1;
  Splice splice;
  splice.Insert(0, firstPage.Finish()).Insert(0, PackComments(none).Finish());
  return splice;
}

// A packet that is no longer than the old one takes its length with zeros behind its fields, which RFC 7845 and the
// framing bit of Vorbis leave to padding, and then its pages are laid out as the old ones were: the change is made in
// place. Another packet keeps the number of the old pages where it can, so that no later page is renumbered.
OggPageWriter TOpusTag::PackComments(const OggPageRun& old) {
  if (VendorString.empty()) VendorString = kDefaultVendor;
  VorbisData = old.carried;
  if (Format == ofOpus) AdjustPadding(old.size);
  if (Format == ofVorbis) DeleteFrameByName(kPaddingName);
  const std::vector<int64_t> oldShares = old.PacketShares();
  const int64_t oldSize = std::accumulate(oldShares.begin(), oldShares.end(), int64_t{0});
  Bytes packet = BuildTag();
  if (Format != ofTheora && packetTrailer_.empty() && std::ssize(packet) <= oldSize) {
    packet.resize(oldSize);
  } else if (Format == ofVorbis) {
    packet = BuildTag(VorbisPadding(old.size));
  }
  const auto shares = OggSharesLike(oldShares, std::ssize(packet), std::ssize(VorbisData.lacing));
  OggPageWriter pages(old.firstHeader);
  pages.AddPacket(packet, VorbisData, shares.value_or(std::vector<int64_t>()));
  return pages;
}

OggResult RemoveOpusTagFromFile(std::u16string_view fileName, int32_t paddingSize) {
  TOpusTag tag;
  if (!LoadedForRemoval(tag.LoadFromFile(fileName))) return OggResult::Unexpected;
  KeepOnlyEncoder(tag, paddingSize);
  return tag.SaveToFile(fileName);
}

OggResult RemoveOpusTagFromStream(TStream& stream, int32_t paddingSize) {
  TOpusTag tag;
  if (!LoadedForRemoval(tag.LoadFromStream(stream))) return OggResult::Unexpected;
  KeepOnlyEncoder(tag, paddingSize);
  return tag.SaveToStream(stream);
}

}  // namespace quendra
