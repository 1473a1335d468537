#include "vorbis/ogg_checksum.h"

#include <array>

namespace quendra {
namespace {

// A checksum is a polynomial over GF(2), reduced by this one. A zero byte multiplies it by x^8.
constexpr uint32_t kPolynomial = 0x04C11DB7;
constexpr uint32_t kOneByte = 1 << 8;

using Table = std::array<uint32_t, 256>;

constexpr uint32_t Multiply(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (int bit = 31; bit >= 0; --bit) product = (product << 1) ^ (product >> 31) * kPolynomial ^ (b >> bit & 1) * a;
  return product;
}

constexpr Table PowersOf(uint32_t base) {
  Table powers{1};
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = Multiply(powers[i - 1], base);
  return powers;
}

// The factors for n and for 256 * n zero bytes.
constexpr Table kFewZeros = PowersOf(kOneByte);
constexpr Table kManyZeros = PowersOf(Multiply(kFewZeros.back(), kOneByte));

// Table n has the checksums of each byte followed by n zeros, so that a slice of bytes can be looked up side by side.
constexpr size_t kSliceSize = 16;
constexpr auto kTables = [] {
  std::array<Table, kSliceSize> tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) tables[0][byte] = Multiply(kPolynomial, byte);
  for (size_t n = 1; n < kSliceSize; ++n)
    for (size_t byte = 0; byte < 256; ++byte)
      tables[n][byte] = tables[n - 1][byte] << 8 ^ tables[0][tables[n - 1][byte] >> 24];
  return tables;
}();

uint32_t UpdateBySlice(uint32_t crc, const uint8_t* slice) {
  uint32_t next = 0;
  // The first four bytes come last, as only they have to wait for the previous slice.
#pragma GCC unroll 16
  for (size_t n = 0; n < kSliceSize; ++n) {
    const size_t i = kSliceSize - 1 - n;
    next ^= kTables[n][i < 4 ? slice[i] ^ (crc >> (24 - 8 * i) & 0xFF) : slice[i]];
  }
  return next;
}

}  // namespace

uint32_t OggCRC32Update(uint32_t crc, ByteView bytes) {
  for (; bytes.size() >= kSliceSize; bytes = bytes.subspan(kSliceSize)) crc = UpdateBySlice(crc, bytes.data());
  for (const uint8_t byte : bytes) crc = crc << 8 ^ kTables[0][crc >> 24 ^ byte];
  return crc;
}

uint32_t OggCRC32UpdateZeros(uint32_t crc, uint16_t count) {
  return Multiply(Multiply(crc, kFewZeros[count & 0xFF]), kManyZeros[count >> 8]);
}

}  // namespace quendra
