// What kind of picture some bytes are, and what a picture shows.
#pragma once

#include <cstdint>
#include <string_view>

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

// The ID3v2 picture type that is described so; 0 when none is.
uint32_t PictureTypeFromDescription(std::u16string_view description);

}  // namespace quendra
