// Picture decoding by the FreeImage library, which is bound when it is first needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/bytes.h"

namespace quendra {

// FreeImage's own numbers, of which there are more.
enum class FreeImageFormat : int32_t {
  Unknown = -1,
  BMP = 0,
  JPEG = 2,
  MNG = 6,
  PCD = 9,
  PNG = 13,
  TARGA = 17,
  TIFF = 18,
  WBMP = 19,
  CUT = 21,
  GIF = 25,
};

struct PictureFileInfo {
  FreeImageFormat format;
  uint32_t width;
  uint32_t height;
  uint32_t bitsPerPixel;
};

// A picture keeps its size unless both sides are above 0.
struct Scaling {
  int32_t width;
  int32_t height;
  bool keepAspectRatio;
  int32_t filter;
};

// Tells whether FreeImage is there with all its entry points. A failed binding is tried again by the next call.
// The operations below may be used once this has given true.
bool LoadFreeImageLibrary();
// Runs by itself when the library is unloaded.
void UnloadFreeImageLibrary();

// By the content, or else by the name. Icons and animated cursors are Unknown.
FreeImageFormat GetFreeImageFileType(std::u16string_view fileName);
// Nothing unless the file, whose bytes are `data`, decodes into a bitmap.
std::optional<PictureFileInfo> LoadPictureFileAsBitmap(std::u16string_view fileName, ByteView data, void* window);
// Null when the picture does not decode or cannot be scaled.
Bitmap CreateBitmapHandleFromPicture(ByteView data, const Scaling& scaling, void* window);

}  // namespace quendra
