/*
 * Checks how cover art is decoded, scaled and handed out as a bitmap of the system. The fixture
 * adds pictures to an empty handle, and Decode asks for the first of them, filling record_ on the
 * way. A bitmap that comes back belongs to the caller, and TakeBitmap reads and frees it.
 */
#include "api/api_support.h"
#include "streams/byte_writer.h"

namespace quendra {
namespace {

class Bitmaps : public testing::Test {
 protected:
  // Decoding depends on FreeImage, so it has to be in place before a test adds or decodes a
  // picture.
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
    // Success and a bitmap must come together, which lets the tests look at the pointer alone.
    EXPECT_EQ(result, bitmap != nullptr ? QUENDRA_TRUE : QUENDRA_FALSE);
    return bitmap;
  }

  const Bytes picture_ = Sample("cover.bmp");
  const Handle tags_;
  QuendraCoverArtData record_{};
};

TEST_F(Bitmaps, AFileIsAddedWithWhatDecodingShows) {
  // The content is BMP despite the extension, and the MIME type below follows the content. The
  // file name also goes beyond ASCII.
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
  // The picture has 64 by 32 pixels. With the ratio kept, the smaller factor wins: for 500 by 15
  // it is 15 / 32, which gives 30 by 15. A width or height that is not positive leaves the size as
  // it is.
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
  // With the ratio kept, a width of 1 leaves half a pixel of height, so there is no bitmap.
  EXPECT_EQ(Decode(1, 1, QUENDRA_TRUE), nullptr);
  EXPECT_EQ(Decode(8, 8, QUENDRA_FALSE, 99), nullptr);
}

// A BMP file of 24 bits a pixel, of one row.
Bytes OneRowBitmap(uint32_t width) {
  // Rows are padded to a multiple of 4 bytes: a width of 1 needs 3 and takes 4.
  const uint32_t rowSize = (width * 3 + 3) / 4 * 4;
  ByteWriter out;
  out.Put(Ascii("BM")).U32LE(54 + rowSize).U32LE(0).U32LE(54);
  out.U32LE(40).U32LE(width).U32LE(1).U16LE(1).U16LE(24).U32LE(0).U32LE(rowSize).U32LE(2835).U32LE(2835);
  return out.U32LE(0).U32LE(0).Put(Bytes(rowSize, 0x80)).Finish();
}

TEST_F(Bitmaps, BeyondWhatABitmapCanBeAreRefused) {
  ASSERT_EQ(AddFile(TestFile("cover.bmp", picture_)), 0);
  // A side may be too long, as 65536 is, or the area too large with both sides in range: 46341 *
  // 46341 exceeds 2^31 - 1, and 8192 * 8193 exceeds 2^26.
  const struct {
    int32_t width, height, keepAspectRatio;
  } cases[] = {{1, 2147483647, 0}, {46341, 46341, 0}, {65536, 1, 0}, {200000, 200000, 1}, {8192, 8193, 0}};
  for (const auto& [width, height, keepAspectRatio] : cases)
    EXPECT_EQ(Decode(width, height, keepAspectRatio), nullptr) << width << " by " << height;
  EXPECT_EQ(TakeBitmap(Decode(65535, 1, QUENDRA_FALSE)).width, 65535);

  // The picture itself is too wide to become a bitmap, scaled or not.
  EXPECT_EQ(AddFile(TestFile("wide.bmp", OneRowBitmap(65536))), -1);
  const Bytes wide = OneRowBitmap(65536);
  // A record is added without being decoded, so this way the wide picture gets in. `wide` must
  // outlive the record, which only points to it.
  record_ = PictureRecord(wide);
  ASSERT_EQ(Quendra_DeleteCoverArt(tags_, QUENDRA_TAG_FLAC, 0), QUENDRA_TRUE);
  ASSERT_EQ(Quendra_AddCoverArt(tags_, QUENDRA_TAG_FLAC, &record_), 0);
  EXPECT_EQ(Decode(0, 0, QUENDRA_FALSE), nullptr);
  EXPECT_EQ(Decode(16, 16, QUENDRA_FALSE), nullptr);
}

TEST_F(Bitmaps, WhatDoesNotDecodeFails) {
  EXPECT_EQ(AddFile(TestFile("missing.bmp")), -1);
  // Good BMP content does not help when the extension is one that is not accepted.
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
