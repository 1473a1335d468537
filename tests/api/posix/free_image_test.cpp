// What takes the real FreeImage, with all its formats.
#include <zlib.h>

#include "api/api_support.h"
#include "streams/byte_writer.h"
#include "support/posix/memory_limit.h"

namespace quendra {
namespace {

TEST(FreeImage, TellsEachFormat) {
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
    EXPECT_TRUE(corner[0] < 8 && corner[1] < 8 && corner[2] > 247);
  }
}

// A PNG file of a few bytes that declares a square of `side` pixels of 32 bits.
Bytes DeclaredPNG(uint32_t side) {
  const auto chunk = [](std::string_view type, const Bytes& body) {
    const Bytes typed = Ascii(type) + body;
    return ByteWriter().U32BE(body.size()).Put(typed).U32BE(crc32(0, typed.data(), typed.size())).Finish();
  };
  const Bytes header = ByteWriter().U32BE(side).U32BE(side).U8(8).U8(6).U8(0).U8(0).U8(0).Finish();
  const Bytes row = Hex("78 9C 63 00 00 00 01 00 01");  // A single zero byte, as zlib stores it.
  return Hex("89 'PNG' 0D 0A 1A 0A") + chunk("IHDR", header) + chunk("IDAT", row) + chunk("IEND", {});
}

TEST(FreeImage, RefusesAPictureByItsHeaderBeforeDecodingIt) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "The address space cannot be measured here.";
  const Bytes picture = DeclaredPNG(16384);
  const TestFile file("huge.png", picture);
  const int64_t growth = PeakGrowth([&] {
    const Handle tags;
    QuendraCoverArtData record = PictureRecord(picture);
    void* bitmap = nullptr;
    return Quendra_AddCoverArtFromFileAutomatic(tags, QUENDRA_TAG_FLAC, Text(file), nullptr, nullptr, 3, nullptr) ==
               -1 &&
           Quendra_AddCoverArt(tags, QUENDRA_TAG_FLAC, &record) == 0 &&
           !Quendra_GetCoverArtBitmapHandle(tags, QUENDRA_TAG_FLAC, 0, &record, &bitmap, 0, 0, 0, 0, nullptr);
  });
  // Its pixels would take a GiB.
  EXPECT_GE(growth, 0);
  EXPECT_LT(growth, 64 << 20);
}

}  // namespace
}  // namespace quendra
