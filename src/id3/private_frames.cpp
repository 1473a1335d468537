// The accessors of the library's own frames.
#include <algorithm>
#include <charconv>

#include "id3/frame_text.h"
#include "id3/id3v2_tag.h"
#include "platform/user_locale.h"

namespace quendra {
namespace {

constexpr size_t kBitRateReservedSize = 10;

constexpr std::string_view kSampleCacheMarker = "UUUU";
constexpr uint8_t kSampleCacheVersion = 2;
// The channel count is all that the header holds.
constexpr uint32_t kSampleCacheHeaderSize = 4;

// 0 for a text that is no number in the user's format.
double ParseUserNumber(std::u16string_view text) {
  // from_chars reads only a point, whatever the locale, so the user's separator is replaced. With
  // a comma as separator, "128,5" gives 128.5 and "128.5" gives 0.
  const char16_t separator = DecimalSeparator();
  std::string digits;
  for (const char16_t character : Trim(text)) {
    if (character != separator && std::u16string_view(u"0123456789+-eE").find(character) == text.npos) return 0;
    digits += character == separator ? '.' : static_cast<char>(character);
  }
  // from_chars does not accept a leading plus.
  if (digits.starts_with('+')) digits.erase(0, 1);
  double number = 0;
  const char* end = digits.data() + digits.size();
  // The parse must use up the whole text, so "12-3" gives 0 and not 12.
  return std::from_chars(digits.data(), end, number).ptr == end ? number : 0;
}

}  // namespace

std::optional<ID3v2AlbumColors> TID3v2Tag::GetAlbumColors(FrameSelector frame) const {
  ID3v2BodyReader in(Body(frame));
  if (in.AtEnd()) return std::nullopt;
  // Braces evaluate from left to right, so the title color is read first, as SetAlbumColors wrote
  // it.
  return ID3v2AlbumColors{in.U32LE(), in.U32LE()};
}

bool TID3v2Tag::SetAlbumColors(FrameSelector frame, uint32_t titleColor, uint32_t textColor) {
  return SetBody(frame, ByteWriter().U32LE(titleColor).U32LE(textColor).Finish());
}

std::u16string TID3v2Tag::GetSEBRString(FrameSelector frame) const {
  ID3v2BodyReader in(Body(frame));
  in.Skip(kBitRateReservedSize);
  return FromLatin1WithoutZeros(in.TakeRest());
}

// Only a text marked with a tilde counts as a number: "~128" gives 128, "128" gives 0.
double TID3v2Tag::GetSEBR(FrameSelector frame) const {
  const std::u16string text = GetSEBRString(frame);
  return text.starts_with(u'~') ? ParseUserNumber(text.substr(1)) : 0;
}

// Stores the text as given. The caller has to supply the tilde if GetSEBR is to read a number
// back.
bool TID3v2Tag::SetSEBR(FrameSelector frame, Text bitRate) {
  return SetBody(frame, ByteWriter().Zeros(kBitRateReservedSize).Put(ToLatin1(bitRate)).Finish());
}

std::optional<ID3v2Samples> TID3v2Tag::GetSampleCache(int index, bool forceDecompression) {
  if (Body(index).empty()) return std::nullopt;
  TID3v2Frame& frame = Frames[index];
  // ID3v2 applies unsynchronisation after compression, so it has to be undone first. Both steps
  // change the frame itself, not a copy.
  if (frame.Unsynchronised) frame.RemoveUnsynchronisation();
  if (frame.Compressed || forceDecompression) frame.DeCompress();

  ID3v2Samples samples;
  ID3v2BodyReader in(frame.Stream);
  // Without the marker, the whole stream is the cache, and version and channels keep their
  // defaults.
  if (in.Accept(kSampleCacheMarker)) {
    samples.Version = in.U8();
    const uint32_t headerSize = in.U32LE();
    // The minimum size also keeps the unsigned subtraction below from wrapping. A header of 12
    // bytes has its channel count read and its other 8 bytes skipped.
    if (samples.Version == kSampleCacheVersion && headerSize >= kSampleCacheHeaderSize) {
      samples.Channels = static_cast<int32_t>(in.U32LE());
      in.Skip(headerSize - kSampleCacheHeaderSize);
    }
  }
  samples.Cache = ToBytes(in.TakeRest());
  return samples;
}

bool TID3v2Tag::SetSampleCache(int index, ByteView cache, int32_t channels) {
  ByteWriter out;
  out.Put(kSampleCacheMarker).U8(kSampleCacheVersion).U32LE(kSampleCacheHeaderSize);
  out.U32LE(static_cast<uint32_t>(channels)).Put(cache);
  // Compression runs only once the body has been set, and a failure of either step gives false.
  return SetBody(index, out.Finish()) && Frames[index].Compress();
}

// Gives -1 for an empty body or an encoding beyond UTF16, but 0 for a text that does not parse as
// a number.
int64_t TID3v2Tag::GetSEFC(int index) const {
  ID3v2BodyReader in(Body(index));
  if (in.AtEnd()) return -1;
  const ID3v2Encoding encoding{in.U8()};
  if (encoding > ID3v2Encoding::UTF16) return -1;
  std::u16string digits;
  while (!in.AtEnd()) digits += in.Take(encoding == ID3v2Encoding::UTF16 ? 2 : 1).front();
  return ParseInt64(digits).value_or(0);
}

bool TID3v2Tag::SetSEFC(int index, int64_t value) {
  return SetBody(index, ID3v2BodyWriter(ID3v2Encoding::Latin1).Unterminated(ToDecimal(value)).Finish());
}

}  // namespace quendra
