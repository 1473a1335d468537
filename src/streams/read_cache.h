// Keeps what a save has read of the old content, so that no tag is read twice.
#pragma once

#include <vector>

#include "streams/stream.h"

namespace quendra {

// Reads whole blocks around what is asked for and keeps them, up to a budget; larger reads pass straight through. A
// write or a new size forgets them all.
class ReadCache : public TStream {
 public:
  explicit ReadCache(TStream& stream) : stream_(stream) {}
  ReadCache(ReadCache&&) = delete;

  int64_t Size() const override { return stream_.Size(); }
  void SetSize(int64_t size) override;
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override;
  void WriteAt(int64_t offset, ByteView bytes) override;
  void Flush() override { stream_.Flush(); }

 private:
  struct Block {
    int64_t offset;
    Bytes bytes;
  };

  void Forget();

  TStream& stream_;
  std::vector<Block> blocks_;
  int64_t kept_ = 0;
};

}  // namespace quendra
