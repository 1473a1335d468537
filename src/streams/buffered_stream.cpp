#include "streams/buffered_stream.h"

#include <algorithm>
#include <utility>

namespace quendra {

TBufferedStream::TBufferedStream(TStream& stream) : stream_(stream), size_(stream.Size()) {
  TStream::Seek(stream.Position(), soBeginning);
}

TBufferedStream::~TBufferedStream() {
  try {
    FlushBuffer();
  } catch (const std::exception&) {
    // A destructor has nobody to tell.
  }
}

void TBufferedStream::FlushBuffer() {
  if (!pending_) return;
  // Bytes that the wrapped stream has refused are not offered again, after the caller has undone its change.
  pending_ = false;
  stream_.WriteAt(windowStart_, std::span(window_).first(std::exchange(windowSize_, 0)));
}

void TBufferedStream::Flush() {
  FlushBuffer();
  stream_.Flush();
}

void TBufferedStream::SetSize(int64_t size) {
  if (size == size_) return;
  FlushBuffer();
  windowSize_ = 0;
  stream_.SetSize(size);
  size_ = size;
  SetPosition(size);
}

size_t TBufferedStream::ReadAt(int64_t offset, std::span<uint8_t> buffer) {
  FlushBuffer();
  if (offset < 0 || offset >= size_) return 0;
  const auto wanted = static_cast<int64_t>(std::min<uint64_t>(buffer.size(), size_ - offset));
  if (wanted > kWindowSize) return stream_.ReadAt(offset, buffer);

  if (offset < windowStart_ || offset + wanted > windowStart_ + windowSize_) {
    windowStart_ = offset;
    windowSize_ = 0;  // In case the read raises.
    windowSize_ = static_cast<int64_t>(stream_.ReadAt(offset, window_));
  }
  const int64_t count = std::min(wanted, windowStart_ + windowSize_ - offset);
  std::copy_n(window_.begin() + (offset - windowStart_), count, buffer.begin());
  return count;
}

void TBufferedStream::WriteAt(int64_t offset, ByteView bytes) {
  const int64_t end = offset + std::ssize(bytes);
  const bool joinsWindow =
      pending_ && offset >= windowStart_ && offset <= windowStart_ + windowSize_ && end <= windowStart_ + kWindowSize;
  if (!joinsWindow) {
    FlushBuffer();
    windowStart_ = offset;
    windowSize_ = 0;
  }
  if (std::ssize(bytes) > kWindowSize) {
    stream_.WriteAt(offset, bytes);
  } else {
    std::ranges::copy(bytes, window_.begin() + (offset - windowStart_));
    windowSize_ = std::max(windowSize_, end - windowStart_);
    pending_ = true;
    if (windowSize_ == kWindowSize) FlushBuffer();
  }
  size_ = std::max(size_, end);
}

int64_t TBufferedStream::Seek(int64_t offset, TSeekOrigin origin) {
  return TStream::Seek(std::clamp<int64_t>(TStream::Seek(offset, origin), 0, size_), soBeginning);
}

}  // namespace quendra
