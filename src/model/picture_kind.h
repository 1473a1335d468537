// What kind of picture some bytes are, and what a picture shows.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

#include "streams/stream.h"

namespace quendra {

enum TTagPictureFormat : int32_t { tpfUnknown, tpfJPEG, tpfPNG, tpfBMP, tpfGIF, tpfTIFF };

// These go by the first bytes. PicturePointerType wants more than two; PictureStreamType leaves the stream at 0.
TTagPictureFormat PictureFormatOf(ByteView picture);
TTagPictureFormat PicturePointerType(ByteView picture);
TTagPictureFormat PictureStreamType(TStream& picture);

// Empty for tpfUnknown.
std::u16string_view MIMETypeOf(TTagPictureFormat format);
// Knows no TIFF.
TTagPictureFormat PictureFormatOfMIMEType(std::u16string_view mimeType);
// The type of an MP4 data atom that holds this picture.
uint32_t MP4DataTypeOf(ByteView picture);

// The types of MP4 pictures by their bytes, noted before they are stored again. A picture that the caller did not
// change keeps its type, which may be GIF or none; any other gets the type of its format.
class MP4PictureTypes {
 public:
  void Note(Bytes picture, uint32_t type) { types_.emplace(std::move(picture), type); }
  uint32_t TypeOf(const Bytes& picture) const {
    const auto type = types_.find(picture);
    return type != types_.end() ? type->second : MP4DataTypeOf(picture);
  }

 private:
  std::map<Bytes, uint32_t> types_;
};

// The ID3v2 picture type that is described so; 0 when none is.
uint32_t PictureTypeFromDescription(std::u16string_view description);

}  // namespace quendra
