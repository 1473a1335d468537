// Integer helpers: byte swaps, the syncsafe coding of ID3v2, and arithmetic that hostile numbers cannot derail.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/bytes.h"

namespace quendra {

// An option that callers set to a byte and read back as that byte; all but 0 is on.
using ByteBool = uint8_t;

constexpr uint16_t SwapEndian16(uint16_t value) { return static_cast<uint16_t>(value << 8 | value >> 8); }
constexpr uint32_t SwapEndian32(uint32_t value) {
  return uint32_t{SwapEndian16(static_cast<uint16_t>(value))} << 16 | SwapEndian16(static_cast<uint16_t>(value >> 16));
}

constexpr int64_t MakeInt64(uint32_t lo, uint32_t hi) { return static_cast<int64_t>(uint64_t{hi} << 32 | lo); }
constexpr uint32_t Int64Lo(int64_t value) { return static_cast<uint32_t>(value); }
constexpr uint32_t Int64Hi(int64_t value) { return static_cast<uint32_t>(value >> 32); }

// The largest value that four syncsafe bytes hold.
inline constexpr uint32_t kMaxSyncSafe = (1U << 28) - 1;

// Seven bits of each byte, the most significant first.
constexpr uint32_t DecodeSyncSafeInteger(ByteView bytes) {
  uint32_t value = 0;
  for (const uint8_t byte : bytes) value = value << 7 | (byte & 0x7F);
  return value;
}

// Whether four size bytes, read as a big-endian number, keep the high bit of each byte clear.
constexpr bool IsSyncSafe(uint32_t codedSize) { return (codedSize & 0x80808080) == 0; }

// Drops the bits that do not fit; ByteWriter::SyncSafe refuses them.
constexpr void EncodeSyncSafeInteger(uint32_t value, std::span<uint8_t> buffer) {
  for (size_t i = buffer.size(); i-- > 0; value >>= 7) buffer[i] = value & 0x7F;
}

// 0 for a divisor of 0, so that a damaged header gives neither NaN nor infinity.
constexpr double Quotient(double dividend, double divisor) { return divisor == 0 ? 0 : dividend / divisor; }

inline constexpr int kBytesPerKilobit = 125;
constexpr double KilobitsPerSecond(double bytes, double seconds) { return Quotient(bytes, seconds) / kBytesPerKilobit; }

// A 64-bit size from a file, cut to one that is far beyond any stream and to which a few more can be added.
constexpr int64_t BoundedSize(uint64_t size) { return static_cast<int64_t>(std::min(size, uint64_t{1} << 60)); }

// Toward zero; 0 for a value that the type cannot hold.
template <std::integral Integer = int64_t>
Integer Truncate(double value) {
  using Limits = std::numeric_limits<Integer>;
  value = std::trunc(value);
  return value >= Limits::min() && value < std::ldexp(1.0, Limits::digits) ? static_cast<Integer>(value) : 0;
}

// To the nearest integer, halves to the even one, whatever the processor's rounding mode; 0 as for Truncate.
template <std::integral Integer = int64_t>
Integer Round(double value) {
  return Truncate<Integer>(value - std::remainder(value, 1.0));
}

}  // namespace quendra
