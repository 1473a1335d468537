/*
 * Converts the ten-byte extended format to and from double, and to 64-bit integers. Loading and
 * both integer conversions start with Split, which raises for infinities and NaNs. StoreExtended80
 * does write those.
 */
#include "streams/extended80.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace quendra {
namespace {

constexpr int kBias = 16383;
constexpr int kNotFinite = 0x7FFF;
constexpr int kSignBit = 0x8000;
constexpr uint64_t kTopBit = uint64_t{1} << 63;

// The magnitude is significand * 2^exponent.
struct Parts {
  bool negative;
  uint64_t significand;
  int exponent;
};

[[noreturn]] void FailRange() { throw std::range_error("The extended value does not fit."); }

Parts Split(const Extended80& value) {
  ByteReader in{ByteView(value)};
  const uint64_t significand = in.U64LE();
  const uint16_t top = in.U16LE();
  if ((top & kNotFinite) == kNotFinite) FailRange();
  // Taking off another 63 lets the significand count as an integer: 1.0 is stored as 2^63 with
  // exponent 16383, which gives 2^63 * 2^-63.
  return {(top & kSignBit) != 0, significand, (top & kNotFinite) - kBias - 63};
}

int64_t ToInteger(const Extended80& value, bool round) {
  const auto [negative, significand, exponent] = Split(value);
  // Below -64 the value is less than one half, so it becomes 0 with or without rounding.
  if (significand == 0 || exponent < -64) return 0;
  if (exponent > 0) FailRange();

  // Shifting by 64 is undefined, so the exponents -64 here and 0 below are handled apart.
  uint64_t whole = exponent == -64 ? 0 : significand >> -exponent;
  // The fraction, scaled so that the top bit stands for one half.
  const uint64_t fraction = exponent == 0 ? 0 : significand << (64 + exponent);
  // 2.5 gives whole 2 and exactly one half, and stays 2 because 2 is even; 3.5 becomes 4.
  if (round && (fraction > kTopBit || (fraction == kTopBit && whole % 2 == 1))) ++whole;
  // The negative side reaches one further, to -2^63. Negating while still unsigned avoids an
  // overflow there.
  if (whole > (negative ? kTopBit : kTopBit - 1)) FailRange();
  return static_cast<int64_t>(negative ? 0 - whole : whole);
}

}  // namespace

Extended80 SwapExtended80Bytes(Extended80 value) {
  std::ranges::reverse(value);
  return value;
}

Extended80 StoreExtended80(double value) {
  uint64_t significand = 0;
  int exponent = 0;
  if (!std::isfinite(value)) {
    // An infinity has the integer bit alone, a NaN also the bit below it.
    significand = std::isnan(value) ? kTopBit | kTopBit >> 1 : kTopBit;
    exponent = kNotFinite;
  } else if (value != 0) {
    // frexp returns at least 0.5 and less than 1, so scaling by 2^64 always sets the top bit. For
    // 1.0 it gives 0.5 and exponent 1, stored as 2^63 and 16383.
    significand = static_cast<uint64_t>(std::ldexp(std::frexp(std::abs(value), &exponent), 64));
    exponent += kBias - 1;
  }
  const Bytes bytes = ByteWriter().U64LE(significand).U16LE(exponent | (std::signbit(value) ? kSignBit : 0)).Finish();
  return ByteReader(bytes).Array<10>();
}

double LoadExtended80(const Extended80& value) {
  const auto [negative, significand, exponent] = Split(value);
  const double magnitude = std::ldexp(static_cast<double>(significand), exponent);
  if (std::isinf(magnitude)) FailRange();
  return negative ? -magnitude : magnitude;
}

int64_t RoundExtended80(const Extended80& value) { return ToInteger(value, true); }

int64_t TruncExtended80(const Extended80& value) { return ToInteger(value, false); }

}  // namespace quendra
