/*
 * Answers small reads from windows and gathers small adjoining writes in one pending window. A
 * read flushes the pending bytes first and a write empties the read windows, so that neither works
 * on outdated bytes. The size is kept here, because the wrapped stream does not know of pending
 * bytes yet.
 */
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
  if (pending_.size == 0) return;
  // Bytes that the wrapped stream has refused are not offered again, after the caller has undone its change.
  stream_.WriteAt(pending_.start, std::span(pending_.bytes).first(std::exchange(pending_.size, 0)));
}

void TBufferedStream::Flush() {
  FlushBuffer();
  stream_.Flush();
}

void TBufferedStream::SetSize(int64_t size) {
  if (size == size_) return;
  // Pending bytes go out before the size changes: written later, they could lengthen a stream that
  // was just cut.
  FlushBuffer();
  ForgetWindows();
  stream_.SetSize(size);
  size_ = size;
  SetPosition(size);
}

size_t TBufferedStream::ReadAt(int64_t offset, std::span<uint8_t> buffer) {
  FlushBuffer();
  if (offset < 0 || offset >= size_) return 0;
  const auto wanted = static_cast<int64_t>(std::min<uint64_t>(buffer.size(), size_ - offset));
  if (wanted > kWindowSize) return stream_.ReadAt(offset, buffer);

  const Window& window = WindowOver(offset, wanted);
  // The wrapped stream may have delivered less than asked for, so the window's end limits the copy
  // too.
  const int64_t count = std::min(wanted, window.End() - offset);
  std::copy_n(window.bytes.begin() + (offset - window.start), count, buffer.begin());
  return count;
}

const TBufferedStream::Window& TBufferedStream::WindowOver(int64_t offset, int64_t count) {
  for (const Window& window : windows_)
    if (offset >= window.start && offset + count <= window.End()) return window;
  // With no fitting window, the one filled longest ago is replaced, whether or not it was used
  // since.
  Window& window = windows_[fills_++ % windows_.size()];
  window.start = offset;
  window.size = 0;  // In case the read raises.
  window.size = static_cast<int64_t>(stream_.ReadAt(offset, window.bytes));
  return window;
}

void TBufferedStream::ForgetWindows() {
  for (Window& window : windows_) window.size = 0;
}

void TBufferedStream::WriteAt(int64_t offset, ByteView bytes) {
  ForgetWindows();
  const int64_t end = offset + std::ssize(bytes);
  // A write joins when it leaves no gap and fits the window. With 10 bytes pending at 100, 4 bytes
  // at 110 make 14 pending, while a write at 112 flushes first.
  const bool joinsPending =
      pending_.size > 0 && offset >= pending_.start && offset <= pending_.End() && end <= pending_.start + kWindowSize;
  if (!joinsPending) {
    FlushBuffer();
    pending_.start = offset;
  }
  // A write this large never joins, so older pending bytes have already gone out and the order is
  // kept.
  if (std::ssize(bytes) > kWindowSize) {
    stream_.WriteAt(offset, bytes);
  } else {
    std::ranges::copy(bytes, pending_.bytes.begin() + (offset - pending_.start));
    // A write inside the pending bytes replaces some of them and must not shorten the rest.
    pending_.size = std::max(pending_.size, end - pending_.start);
    if (pending_.size == kWindowSize) FlushBuffer();
  }
  size_ = std::max(size_, end);
}

int64_t TBufferedStream::Seek(int64_t offset, TSeekOrigin origin) {
  // The inner call works out the target, and the outer one sets it after clamping.
  return TStream::Seek(std::clamp<int64_t>(TStream::Seek(offset, origin), 0, size_), soBeginning);
}

}  // namespace quendra
