// Reads fields from bytes in memory, with explicit byte order and checked bounds.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "streams/four_cc.h"
#include "streams/integers.h"
#include "streams/stream.h"

namespace quendra {

// A view: the bytes must outlive the reader. Reading what is not there raises EStreamError.
class ByteReader {
 public:
  ByteReader(ByteView bytes) : bytes_(bytes) {}
  ByteReader(const Bytes& bytes) : bytes_(bytes) {}
  ByteReader(Bytes&&) = delete;

  // A reader for which the bytes that are not there are zeros in numbers and arrays, and missing from views.
  static ByteReader ZeroFilled(ByteView bytes) {
    ByteReader reader(bytes);
    reader.zeroFilled_ = true;
    return reader;
  }
  static ByteReader ZeroFilled(Bytes&&) = delete;

  size_t Position() const { return position_; }
  size_t Left() const { return bytes_.size() - position_; }
  bool AtEnd() const { return Left() == 0; }
  // What is left, without taking it.
  ByteView Peek() const { return bytes_.subspan(position_); }

  ByteView Take(uint64_t count) {
    if (count > Left() && !zeroFilled_) throw EStreamError("The data ends early.");
    const ByteView taken = Peek().first(std::min<uint64_t>(count, Left()));
    position_ += taken.size();
    return taken;
  }
  ByteView TakeRest() { return Take(Left()); }
  void Skip(uint64_t count) { Take(count); }

  // Takes the marker when it comes next.
  bool Accept(std::string_view marker) {
    if (!AsChars(Peek()).starts_with(marker)) return false;
    Skip(marker.size());
    return true;
  }

  // The bytes before the next zero unit of `unitSize` bytes, or all that are left. The terminator is passed over.
  ByteView TakeTerminated(size_t unitSize = 1) {
    const ByteView rest = Peek();
    for (size_t at = 0; at + unitSize <= rest.size(); at += unitSize) {
      if (std::ranges::count(rest.subspan(at, unitSize), 0) != static_cast<ptrdiff_t>(unitSize)) continue;
      Skip(at + unitSize);
      return rest.first(at);
    }
    return TakeRest();
  }

  template <size_t Size>
  std::array<uint8_t, Size> Array() {
    std::array<uint8_t, Size> array{};
    std::ranges::copy(Take(Size), array.begin());
    return array;
  }

  FourCC ID() {
    FourCC id;
    id.bytes = Array<4>();
    return id;
  }

  uint8_t U8() { return Array<1>()[0]; }
  uint16_t U16BE() { return BigEndian<2>(); }
  uint32_t U24BE() { return BigEndian<3>(); }
  uint32_t U32BE() { return BigEndian<4>(); }
  uint64_t U64BE() { return BigEndian<8>(); }
  uint16_t U16LE() { return LittleEndian<2>(); }
  uint32_t U32LE() { return LittleEndian<4>(); }
  uint64_t U64LE() { return LittleEndian<8>(); }
  uint32_t SyncSafe() { return DecodeSyncSafeInteger(Array<4>()); }

 private:
  template <size_t Size>
  uint64_t BigEndian() {
    uint64_t value = 0;
    for (const uint8_t byte : Array<Size>()) value = value << 8 | byte;
    return value;
  }

  template <size_t Size>
  uint64_t LittleEndian() {
    const auto bytes = Array<Size>();
    uint64_t value = 0;
    for (size_t i = Size; i-- > 0;) value = value << 8 | bytes[i];
    return value;
  }

  ByteView bytes_;
  size_t position_ = 0;
  bool zeroFilled_ = false;
};

// A reader over its own copy of up to `Size` bytes of a stream, for headers. A header that the stream's end cuts
// short is a short read: taking what is not there raises EStreamError, as in any ByteReader, and Whole() tells it.
//
//   HeaderReader<8> in(stream, offset);
template <size_t Size>
class HeaderReader : private std::array<uint8_t, Size>, public ByteReader {
 public:
  HeaderReader(TStream& stream, int64_t offset) : HeaderReader(stream, offset, false) {}
  HeaderReader(const HeaderReader&) = delete;
  HeaderReader& operator=(const HeaderReader&) = delete;

  // All `Size` bytes were there.
  bool Whole() const { return read_ == Size; }

 protected:
  HeaderReader(TStream& stream, int64_t offset, bool zeroFilled)
      : std::array<uint8_t, Size>{}, ByteReader(ByteView(this->data(), Size)) {
    read_ = stream.ReadAt(offset, {this->data(), Size});
    if (!zeroFilled) static_cast<ByteReader&>(*this) = ByteReader(ByteView(this->data(), read_));
  }

 private:
  size_t read_ = 0;
};

// For a header whose missing bytes the format itself counts as zeros. Whole() still tells a short read.
template <size_t Size>
class ZeroFilledHeaderReader : public HeaderReader<Size> {
 public:
  ZeroFilledHeaderReader(TStream& stream, int64_t offset) : HeaderReader<Size>(stream, offset, true) {}
};

}  // namespace quendra
