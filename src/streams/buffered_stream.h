// A small read and write-back window in front of another stream.
#pragma once

#include <array>
#include <optional>

#include "streams/stream.h"

namespace quendra {

// Starts at the wrapped stream's position. Transfers larger than the window pass straight through.
class TBufferedStream : public TStream {
 public:
  static constexpr int64_t kWindowSize = 1024;

  explicit TBufferedStream(TStream& stream);
  TBufferedStream(TBufferedStream&&) = delete;
  // Makes a last, silent attempt at pending bytes: call Flush to learn of a failure.
  ~TBufferedStream() override;

  void FlushBuffer();

  // Counts the pending bytes too.
  int64_t Size() const override { return size_; }
  // A new size also becomes the position.
  void SetSize(int64_t size) override;
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override;
  void WriteAt(int64_t offset, ByteView bytes) override;
  void Flush() override;
  // Stops at the start and at the end.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

 private:
  TStream& stream_;
  int64_t size_;
  std::array<uint8_t, kWindowSize> window_{};
  int64_t windowStart_ = 0;
  int64_t windowSize_ = 0;
  bool pending_ = false;
};

// What a codec's `buffered` argument asks for: the stream itself, or a window in front of it.
class MaybeBuffered {
 public:
  MaybeBuffered(TStream& stream, bool buffered) : stream_(buffered ? buffer_.emplace(stream) : stream) {}

  TStream& operator*() { return stream_; }
  TStream* operator->() { return &stream_; }

 private:
  std::optional<TBufferedStream> buffer_;
  TStream& stream_;
};

}  // namespace quendra
