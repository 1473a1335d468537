// The fields and pictures that a TOpusTag holds.
#include "vorbis/opus_tag.h"

#include "streams/name_value.h"
#include "vorbis/base64.h"

namespace quendra {
namespace {

// AddField marks a field of this name as cover art, just like one named kOggPictureName.
// AddCoverArtFrame creates pictures under kOggPictureName alone.
constexpr std::u16string_view kOldPictureName = u"COVERART";

}  // namespace

// The size shown is that of the Base64 text in Stream, not of the decoded bytes: a binary value of
// 300 bytes shows as 400. A frame whose Format is still otffUnknown gives an empty text.
std::u16string TOpusTagFrame::GetAsText() const {
  if (Format == otffCoverArt) return u"COVER ART " + BinaryText(Stream.size());
  if (Format == otffBinary) return BinaryText(Stream.size());
  if (!IsText()) return {};
  AlreadyParsed = true;
  return FromUTF8(Stream);
}

// A frame that held a picture or a binary value becomes a text frame here.
bool TOpusTagFrame::SetAsText(std::u16string_view text) {
  Stream = ToUTF8(text);
  Format = otffText;
  return true;
}

StringList TOpusTagFrame::GetAsList() const {
  if (!IsText()) return {};
  AlreadyParsed = true;
  return FromPairLines(Stream);
}

bool TOpusTagFrame::SetAsList(const StringList& list) { return SetAsText(ToPairLines(list)); }

void TOpusTagFrame::Clear() {
  Format = otffUnknown;
  Stream.clear();
}

void TOpusTagFrame::Assign(const TOpusTagFrame& source) {
  Format = source.Format;
  Stream = source.Stream;
  AssignStoredField(source);
}

// The 1 is for the '=' between name and value: "TITLE" with a value of 3 bytes takes 5 + 1 + 3 =
// 9. The name is measured in UTF-8, since its count of UTF-16 units can differ from its stored
// length.
int64_t TOpusTagFrame::CalculateTotalFrameSize() const { return std::ssize(ToUTF8(Name)) + 1 + std::ssize(Stream); }

void TOpusTag::Clear() {
  Report.Reset();
  DeleteAllFrames();
  FileName.clear();
  Loaded = false;
  Format = ofUnknown;
  Info = {};
  VendorString.clear();
  FirstOGGPage.clear();
  VorbisData = {};
  packetTrailer_.clear();
}

void TOpusTag::Assign(const TOpusTag& source) {
  // Clear would empty the source too if both were the same object.
  if (&source == this) return;
  Clear();
  FileName = source.FileName;
  Format = source.Format;
  Loaded = source.Loaded;
  for (const TOpusTagFrame& frame : source.Frames) AddFrame(frame.Name).Assign(frame);
}

std::u16string TOpusTag::ReadFrameByNameAsText(std::u16string_view name) const {
  const TOpusTagFrame* frame = FindFrame(name);
  return frame != nullptr ? frame->GetAsText() : std::u16string();
}

bool TOpusTag::AddBinaryFrame(std::u16string_view name, ByteView bytes) {
  return SetBinaryFrame(AddFrame(name).Index(), bytes);
}

bool TOpusTag::SetBinaryFrame(int index, ByteView bytes) {
  TOpusTagFrame* frame = Frames.At(index);
  if (frame == nullptr) return false;
  frame->Stream = Base64Encode(bytes);
  frame->Format = otffBinary;
  return true;
}

// The frame's Format is not looked at, so a text field is put through the decoder as well.
std::optional<Bytes> TOpusTag::ReadBinaryFrame(int index) const {
  if (!Frames.HasIndex(index)) return std::nullopt;
  return Base64Decode(Frames[index].Stream);
}

void TOpusTag::SetTagItem(ByteView field) { AddField(VorbisField::Split(field)); }

// The name is put in upper case first, so a picture field is recognised in whatever case it was
// stored. A field without a name leaves before the Format is chosen.
void TOpusTag::AddField(const VorbisField& field) {
  TOpusTagFrame& frame = AddFrame(UpperCase(FromUTF8(field.name)));
  frame.Adopt(field, field.value);
  if (!field.named) return;
  frame.Format = frame.Name == kOggPictureName || frame.Name == kOldPictureName ? otffCoverArt : otffText;
}

// SetCoverArtFrame works on an index, so the frame has to exist first. It is taken out again on
// failure, and no empty picture field stays behind.
int TOpusTag::AddCoverArtFrame(ByteView picture, const TOpusVorbisCoverArtInfo& info) {
  const int index = AddFrame(kOggPictureName).Index();
  if (SetCoverArtFrame(index, picture, info)) return index;
  DeleteFrame(index);
  return -1;
}

// The block is built before SetBinaryFrame touches the frame, so a picture too large for its
// length field gives false and leaves the old value.
bool TOpusTag::SetCoverArtFrame(int index, ByteView picture, const TOpusVorbisCoverArtInfo& info) try {
  TOpusVorbisCoverArtInfo stored = info;
  stored.MIMEType = LowerCase(info.MIMEType);
  if (!SetBinaryFrame(index, BuildPictureBlock(stored, picture))) return false;
  // SetBinaryFrame has just set otffBinary, so this must come after it.
  Frames[index].Format = otffCoverArt;
  return true;
} catch (const std::exception&) {
  return false;
}

std::optional<VorbisCoverArt> TOpusTag::GetCoverArtFromFrame(int index) const {
  auto block = ReadBinaryFrame(index);
  if (!block) return std::nullopt;
  ParsedPictureBlock parsed = ParsePictureBlock(*block);
  if (!parsed.Complete) return std::nullopt;
  // The block's buffer is cut down to the picture, which saves a second one.
  const ByteView picture = std::exchange(parsed.Info.PictureData, {});
  // The view points into this buffer, so its offset is worked out before the erase moves the
  // bytes. With "image/png" and no description the picture starts at 4 + 4 + 9 + 4 + 16 + 4 = 41.
  // The resize then drops whatever follows the picture.
  block->erase(block->begin(), block->begin() + (picture.data() - block->data()));
  block->resize(picture.size());
  return VorbisCoverArt{std::move(parsed.Info), std::move(*block)};
}

std::optional<TOpusVorbisCoverArtInfo> TOpusTag::GetCoverArtInfo(int index) const {
  auto picture = GetCoverArtFromFrame(index);
  if (!picture) return std::nullopt;
  return std::move(picture->Info);
}

}  // namespace quendra
