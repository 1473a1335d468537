// Builds bytes in memory field by field, with explicit byte order.
#pragma once

#include <cstdint>
#include <utility>

#include "streams/four_cc.h"
#include "streams/integers.h"
#include "streams/stream.h"

namespace quendra {

// A number that does not fit its field raises EStreamError: nothing is ever wrapped.
//
//   Bytes chunk = ByteWriter().ID("LIST").U32LE(body.size()).Put(body).Finish();
class ByteWriter {
 public:
  size_t Size() const { return bytes_.size(); }
  // Valid until the next field is added, which may move the bytes.
  ByteView View() const { return bytes_; }
  // Hands the bytes over and leaves the writer empty.
  Bytes Finish() { return std::exchange(bytes_, {}); }

  ByteWriter& Reserve(size_t capacity) {
    bytes_.reserve(capacity);
    return *this;
  }
  // The bytes must not come from this writer's own View(), because a vector cannot insert a range
  // of itself.
  ByteWriter& Put(ByteView bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ByteWriter& Put(std::string_view marker) { return Put(AsBytes(marker)); }
  ByteWriter& Zeros(size_t count) {
    bytes_.resize(bytes_.size() + count);
    return *this;
  }
  ByteWriter& ID(FourCC id) { return Put(id.bytes); }

  // Every field takes 64 bits, so that the check sees the number before it is narrowed: U8(256)
  // raises instead of storing 0.
  ByteWriter& U8(uint64_t value) { return BigEndian(value, 1); }
  ByteWriter& U16BE(uint64_t value) { return BigEndian(value, 2); }
  ByteWriter& U24BE(uint64_t value) { return BigEndian(value, 3); }
  ByteWriter& U32BE(uint64_t value) { return BigEndian(value, 4); }
  ByteWriter& U64BE(uint64_t value) { return BigEndian(value, 8); }
  ByteWriter& U16LE(uint64_t value) { return LittleEndian(value, 2); }
  ByteWriter& U32LE(uint64_t value) { return LittleEndian(value, 4); }
  ByteWriter& U64LE(uint64_t value) { return LittleEndian(value, 8); }

  // Four bytes with seven usable bits each hold 28 bits, so 268,435,455 is the largest value.
  ByteWriter& SyncSafe(uint64_t value) {
    RequireFit(value, 28);
    // Makes room first, since the encoder fills bytes that already exist.
    Zeros(4);
    EncodeSyncSafeInteger(value, std::span(bytes_).last(4));
    return *this;
  }

 private:
  static void RequireFit(uint64_t value, size_t bits) {
    // Shifting a 64-bit number by 64 is undefined, and any value fits such a field anyway.
    if (bits < 64 && value >> bits != 0) throw EStreamError("A value does not fit its field.");
  }

  ByteWriter& BigEndian(uint64_t value, size_t size) {
    // Checked before the first byte is added, so a refused number leaves the writer as it was.
    RequireFit(value, 8 * size);
    // The highest byte goes first: 0x1234 in two bytes is shifted by 8 for 0x12, then by 0 for
    // 0x34.
    for (size_t i = size; i-- > 0;) bytes_.push_back(static_cast<uint8_t>(value >> 8 * i));
    return *this;
  }

  ByteWriter& LittleEndian(uint64_t value, size_t size) {
    RequireFit(value, 8 * size);
    for (size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(value >> 8 * i));
    return *this;
  }

  Bytes bytes_;
};

}  // namespace quendra
