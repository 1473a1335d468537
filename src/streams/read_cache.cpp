#include "streams/read_cache.h"

#include <algorithm>

namespace quendra {
namespace {

// A codec reads a header before what it announces, and most tags fit into this.
constexpr int64_t kReadAhead = 1 << 10;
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
  const int64_t wanted = std::min(std::max(count, kReadAhead), size - offset);
  if (count > kLargestKept || kept_ + wanted > kBudget) return stream_.ReadAt(offset, buffer);
  Bytes bytes(wanted);
  bytes.resize(stream_.ReadAt(offset, bytes));
  const size_t done = std::min(buffer.size(), bytes.size());
  std::copy_n(bytes.begin(), done, buffer.begin());
  kept_ += std::ssize(bytes);
  blocks_.push_back({offset, std::move(bytes)});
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
