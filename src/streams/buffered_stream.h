// A few small windows for reading, and one that holds writes back, in front of another stream.
#pragma once

#include <array>
#include <optional>

#include "streams/stream.h"

namespace quendra {

// Starts at the wrapped stream's position. Transfers larger than a window pass straight through.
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
  struct Window {
    int64_t End() const { return start + size; }

    int64_t start = 0;
    int64_t size = 0;
    std::array<uint8_t, kWindowSize> bytes;
  };

  const Window& WindowOver(int64_t offset, int64_t count);
  void ForgetWindows();

  TStream& stream_;
  int64_t size_;
  // A load goes back and forth between the file's start, its end, and both ends of a tag. They are reused in turn.
  std::array<Window, 6> windows_;
  size_t fills_ = 0;
  Window pending_;
};

// What a codec's `buffered` argument asks for: the stream itself, or windows in front of it.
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
