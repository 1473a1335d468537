/*
 * Compares what TOGGStream packs, reads and renumbers with pages laid out by the Page builder, so
 * that header, segment table and data are checked together. The size predicted for wrapped data
 * has to equal the size of the pages that are really written. Where a test goes over the same
 * source again, it first sets the position back to zero.
 */
#include "vorbis/ogg_stream.h"

#include <gtest/gtest.h>

#include "builders.h"

namespace quendra {
namespace {

TEST(OggStream, PacksAndPredictsPages) {
  const Bytes data = Noise(70000);
  const auto part = [&](size_t offset, size_t count) { return Slice(data, offset, count); };
  // A segment shorter than 255 bytes ends a packet, so 510 bytes need a closing 0. With a tagSize
  // of 300, the other 510 of 810 bytes get 255, 255 and no 0. In the last row 1 + 254 * 255 =
  // 64771 bytes use up the 255 segments of a page.
  const struct {
    int64_t tagSize;
    size_t inputSize;
    Bytes pages;
  } cases[] = {
      {19, 19, Page({1}, {19}, part(0, 19))},
      {510, 510, Page({1}, {255, 255, 0}, part(0, 510))},
      {4335, 4335, Page({1}, Bytes(17, 255) + Bytes{0}, part(0, 4335))},
      // A page on which no packet ends has no granule position.
      {4336, 4336, Page({1, 0, 7, -1}, Bytes(17, 255), part(0, 4335)) + Page({2, kOggContinued}, {1}, part(4335, 1))},
      {300, 810, Page({1}, {255, 45, 255, 255}, part(0, 810))},
      {0, 4340, Page({1, 0, 7, -1}, Bytes(17, 255), part(0, 4335)) + Page({2, kOggContinued}, {5}, part(4335, 5))},
      {1, 65030,
       Page({1}, Bytes{1} + Bytes(254, 255), part(0, 64771)) + Page({2, kOggContinued}, {255, 4}, part(64771, 259))},
  };
  TMemoryStream model(Page({1, kOggFirstPage, 7, 99}, Noise(5)));
  const TOGGStream ogg(&model);
  for (const auto& [tagSize, inputSize, pages] : cases) {
    SCOPED_TRACE(inputSize);
    TMemoryStream input(part(0, inputSize));
    TMemoryStream out;
    EXPECT_GT(std::cmp_equal(tagSize, inputSize) ? ogg.CreateTagStream(input, out)
                                                 : ogg.CreateTagStreamVorbis(tagSize, input, out),
              0);
    EXPECT_EQ(out.Memory(), pages);
    EXPECT_EQ(TOGGStream::CalculateWrappedStreamSizeVorbis(tagSize, inputSize), pages.size());
  }
  // 17 segments of 255 bytes hold 4335, and 3335 is what the 1000 lacks of that.
  EXPECT_EQ(TOGGStream::CalculateWrappedStreamSizeEx(4000, 1000).paddingNeeded, 3335);
  EXPECT_EQ(TOGGStream::CalculateWrappedStreamSizeEx(4335, 1000).paddingNeeded, std::nullopt);
}

TEST(OggStream, ReadsWholePagesOnly) {
  const Bytes first = Page({0}, Ascii("one"));
  // The last 30 bytes are a header, one segment length and two of three data bytes.
  TMemoryStream source(first + Page({1}, {}) + Page({2}, Ascii("three")) + Slice(first, 0, 30));
  TOGGStream ogg(&source);
  TMemoryStream out;
  EXPECT_TRUE(ogg.GetNextPage(out));
  while (ogg.GetNextPageData(out)) continue;
  EXPECT_EQ(ogg.LastPageQueried, 3);
  EXPECT_EQ(ogg.Position(), ogg.Size() - 30);
  EXPECT_TRUE(ogg.GetPageData(1, out));
  EXPECT_FALSE(ogg.GetPage(4, out));
  EXPECT_EQ(out.Memory(), first + Ascii("threeone"));
}

TEST(OggStream, RenumbersAcrossBlocksAndKeepsWhatIsNoPage) {
  const auto pages = [](std::initializer_list<uint32_t> numbers) {
    Bytes bytes;
    // Serials 7 and 8 take turns, which interleaves two streams.
    uint32_t serial = 7;
    for (const uint32_t number : numbers)
      bytes = bytes + Page({number, 0, std::exchange(serial, 15 - serial)}, Bytes(255, 255), Noise(65025));
    return bytes + Ascii("TAG");
  };
  TMemoryStream source(pages({9, 9, 9, 9, 9, 9}));
  EXPECT_TRUE(TOGGStream(&source).ReNumberPages(0, 3, source));
  EXPECT_EQ(source.Memory(), pages({0, 1, 2, 3, 9, 9}));

  TMemoryStream out;
  source.SetPosition(0);
  // Pages of serial 7 move up by 300, from 0, 2 and 9 to 300, 302 and 309; the others keep their
  // numbers.
  EXPECT_TRUE(TOGGStream(&source).ReNumberPagesTheora(300, out));
  source.SetPosition(0);
  EXPECT_TRUE(TOGGStream(&source).ReNumberPages(5, out));
  EXPECT_EQ(out.Memory(), pages({300, 1, 302, 3, 309, 9}) + pages({5, 6, 7, 8, 9, 10}));
}

}  // namespace
}  // namespace quendra
