// What takes the real FreeImage, with all its formats.
#include <zlib.h>

#include "api/api_support.h"
#include "model/picture_size.h"
#include "streams/byte_writer.h"
#include "support/posix/memory_limit.h"

namespace quendra {
namespace {

// Lets ffmpeg write a red picture of 10 by 6 pixels in each format, adds it by file and checks
// what is made of it: MIME type, colour depth and a decoded pixel.
TEST(FreeImage, TellsEachFormat) {
  // The last row is a format that is reported as unknown, while its MIME type is still found.
  const struct {
    std::string name, pixelFormat, mimeType;
    int32_t format;
    uint32_t depth;
  } cases[] = {{"a.jpg", "yuvj444p", "image/jpeg", QUENDRA_PICTURE_JPEG, 24},
               {"a.png", "rgba", "image/png", QUENDRA_PICTURE_PNG, 32},
               {"a.gif", "pal8", "image/gif", QUENDRA_PICTURE_GIF, 8},
               {"a.tiff", "rgb24", "image/tiff", QUENDRA_PICTURE_TIFF, 24},
               {"a.TGA", "bgr24", "image/tga", QUENDRA_PICTURE_UNKNOWN, 24}};
  for (const auto& picture : cases) {
    SCOPED_TRACE(picture.name);
    const TestFile file(picture.name);
    RunTool(file,
            "ffmpeg -v error -f lavfi -i color=red:size=10x6 -frames:v 1 -pix_fmt " + picture.pixelFormat + " \"$f\"");
    const Handle tags;
    ASSERT_EQ(
        Quendra_AddCoverArtFromFileAutomatic(tags, QUENDRA_TAG_AUTOMATIC, Text(file), nullptr, nullptr, 3, nullptr), 0);

    QuendraCoverArtData record{};
    void* bitmap = nullptr;
    ASSERT_TRUE(Quendra_GetCoverArtBitmapHandle(tags, QUENDRA_TAG_AUTOMATIC, 0, &record, &bitmap, 0, 0, 0, 0, nullptr));
    EXPECT_EQ(Shown(record.MIMEType), picture.mimeType);
    EXPECT_EQ(Copy(record.PictureFormat), picture.format);
    EXPECT_EQ(Copy(record.ColorDepth), picture.depth);
    const Bytes corner = TakeBitmap(bitmap).corner;
    // The order is blue, green, red. The margin of 8 allows for JPEG, which is lossy and need not
    // give back an exact red.
    EXPECT_TRUE(corner[0] < 8 && corner[1] < 8 && corner[2] > 247);
    // What is read before the decoder sees the bytes.
    const std::optional<PictureSize> size = DeclaredPictureSize(file.Content());
    // Stays empty when no size can be read from the bytes, as is expected for the TGA file.
    const std::string shown = size ? std::to_string(size->width) + "x" + std::to_string(size->height) : "";
    EXPECT_EQ(shown, picture.format == QUENDRA_PICTURE_UNKNOWN ? "" : "10x6");
  }
}

// A PNG file of a few bytes that declares a square of `side` pixels of 32 bits.
Bytes DeclaredPNG(uint32_t side) {
  // The length covers the body alone, the checksum the type as well: for the 13 bytes of IHDR the
  // length is 13 and the checksum runs over 17.
  const auto chunk = [](std::string_view type, const Bytes& body) {
    const Bytes typed = Ascii(type) + body;
    return ByteWriter().U32BE(body.size()).Put(typed).U32BE(crc32(0, typed.data(), typed.size())).Finish();
  };
  // Eight bits for each of the four channels of colour type 6. A side of 16384 thus declares 16384
  // * 16384 * 4 bytes, which is 1 GiB.
  const Bytes header = ByteWriter().U32BE(side).U32BE(side).U8(8).U8(6).U8(0).U8(0).U8(0).Finish();
  const Bytes row = Hex("78 9C 63 00 00 00 01 00 01");  // A single zero byte, as zlib stores it.
  return Hex("89 'PNG' 0D 0A 1A 0A") + chunk("IHDR", header) + chunk("IDAT", row) + chunk("IEND", {});
}

TEST(FreeImage, RefusesAPictureByItsHeaderBeforeDecodingIt) {
  // The limit below means nothing without a measured growth, so the test is skipped and does not
  // pass unproved.
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "The address space cannot be measured here.";
  // Each declares pixels of a GiB or more. FreeImage decodes the whole GIF even when asked for its header alone.
  const std::pair<std::string, Bytes> pictures[] = {
      {"huge.png", DeclaredPNG(16384)},
      {"huge.gif", Hex("'GIF89a' FFFF FFFF 80 00 00  000000 FFFFFF  2C 0000 0000 FFFF FFFF 00  02 02 4C 01 00 3B")},
      {"huge.jpg", Hex("FFD8 FFC0 0011 08 FFFF FFFF 03 011100 021100 031100 FFD9")},
      {"huge.bmp", ByteWriter()
                       .Put(Ascii("BM"))
                       .U32LE(54)
                       .U32LE(0)
                       .U32LE(54)
                       .U32LE(40)
                       .U32LE(16384)
                       .U32LE(16384)
                       .U16LE(1)
                       .U16LE(24)
                       .Zeros(24)
                       .Finish()},
      {"huge.tif", Hex("'II' 2A00 08000000 0200  0001 0300 01000000 FFFF0000  0101 0300 01000000 FFFF0000 00000000")}};
  for (const auto& [name, picture] : pictures) {
    SCOPED_TRACE(name);
    const TestFile file(name, picture);
    // The result is true only if the picture is refused when added from the file, accepted as
    // plain bytes, and refused again when a bitmap is asked for. All three steps are measured
    // together, so neither refusal may come after a full decoding.
    const int64_t growth = PeakGrowth([&] {
      const Handle tags;
      QuendraCoverArtData record = PictureRecord(picture);
      void* bitmap = nullptr;
      return Quendra_AddCoverArtFromFileAutomatic(tags, QUENDRA_TAG_FLAC, Text(file), nullptr, nullptr, 3, nullptr) ==
                 -1 &&
             Quendra_AddCoverArt(tags, QUENDRA_TAG_FLAC, &record) == 0 &&
             !Quendra_GetCoverArtBitmapHandle(tags, QUENDRA_TAG_FLAC, 0, &record, &bitmap, 0, 0, 0, 0, nullptr);
    });
    EXPECT_GE(growth, 0);
    // 16 MiB, a small part of the 1 GiB that decoding the PNG would take.
    EXPECT_LT(growth, 16 << 20);
  }
}

}  // namespace
}  // namespace quendra
