// What takes the real FreeImage, with all its formats.
#include "api/api_support.h"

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

}  // namespace
}  // namespace quendra
