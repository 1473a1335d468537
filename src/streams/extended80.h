// The 80-bit extended floating-point format, in which AIFF stores its sample rate. All done in software.
#pragma once

#include <array>
#include <cstdint>

namespace quendra {

// Little-endian: a 64-bit significand with its integer bit, then 15 bits of exponent and the sign.
using Extended80 = std::array<uint8_t, 10>;

// Between the big-endian layout of files and the one above.
Extended80 SwapExtended80Bytes(Extended80 value);

Extended80 StoreExtended80(double value);

// These raise std::range_error for a value that is not a number or does not fit. Halves go to the even neighbour.
double LoadExtended80(const Extended80& value);
int64_t RoundExtended80(const Extended80& value);
int64_t TruncExtended80(const Extended80& value);

}  // namespace quendra
