/*
 * Packs a picture into one heap block, the header first, then its masks or palette, then its rows,
 * so that a single free() releases it. MakeBitmap looks at the dimensions and the depth before the
 * two size helpers multiply them, and copies from the caller's memory, which need not outlive the
 * call.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quendra {
namespace {

// BITMAPINFOHEADER.
struct InfoHeader {
  uint32_t size;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t imageSize;
  int32_t xPixelsPerMeter;
  int32_t yPixelsPerMeter;
  uint32_t colorsUsed;
  uint32_t colorsImportant;
};

constexpr uint16_t kDepths[] = {1, 4, 8, 16, 24, 32};
constexpr uint32_t kBitFieldsCompression = 3;

// The header is followed by three colour masks or by the palette.
size_t InfoSize(const InfoHeader& header) {
  const size_t entries = header.compression == kBitFieldsCompression ? 3 : header.colorsUsed;
  return sizeof header + entries * sizeof(uint32_t);
}

// Each row is filled up to a multiple of four bytes.
size_t RowsSize(const InfoHeader& header) {
  // Five pixels of 24 bits are 120 bits; (120 + 31) / 32 gives 4 units, so a row takes 16 bytes.
  return (static_cast<size_t>(header.width) * header.bitCount + 31) / 32 * 4 * header.height;
}

}  // namespace

const char kFreeImageFileFunctionSuffix[] = "";

void DeleteBitmapHandle::operator()(void* handle) const { std::free(handle); }

Bitmap MakeBitmap(const void* info, const void* rows, void* /*window*/) {
  const auto& header = *static_cast<const InfoHeader*>(info);
  // A negative height, which marks a top-down picture, is refused too, so RowsSize never
  // multiplies by a negative number.
  if (header.width <= 0 || header.height <= 0 || std::ranges::count(kDepths, header.bitCount) == 0) return nullptr;

  Bitmap bitmap(std::malloc(InfoSize(header) + RowsSize(header)));
  if (!bitmap) return nullptr;
  std::memcpy(bitmap.get(), info, InfoSize(header));
  std::memcpy(static_cast<uint8_t*>(bitmap.get()) + InfoSize(header), rows, RowsSize(header));
  return bitmap;
}

}  // namespace quendra
