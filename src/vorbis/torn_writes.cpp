#include "vorbis/torn_writes.h"

#include <algorithm>
#include <ranges>

namespace quendra {
namespace {

// The smallest page of the systems that the library runs on.
constexpr int64_t kFilePageSize = 4096;

}  // namespace

bool ChangesWithinOnePage(TStream& source, int64_t offset, ByteView bytes) {
  const Bytes old = source.BytesUpTo(offset, bytes.size());
  if (old.size() != bytes.size()) return false;
  const auto first = std::ranges::mismatch(old, bytes).in1;
  if (first == old.end()) return true;
  const auto last = std::ranges::mismatch(old | std::views::reverse, bytes | std::views::reverse).in1;
  const int64_t from = offset + (first - old.begin());
  const int64_t to = offset + std::ssize(old) - (last - old.rbegin()) - 1;
  return from / kFilePageSize == to / kFilePageSize;
}

}  // namespace quendra
