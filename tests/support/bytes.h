// Builders of readable test input, and a stream whose writes fail on demand.
#pragma once

#include <string_view>

#include "platform/bytes.h"
#include "streams/memory_stream.h"

namespace quendra {

// Hex("FF FE 'ID3' 00"): pairs of hexadecimal digits, and text between single quotes.
Bytes Hex(std::string_view text);
inline Bytes Ascii(std::string_view text) { return ToBytes(AsBytes(text)); }
// The same irregular bytes for the same arguments, to stand for audio or a picture.
Bytes Noise(size_t size, uint32_t seed = 1);
Bytes operator+(Bytes left, const Bytes& right);
Bytes Slice(ByteView bytes, size_t offset, size_t count = std::dynamic_extent);

// Lets `budget` bytes be written (a change of size costs one), fails once, and then works again.
class FailingStream : public TStream {
 public:
  FailingStream(Bytes bytes, int64_t budget) : content_(std::move(bytes)), budget_(budget) {}

  const Bytes& Memory() const { return content_.Memory(); }

  int64_t Size() const override { return content_.Size(); }
  void SetSize(int64_t size) override;
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override { return content_.ReadAt(offset, buffer); }
  void WriteAt(int64_t offset, ByteView bytes) override;

 private:
  void Spend(int64_t cost);

  TMemoryStream content_;
  int64_t budget_;
};

}  // namespace quendra
