/*
 * Checks number formats with hand-worked values: byte order and split integers, rounding, 80-bit
 * floats and day-count dates.
 */
#include <gtest/gtest.h>

#include "streams/date_time.h"
#include "streams/extended80.h"
#include "streams/integers.h"

namespace quendra {
namespace {

TEST(Integers, SwapJoinAndSplit) {
  EXPECT_EQ(SwapEndian32(0x01020384), 0x84030201);
  EXPECT_EQ(MakeInt64(0xFFFFFFFF, 1), 0x1FFFFFFFF);
  EXPECT_EQ(MakeInt64(Int64Lo(-5), Int64Hi(-5)), -5);
  // Seven bits count in each byte and the top bit is ignored, so this reads as 0, 0, 2, 1 and
  // gives 2 * 128 + 1.
  EXPECT_EQ(DecodeSyncSafeInteger(Bytes{0x80, 0, 0x82, 0x81}), 257U);
}

TEST(Rounding, GoesToTheEvenNeighbour) {
  const struct {
    double value;
    int64_t rounded, truncated;
  } cases[] = {{2.5, 2, 2}, {3.5, 4, 3}, {-2.7, -3, -2}, {0.5, 0, 0}, {0.75, 1, 0}, {1e-30, 0, 0}, {0, 0, 0}};
  for (const auto& [value, rounded, truncated] : cases) {
    EXPECT_EQ(Round(value), rounded);
    EXPECT_EQ(Truncate(value), truncated);
    EXPECT_EQ(RoundExtended80(StoreExtended80(value)), rounded);
    EXPECT_EQ(TruncExtended80(StoreExtended80(value)), truncated);
    EXPECT_EQ(LoadExtended80(StoreExtended80(value)), value);
  }
}

TEST(Rounding, RefusesWhatDoesNotFit) {
  // 2^63 is one more than the largest int64_t. Round answers 0 for such values, while the 80-bit
  // version throws.
  for (const double value : {0x1p63, 1e300, double{NAN}, double{INFINITY}}) {
    EXPECT_EQ(Round(value), 0);
    EXPECT_THROW(RoundExtended80(StoreExtended80(value)), std::range_error);
  }
  // The exponent 0x7FFE stands for 2^16383, valid in 80 bits but far above the largest double.
  EXPECT_THROW(LoadExtended80(SwapExtended80Bytes({0x7F, 0xFE, 0x80})), std::range_error);
}

TEST(Extended80, HoldsAnAIFFSampleRate) {
  // Exponent 0x400E less the bias 0x3FFF is 15, so the top bit of AC44 counts 2^15 and the value
  // is 0xAC44 = 44100.
  const Extended80 stored = {0x40, 0x0E, 0xAC, 0x44};
  EXPECT_EQ(LoadExtended80(SwapExtended80Bytes(stored)), 44100);
  EXPECT_EQ(SwapExtended80Bytes(StoreExtended80(44100)), stored);
}

TEST(DateTime, CountsTheTimeOfDayForwardOnBothSidesOfDayZero) {
  using namespace std::chrono;
  // Day zero is 30 December 1899. In -1.25 the day is -1 and the fraction still counts forward,
  // giving 06:00 on the 29th rather than 18:00 on the 28th.
  const std::pair<TDateTime, LocalMilliseconds> cases[] = {{36526.5, local_days(2000y / 1 / 1) + 12h},
                                                           {-1.25, local_days(1899y / 12 / 29) + 6h}};
  for (const auto& [value, time] : cases) {
    EXPECT_EQ(ToDateTime(time), value);
    EXPECT_EQ(FromDateTime(value), time);
  }
}

}  // namespace
}  // namespace quendra
