// The size that a picture declares in its own bytes, which a decoder may take at its word.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bytes.h"

namespace quendra {

struct PictureSize {
  int64_t width;
  int64_t height;
};

// Of a GIF, PNG, JPEG, BMP or TIFF picture; nothing for another format, or where the bytes end before the size. A GIF
// gives the larger of its logical screen and its first image on each side.
std::optional<PictureSize> DeclaredPictureSize(ByteView data);

}  // namespace quendra
