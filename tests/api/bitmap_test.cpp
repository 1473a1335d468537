#include "api/api_support.h"

namespace quendra {
namespace {

class Bitmaps : public testing::Test {
 protected:
  Bitmaps() { MakeFreeImageAvailable(); }

  int32_t AddFile(const TestFile& file) {
    return Quendra_AddCoverArtFromFileAutomatic(tags_, QUENDRA_TAG_FLAC, Text(file), Text("Name"), Text("Described"), 5,
                                                nullptr);
  }

  // Null for false.
  void* Decode(int32_t width, int32_t height, QuendraBool keepAspectRatio, int32_t filter = 0) {
    void* bitmap = nullptr;
    const QuendraBool result = Quendra_GetCoverArtBitmapHandle(tags_, QUENDRA_TAG_FLAC, 0, &record_, &bitmap, width,
                                                               height, keepAspectRatio, filter, nullptr);
    EXPECT_EQ(result, bitmap != nullptr ? QUENDRA_TRUE : QUENDRA_FALSE);
    return bitmap;
  }

  const Bytes picture_ = Sample("cover.bmp");
  const Handle tags_;
  QuendraCoverArtData record_{};
};

TEST_F(Bitmaps, AFileIsAddedWithWhatDecodingShows) {
  ASSERT_EQ(AddFile(TestFile("обложка.jpg", picture_)), 0);
  // A BMP file ends with its top row.
  EXPECT_EQ(TakeBitmap(Decode(0, 0, QUENDRA_FALSE)).corner, Slice(picture_, picture_.size() - 3));
  EXPECT_EQ(DataOf(record_), picture_);
  EXPECT_EQ(Shown(record_.MIMEType) + " " + Shown(record_.Description), "image/bmp Described");
  EXPECT_EQ((std::vector{Copy(record_.CoverType), Copy(record_.Width), Copy(record_.Height), Copy(record_.ColorDepth)}),
            (std::vector<uint32_t>{5, 64, 32, 24}));
}

TEST_F(Bitmaps, AreScaled) {
  ASSERT_EQ(AddFile(TestFile("cover.bmp", picture_)), 0);
  const struct {
    int32_t width, height, keepAspectRatio;
    std::pair<int, int> size;
  } cases[] = {
      {16, 16, 1, {16, 8}}, {500, 15, 1, {30, 15}}, {15, 15, 0, {15, 15}}, {0, 16, 1, {64, 32}}, {16, -1, 0, {64, 32}}};
  for (const auto& [width, height, keepAspectRatio, size] : cases) {
    void* bitmap = Decode(width, height, keepAspectRatio);
    ASSERT_NE(bitmap, nullptr);
    const BitmapContent content = TakeBitmap(bitmap);
    EXPECT_EQ(std::pair(content.width, content.height), size);
  }
  EXPECT_EQ(Decode(1, 1, QUENDRA_TRUE), nullptr);
  EXPECT_EQ(Decode(8, 8, QUENDRA_FALSE, 99), nullptr);
}

TEST_F(Bitmaps, WhatDoesNotDecodeFails) {
  EXPECT_EQ(AddFile(TestFile("missing.bmp")), -1);
  EXPECT_EQ(AddFile(TestFile("cover.ico", picture_)), -1);
  EXPECT_EQ(AddFile(TestFile("cover.png", Ascii("no picture"))), -1);
  EXPECT_EQ(Decode(0, 0, QUENDRA_FALSE), nullptr);

  const Bytes text = Ascii("no picture");
  record_ = PictureRecord(text);
  ASSERT_EQ(Quendra_AddCoverArt(tags_, QUENDRA_TAG_FLAC, &record_), 0);
  EXPECT_EQ(Decode(0, 0, QUENDRA_FALSE), nullptr);
}

}  // namespace
}  // namespace quendra
