// A memory stream that keeps the offset and the size of each write, to show what a save writes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "streams/memory_stream.h"

namespace quendra {

class WriteLog : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  void WriteAt(int64_t offset, ByteView bytes) override {
    writes.emplace_back(offset, std::ssize(bytes));
    TMemoryStream::WriteAt(offset, bytes);
  }

  std::vector<std::pair<int64_t, int64_t>> writes;
};

}  // namespace quendra
