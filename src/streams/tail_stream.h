// A view of a stream from its position on, for a form that does not start at the beginning of its stream.
#pragma once

#include <algorithm>

#include "streams/stream.h"

namespace quendra {

// The part of another stream from that one's position on. It leaves that position alone.
class TailStream : public TStream {
 public:
  explicit TailStream(TStream& stream) : stream_(stream), start_(stream.Position()) {}

  int64_t Size() const override { return std::max<int64_t>(stream_.Size() - start_, 0); }
  void SetSize(int64_t size) override {
    stream_.SetSize(start_ + size);
    stream_.SetPosition(start_);
  }
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override {
    return offset < 0 ? 0 : stream_.ReadAt(start_ + offset, buffer);
  }
  void WriteAt(int64_t offset, ByteView bytes) override { stream_.WriteAt(start_ + offset, bytes); }
  void Flush() override { stream_.Flush(); }

 private:
  TStream& stream_;
  int64_t start_;
};

}  // namespace quendra
