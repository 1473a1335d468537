// Pictures in binary items: a description, a zero byte, and the picture from its signature on.
#include <algorithm>

#include "ape/apev2_tag.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace quendra {
namespace {

struct Signature {
  std::string_view bytes;
  TAPEv2PictureFormat format;
};

// No two begin with the same byte.
constexpr Signature kSignatures[] = {{"\xFF\xD8", pfJPEG}, {"\x89PNG", pfPNG}, {"GIF8", pfGIF}, {"BM", pfBMP}};

size_t CommonLength(std::string_view a, std::string_view b) { return std::ranges::mismatch(a, b).in1 - a.begin(); }

std::optional<TAPEv2CoverArtPointer> FindPicture(ByteView value) {
  ByteReader in = ByteReader::ZeroFilled(value);
  const char* description = AsChars(in.TakeTerminated()).data();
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
  return std::nullopt;
}

TAPEv2CoverArtInfo InfoOf(const TAPEv2CoverArtPointer& picture) {
  return {picture.PictureFormat, std::u16string(TrimRight(FromUTF8OrANSI(AsBytes(picture.Description))))};
}

Bytes BuildValue(ByteView picture, std::u16string_view description) {
  const Bytes text = ToUTF8(description);
  return ByteWriter().Put(UpToZero(text)).U8(0).Put(picture).Finish();
}

}  // namespace

bool TAPEv2Frame::IsCoverArt() const { return IsBinary() && (HasName(kAPEv2FrontCoverName) || FindPicture(Stream)); }

int TAPEv2Tag::AddCoverArtFrame(std::u16string_view name, ByteView picture, std::u16string_view description) {
  Bytes value = BuildValue(picture, description);
  const int index = AddBinaryFrame(name, {});
  Frames[index].Stream = std::move(value);
  return index;
}

bool TAPEv2Tag::SetCoverArtFrame(int index, ByteView picture, std::u16string_view description) {
  if (!Frames.HasIndex(index)) return false;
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

std::optional<TAPEv2CoverArtPointer> TAPEv2Tag::GetCoverArtInfoPointer(int index) const {
  if (!Frames.HasIndex(index)) return std::nullopt;
  return FindPicture(Frames[index].Stream);
}

}  // namespace quendra
