#include "vorbis/torn_writes.h"

#include "streams/splice.h"

namespace quendra {
namespace {

// The smallest page of the systems that the library runs on.
constexpr int64_t kFilePageSize = 4096;

}  // namespace

bool ChangesWithinOnePage(TStream& source, int64_t offset, ByteView bytes) {
  const Bytes old = source.BytesUpTo(offset, bytes.size());
  if (old.size() != bytes.size()) return false;
  const auto [front, back] = SharedEndsOf(old, bytes);
  if (front == old.size()) return true;
  const int64_t from = offset + static_cast<int64_t>(front);
  const int64_t to = offset + static_cast<int64_t>(old.size() - back) - 1;
  return from / kFilePageSize == to / kFilePageSize;
}

}  // namespace quendra
