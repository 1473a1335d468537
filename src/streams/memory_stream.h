// Streams over memory: a growable one that owns its bytes, and a read-only view of a caller's block.
#pragma once

#include <utility>

#include "streams/stream.h"

namespace quendra {

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(Bytes bytes) : bytes_(std::move(bytes)) {}

  const Bytes& Memory() const { return bytes_; }
  void Reserve(size_t capacity) { bytes_.reserve(capacity); }
  void Clear() { *this = TMemoryStream(); }
  void LoadFromFile(std::u16string_view fileName);
  void SaveToFile(std::u16string_view fileName) const;

  int64_t Size() const override { return std::ssize(bytes_); }
  void SetSize(int64_t size) override { bytes_.resize(size); }
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override;
  void WriteAt(int64_t offset, ByteView bytes) override;

 private:
  Bytes bytes_;
};

// Neither copies nor changes the block.
class TReadMemoryStream : public TStream {
 public:
  explicit TReadMemoryStream(ByteView block) : block_(block) {}
  explicit TReadMemoryStream(Bytes&&) = delete;

  int64_t Size() const override { return std::ssize(block_); }
  void SetSize(int64_t size) override;
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override;
  void WriteAt(int64_t offset, ByteView bytes) override;

 private:
  ByteView block_;
};

}  // namespace quendra
