// The comments, pictures and attributes that a TFlacTag holds.
#include "vorbis/flac_tag.h"

#include <algorithm>

#include "streams/name_value.h"

namespace quendra {

Bytes TVorbisComment::PrintableValue() const { return IsText() ? PrintableValue(Stream) : Bytes(); }

// Each control byte is replaced in place by one blank, so the length never changes: a tab (0x09)
// becomes 0x20. Bytes from 0x80 up pass untouched, which keeps UTF-8 sequences whole.
Bytes TVorbisComment::PrintableValue(ByteView stored) {
  Bytes value = ToBytes(stored);
  const auto isControl = [](uint8_t byte) { return byte < ' ' && byte != '\r' && byte != '\n'; };
  std::ranges::replace_if(value, isControl, ' ');
  return value;
}

std::u16string TVorbisComment::GetAsText() const {
  if (IsText()) AlreadyParsed = true;
  return FromUTF8(PrintableValue());
}

bool TVorbisComment::SetAsText(std::u16string_view text) {
  // Nothing of this object may be touched after the deletion, so its result is returned at once.
  if (text.empty()) return Delete();
  Stream = ToUTF8(text);
  Format = vcfText;
  return true;
}

StringList TVorbisComment::GetAsList() const {
  if (!IsText()) return {};
  AlreadyParsed = true;
  // Parses the stored bytes themselves, not the blanked copy that GetAsText decodes.
  return FromPairLines(Stream);
}

// Unlike SetAsText, an empty list does not delete the comment.
bool TVorbisComment::SetAsList(const StringList& list) {
  Stream = ToUTF8(ToPairLines(list));
  Format = vcfText;
  return true;
}

void TVorbisComment::Clear() {
  Format = vcfUnknown;
  Stream.clear();
}

void TVorbisComment::Assign(const TVorbisComment& source) {
  Name = source.Name;
  Format = source.Format;
  Stream = source.Stream;
  AssignStoredField(source);
}

void TFlacTag::Clear() {
  Report.Reset();
  ResetData(true, true);
  FileName.clear();
  Loaded = false;
}

// The two halves are separate because ParseStream drops only the layout: a save reads its target
// anew while the comments and pictures it is about to write survive.
void TFlacTag::ResetData(bool clearLayout, bool clearTag) {
  if (clearLayout) {
    layout_ = {};
    StreamType = fstUnknown;
    // These blocks belong to the stream that was read, so a save keeps those of its target.
    aMetaBlockOther.Clear();
  }
  if (clearTag) {
    VendorString.clear();
    exists_ = false;
    DeleteAllFrames();
    DeleteAllCoverArts();
  }
}

void TFlacTag::Assign(const TFlacTag& source) {
  // Clear would otherwise empty the source before it is copied.
  if (&source == this) return;
  Clear();
  FileName = source.FileName;
  for (const TVorbisComment& comment : source.Frames) AddTag(comment.Name).Assign(comment);
  // Only the body is handed over; the source's CoverArtInfo has a view into the source's own Data.
  for (const TMetaData& picture : source.MetaBlocksCoverArts) AddMetaDataCoverArt(picture.Data);
}

int TFlacTag::AddTextTag(std::u16string_view name, std::u16string_view text) {
  return text.empty() ? -1 : NamedFrames::AddTextFrame(name, text);
}

int TFlacTag::FrameExists(std::u16string_view name) const {
  return Frames.FindIndex([name](const TVorbisComment& comment) { return comment.Name == name; });
}

StringList TFlacTag::GetMultipleValues(std::u16string_view name) const {
  StringList values;
  for (const TVorbisComment& comment : Frames)
    if (comment.HasName(name)) values.push_back(comment.GetAsText());
  return values;
}

void TFlacTag::SetMultipleValues(std::u16string_view name, const StringList& values) {
  // The view may be of a comment that is about to go.
  const std::u16string ownName(name);
  Frames.DeleteIf(Named(ownName));
  // Empty values are skipped, so "A", "", "B" add two comments, and an empty list just removes the
  // name.
  for (const std::u16string& value : values) AddTextTag(ownName, value);
}

int TFlacTag::AddMetaDataCoverArt(Bytes body) {
  // The size has to be taken before the body is moved away below.
  const TMetaDataBlockHeader header{kFlacPicture, false, std::ssize(body)};
  MetaBlocksCoverArts.Add(TMetaData{header, std::move(body), kFlacPicture});
  return CoverArtCount() - 1;
}

int TFlacTag::AddMetaDataOther(TMetaDataBlockHeader header, Bytes body, int32_t blockType) {
  // A save writes blockType and the size of the body, not the fields of this header.
  aMetaBlockOther.Add(TMetaData{header, std::move(body), blockType});
  return aMetaBlockOther.Count() - 1;
}

std::optional<VorbisCoverArt> TFlacTag::GetCoverArt(int index) const {
  auto info = GetCoverArtInfoPointer(index);
  if (!info) return std::nullopt;
  // Copies the picture out and empties the view in the info, so that the result does not depend on
  // the block any more.
  Bytes data = ToBytes(std::exchange(info->PictureData, {}));
  return VorbisCoverArt{std::move(*info), std::move(data)};
}

std::optional<TFlacTagCoverArtInfo> TFlacTag::GetCoverArtInfo(int index) const {
  auto info = GetCoverArtInfoPointer(index);
  if (info) info->PictureData = {};
  return info;
}

std::optional<TFlacTagCoverArtInfo> TFlacTag::GetCoverArtInfoPointer(int index) const {
  const TMetaData* block = MetaBlocksCoverArts.At(index);
  if (block == nullptr) return std::nullopt;
  ParsedPictureBlock parsed = ParsePictureBlock(block->Data, FromLatin1);
  if (!parsed.Complete) return std::nullopt;
  return std::move(parsed.Info);
}

bool TFlacTag::SetCoverArt(int index, ByteView picture, const TFlacTagCoverArtInfo& info) try {
  TMetaData* block = MetaBlocksCoverArts.At(index);
  // The MIME type is written in Latin-1, which would lose the rest.
  const auto isLatin1 = [](char16_t c) { return c <= 0xFF; };
  if (block == nullptr || !std::ranges::all_of(info.MIMEType, isLatin1)) return false;
  // As it is read, or a MIME type that is not ASCII would double with every save.
  Bytes body = BuildPictureBlock(info, picture, ToLatin1);
  // The order matters: the parsed PictureData points into body, whose buffer then moves into Data.
  // The old Data goes last, so picture may be a view of this same block.
  block->CoverArtInfo = ParsePictureBlock(body, FromLatin1).Info;
  block->MetaDataBlockHeader = {kFlacPicture, false, std::ssize(body)};
  block->Data = std::move(body);
  return true;
} catch (const std::exception&) {
  return false;
}

// The offset stays 0 when a load's walk stops before the last block, and the size is then 0 rather
// than the whole file.
int64_t TFlacTag::AudioSize() const { return Valid() && AudioOffset() > 0 ? FileSize() - AudioOffset() : 0; }

double TFlacTag::Playtime() const { return Quotient(SampleCount(), SampleRate()); }

double TFlacTag::Ratio() const {
  // The product is in bits and computed in 64 bits. With 2 channels, 441000 samples and 16 bits it
  // is 14112000, or 1764000 bytes; audio of 882000 bytes gives 50.
  return Quotient(AudioSize(), static_cast<double>(Channels() * SampleCount() * BitsPerSample()) / 8) * 100;
}

std::u16string_view TFlacTag::ChannelMode() const {
  if (!Valid()) return u"";
  if (Channels() == 1) return u"Mono";
  return Channels() == 2 ? u"Stereo" : u"Multi Channel";
}

int32_t TFlacTag::Bitrate() const {
  // Bytes become kilobits before the division by seconds: 882000 bytes are 7056 kbit, which over
  // 10 seconds is 705.6 before rounding.
  return Round<int32_t>(Quotient(static_cast<double>(AudioSize()) / 1000 * 8, Playtime()));
}

}  // namespace quendra
