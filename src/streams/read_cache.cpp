#include "streams/read_cache.h"

#include <algorithm>

namespace quendra {
namespace {

// A codec reads a header before what it announces, and the tags at the end of a file one by one: whole blocks of this
// size around a read bring most of them in at once.
constexpr int64_t kBlockSize = 8 << 10;
// The tags of a save, not its audio.
constexpr int64_t kLargestKept = 64 << 10;
constexpr int64_t kBudget = 256 << 10;

}  // namespace

void ReadCache::SetSize(int64_t size) {
  Forget();
  stream_.SetSize(size);
}

size_t ReadCache::ReadAt(int64_t offset, std::span<uint8_t> buffer) {
  const int64_t count = std::ssize(buffer);
  const int64_t size = Size();
  if (offset < 0 || offset >= size) return 0;
  // All of the range, or all of it that the stream holds.
  const auto holds = [&](const Block& block) {
    const int64_t end = block.offset + std::ssize(block.bytes);
    return block.offset <= offset && offset < end && (offset + count <= end || end == size);
  };
  if (const auto block = std::ranges::find_if(blocks_, holds); block != blocks_.end()) {
    const auto kept = ByteView(block->bytes).subspan(offset - block->offset);
    const size_t done = std::min(buffer.size(), kept.size());
    std::copy_n(kept.begin(), done, buffer.begin());
    return done;
  }
  if (count > kLargestKept) return stream_.ReadAt(offset, buffer);
  const int64_t start = offset / kBlockSize * kBlockSize;
  const int64_t end = std::min(size, (offset + count + kBlockSize - 1) / kBlockSize * kBlockSize);
  if (kept_ + end - start > kBudget) return stream_.ReadAt(offset, buffer);
  Bytes bytes(end - start);
  bytes.resize(stream_.ReadAt(start, bytes));
  const auto read = ByteView(bytes).subspan(std::min<size_t>(offset - start, bytes.size()));
  const size_t done = std::min(buffer.size(), read.size());
  std::copy_n(read.begin(), done, buffer.begin());
  kept_ += std::ssize(bytes);
  blocks_.push_back({start, std::move(bytes)});
  return done;
}

void ReadCache::WriteAt(int64_t offset, ByteView bytes) {
  Forget();
  stream_.WriteAt(offset, bytes);
}

void ReadCache::Forget() {
  blocks_.clear();
  kept_ = 0;
}

}  // namespace quendra
