// Pictures in binary items: a description, a zero byte, and the picture from its signature on.
#include <algorithm>

#include "ape/apev2_tag.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace quendra {
namespace {

// Only these leading bytes decide the format. Nothing behind them is checked.
struct Signature {
  std::string_view bytes;
  TAPEv2PictureFormat format;
};

// No two begin with the same byte.
constexpr Signature kSignatures[] = {{"\xFF\xD8", pfJPEG}, {"\x89PNG", pfPNG}, {"GIF8", pfGIF}, {"BM", pfBMP}};

// The kinds of the ID3v2 picture types, in their order, as the keys of pictures name them.
constexpr std::u16string_view kCoverArtKinds[] = {u"Other",
                                                  u"Icon",
                                                  u"Other Icon",
                                                  u"Front",
                                                  u"Back",
                                                  u"Leaflet",
                                                  u"Media",
                                                  u"Lead Artist",
                                                  u"Artist",
                                                  u"Conductor",
                                                  u"Band",
                                                  u"Composer",
                                                  u"Lyricist",
                                                  u"Recording Location",
                                                  u"During Recording",
                                                  u"During Performance",
                                                  u"Video Capture",
                                                  u"A Bright Coloured Fish",
                                                  u"Illustration",
                                                  u"Band Logotype",
                                                  u"Publisher Logotype"};

// The comparison stops at the end of the shorter range, so close to the end of a value the result
// is simply less than the signature's size. "GIF8" against "GIX" gives 2.
size_t CommonLength(std::string_view a, std::string_view b) { return std::ranges::mismatch(a, b).in1 - a.begin(); }

// The result owns nothing: its description and data point into value and hold only while those
// bytes stay unchanged. The data runs from the signature to the end of the value, so bytes between
// the description and the signature are left out.
std::optional<TAPEv2CoverArtPointer> FindPicture(ByteView value, bool isNamedPicture) {
  ByteReader in = ByteReader::ZeroFilled(value);
  // For an empty value the text is just as empty, so the sizes match and there is no picture, even
  // under a picture's key.
  const ByteView text = in.TakeTerminated();
  // Without the zero byte that ends it, the description would run on past the value wherever it is handed out.
  if (text.size() == value.size()) return std::nullopt;
  const char* description = AsChars(text).data();
  // Under a picture's key, a picture in a format without a known signature is all that follows the description.
  const TAPEv2CoverArtPointer whole{pfUnknown, description, in.Peek()};
  while (!in.AtEnd()) {
    size_t matched = 0;
    for (const Signature& signature : kSignatures) {
      const size_t length = CommonLength(signature.bytes, AsChars(in.Peek()));
      if (length == signature.bytes.size()) return TAPEv2CoverArtPointer{signature.format, description, in.Peek()};
      matched = std::max(matched, length);
    }
    // The byte that breaks off a signature does not start another.
    in.Skip(matched + 1);
  }
  return isNamedPicture ? std::optional(whole) : std::nullopt;
}

TAPEv2CoverArtInfo InfoOf(const TAPEv2CoverArtPointer& picture) {
  // The trimmed text refers to the decoded temporary, which is gone after this statement, so it is
  // copied into a string here.
  return {picture.PictureFormat, std::u16string(TrimRight(FromUTF8OrANSI(AsBytes(picture.Description))))};
}

// The description is cut at its first zero, because FindPicture ends the text there and would
// count the rest as picture data. "Front" with a picture FF D8 ... becomes 46 72 6F 6E 74 00 FF D8
// ..., which reads back as "Front" and pfJPEG.
Bytes BuildValue(ByteView picture, std::u16string_view description) {
  const Bytes text = ToUTF8(description);
  return ByteWriter().Put(UpToZero(text)).U8(0).Put(picture).Finish();
}

}  // namespace

// Types above 20 fall back to "Other". Type 3 gives "Cover Art (Front)" for number 1 or less and
// "Cover Art (Front) 2" for number 2.
std::u16string APEv2CoverArtName(uint32_t pictureType, int number) {
  const std::u16string_view kind = kCoverArtKinds[pictureType < std::size(kCoverArtKinds) ? pictureType : 0];
  std::u16string name = u"Cover Art (" + std::u16string(kind) + u")";
  if (number > 1) name += u" " + ToDecimal(number);
  return name;
}

std::optional<uint32_t> APEv2CoverArtType(std::u16string_view name) {
  // Without a parenthesis rfind returns npos, and adding 1 wraps it to 0, which is rejected below.
  // In "Cover Art (Front) 2" end is 17, which leaves " 2".
  const size_t end = name.rfind(u')') + 1;
  const std::u16string_view number = name.substr(end);
  // One space and digits without a leading zero: " 2" and " 10" pass, "2" and " 02" do not.
  const bool isNumber = number.size() >= 2 && number[0] == u' ' && number[1] != u'0' &&
                        std::ranges::all_of(number.substr(1), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  if (end == 0 || !(number.empty() || isNumber)) return std::nullopt;
  for (uint32_t type = 0; type < std::size(kCoverArtKinds); ++type)
    if (SameText(name.substr(0, end), APEv2CoverArtName(type))) return type;
  return std::nullopt;
}

// A picture's key settles it without a look at the bytes, so GetCoverArtInfoPointer can still
// return nothing for such an item.
bool TAPEv2Frame::IsCoverArt() const { return IsBinary() && (IsNamedPicture() || FindPicture(Stream, false)); }

bool TAPEv2Frame::IsNamedPicture() const { return IsBinary() && APEv2CoverArtType(Name).has_value(); }

int TAPEv2Tag::AddCoverArtFrame(std::u16string_view name, ByteView picture, std::u16string_view description) {
  // Built before the tag changes, so that a picture or description that views one of its frames is
  // read while that frame is still in place.
  Bytes value = BuildValue(picture, description);
  const int index = AddBinaryFrame(name, {});
  Frames[index].Stream = std::move(value);
  return index;
}

bool TAPEv2Tag::SetCoverArtFrame(int index, ByteView picture, std::u16string_view description) {
  if (!Frames.HasIndex(index)) return false;
  // The new value is complete before it replaces the old one, so picture may even be a view of
  // this frame's own bytes.
  Frames[index].Stream = BuildValue(picture, description);
  return true;
}

std::optional<TAPEv2CoverArt> TAPEv2Tag::GetCoverArtFromFrame(int index) const {
  const auto picture = GetCoverArtInfoPointer(index);
  if (!picture) return std::nullopt;
  return TAPEv2CoverArt{InfoOf(*picture), ToBytes(picture->Data)};
}

std::optional<TAPEv2CoverArtInfo> TAPEv2Tag::GetCoverArtInfo(int index) const {
  const auto picture = GetCoverArtInfoPointer(index);
  if (!picture) return std::nullopt;
  return InfoOf(*picture);
}

// Views into the frame's Stream, to be used before that frame is changed or removed.
std::optional<TAPEv2CoverArtPointer> TAPEv2Tag::GetCoverArtInfoPointer(int index) const {
  if (!Frames.HasIndex(index)) return std::nullopt;
  return FindPicture(Frames[index].Stream, Frames[index].IsNamedPicture());
}

}  // namespace quendra
