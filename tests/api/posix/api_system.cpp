/*
 * Gives the tests their system-dependent parts: it reads a bitmap's size and last pixel from
 * memory, frees the bitmap, and runs the example.
 */
#include <cstdlib>

#include "api/api_support.h"
#include "streams/byte_reader.h"

namespace quendra {

// The tests use the system's own.
void MakeFreeImageAvailable() {}

BitmapContent TakeBitmap(void* bitmap) {
  const Bytes header = BytesAt(bitmap, 40);
  ByteReader in(header);
  EXPECT_EQ(in.U32LE(), 40U);
  const int width = in.U32LE();
  const int height = in.U32LE();
  in.Skip(2);
  const size_t pixelSize = in.U16LE() / 8;
  in.Skip(16);
  const size_t rows = 40 + in.U32LE() * 4;

  // Rows are padded to four bytes: 10 pixels of 3 bytes take 32, not 30.
  const size_t rowSize = (width * pixelSize + 3) / 4 * 4;
  const Bytes all = BytesAt(bitmap, rows + height * rowSize);
  std::free(bitmap);
  const size_t corner = rows + (height - 1) * rowSize + (width - 1) * pixelSize;
  // A one-byte pixel is an index into the palette behind the header.
  return {width, height, Slice(all, pixelSize == 1 ? 40 + all[corner] * 4 : corner, 3)};
}

std::string RunExample(const TestFile& file) { return RunTool(file, "LC_ALL=C '" + BuiltFile("retitle") + "' \"$f\""); }

}  // namespace quendra
