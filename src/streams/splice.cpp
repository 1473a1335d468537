#include "streams/splice.h"

#include <algorithm>
#include <cstring>

#include "streams/memory_stream.h"

namespace quendra {
namespace {

// The unchanged bytes that a change in place moves are held in memory, so more than this goes through a copy.
constexpr int64_t kLargestMoveInPlace = 4 << 20;
// Two changes this close are one write: a second call would cost more than the bytes between them.
constexpr int64_t kLargestJoin = 64 << 10;

// Bytes are compared a block at a time first: the part that two versions of a tag share is most of it.
constexpr size_t kCompareBlock = 64;

// How many bytes at the start of both are the same.
size_t SameStart(ByteView a, ByteView b) {
  const size_t count = std::min(a.size(), b.size());
  size_t same = 0;
  while (count - same >= kCompareBlock && std::memcmp(&a[same], &b[same], kCompareBlock) == 0) same += kCompareBlock;
  while (same < count && a[same] == b[same]) ++same;
  return same;
}

// How many bytes at the end of both are the same.
size_t SameEnd(ByteView a, ByteView b) {
  const size_t count = std::min(a.size(), b.size());
  size_t same = 0;
  while (count - same >= kCompareBlock &&
         std::memcmp(&a[a.size() - same - kCompareBlock], &b[b.size() - same - kCompareBlock], kCompareBlock) == 0)
    same += kCompareBlock;
  while (same < count && a[a.size() - same - 1] == b[b.size() - same - 1]) ++same;
  return same;
}

template <class Step>
void Attempt(Step step) noexcept {
  try {
    step();
  } catch (const std::exception&) {
    // The first failure is the one to report, and the other steps may still succeed.
  }
}

}  // namespace

Splice& Splice::Replace(int64_t offset, int64_t length, Bytes bytes) { return Add({offset, length, std::move(bytes)}); }

Splice& Splice::Overwrite(int64_t offset, Bytes bytes) {
  const int64_t length = std::ssize(bytes);
  return Replace(offset, length, std::move(bytes));
}

Splice& Splice::Transform(int64_t offset, int64_t length, Producer producer) {
  return Add({offset, length, {}, std::move(producer)}).AlwaysCopy();
}

Splice& Splice::AudioEndsAt(int64_t offset) {
  audioEnd_ = offset;
  return *this;
}

Splice& Splice::AlwaysCopy() {
  alwaysCopy_ = true;
  return *this;
}

Splice& Splice::Add(Edit edit) {
  // An insertion goes before a replacement that starts at the same offset.
  const auto order = [](const Edit& e) { return std::pair(e.offset, e.length > 0); };
  const auto place = std::ranges::upper_bound(edits_, order(edit), {}, order);
  edits_.insert(place, std::move(edit));
  return *this;
}

void Splice::Validate(int64_t size) const {
  int64_t reached = 0;
  for (const Edit& edit : edits_) {
    if (edit.offset < reached || edit.offset > size || edit.length < 0 || edit.length > size - edit.offset)
      throw EStreamError("A change lies outside the stream or overlaps another.");
    reached = edit.End();
  }
}

bool Splice::NeedsCopy(int64_t size) const {
  // A file that becomes shorter would be left too long by a death before its last step, which only its format's
  // padding can avoid.
  if (alwaysCopy_ || Growth() < 0) return true;
  int64_t growth = 0;
  int64_t moved = 0;
  for (auto edit = edits_.begin(); edit != edits_.end(); ++edit) {
    growth += edit->Growth();
    const int64_t kept = (edit + 1 == edits_.end() ? size : edit[1].offset) - edit->End();
    if (growth == 0 || kept == 0) continue;
    // What follows a change of length moves, which audio may not.
    if (edit->End() < audioEnd_) return true;
    moved += kept;
  }
  return moved > kLargestMoveInPlace;
}

int64_t Splice::Growth() const {
  int64_t growth = 0;
  for (const Edit& edit : edits_) growth += edit.Growth();
  return growth;
}

std::vector<Splice::Range> Splice::InPlaceRanges(int64_t size) const {
  std::vector<Range> ranges;
  int64_t growth = 0;
  bool produced = false;
  for (const Edit& edit : edits_) {
    // The bytes behind a change of length move, and so are written with it.
    if (!ranges.empty() && (growth != 0 || produced || edit.offset - ranges.back().end <= kLargestJoin)) {
      ranges.back().edits = {ranges.back().edits.data(), ranges.back().edits.size() + 1};
    } else {
      ranges.push_back({{&edit, 1}, 0});
    }
    ranges.back().end = edit.End();
    growth += edit.Growth();
    produced = produced || edit.producer;
  }
  if (growth != 0 || produced) ranges.back().end = size;
  return ranges;
}

void Splice::Render(TStream& source, TStream& out) const { RenderRange(edits_, 0, source.Size(), source, out); }

void Splice::RenderRange(EditRange edits, int64_t offset, int64_t end, TStream& source, TStream& out) {
  for (const Edit& edit : edits) {
    out.CopyRange(source, offset, edit.offset - offset);
    if (edit.producer) {
      edit.producer(source, out);
    } else {
      out.WriteBuffer(edit.bytes);
    }
    offset = edit.End();
  }
  out.CopyRange(source, offset, end - offset);
}

SharedEnds SharedEndsOf(ByteView old, ByteView now) {
  const size_t front = SameStart(old, now);
  return {front, SameEnd(old.subspan(front), now.subspan(front))};
}

void Splice::ApplyInPlace(TStream& stream) const {
  struct Write {
    int64_t offset;
    Bytes old;
    Bytes now;
  };
  const int64_t oldSize = stream.Size();
  std::vector<Write> writes;
  for (const Range& range : InPlaceRanges(oldSize)) {
    TMemoryStream now;
    RenderRange(range.edits, range.Offset(), range.end, stream, now);
    Write write{range.Offset(), stream.BytesAt(range.Offset(), range.end - range.Offset()), now.Memory()};
    // Only from the first byte that changes to the last; a range that grows changes up to its end.
    const auto [same, sameEnd] = SharedEndsOf(write.old, write.now);
    if (same == write.old.size() && same == write.now.size()) continue;
    if (write.old.size() == write.now.size()) {
      write.old.resize(write.old.size() - sameEnd);
      write.now.resize(write.now.size() - sameEnd);
    }
    write.offset += static_cast<int64_t>(same);
    write.old.erase(write.old.begin(), write.old.begin() + static_cast<ptrdiff_t>(same));
    write.now.erase(write.now.begin(), write.now.begin() + static_cast<ptrdiff_t>(same));
    writes.push_back(std::move(write));
  }
  int64_t newSize = oldSize;
  for (const Write& write : writes) newSize += std::ssize(write.now) - std::ssize(write.old);

  // From the end towards the start: what a size or pointer describes is complete before the size or pointer says so.
  size_t attempted = 0;
  try {
    for (auto write = writes.rbegin(); write != writes.rend(); ++write, ++attempted)
      stream.WriteAt(write->offset, write->now);
    if (newSize < oldSize) stream.SetSize(newSize);
    stream.Flush();
  } catch (const std::exception&) {
    // Part of a range may have been written; the old bytes fit where they were.
    Attempt([&] { stream.Flush(); });
    for (auto write = writes.rbegin(); write != writes.rbegin() + std::min(attempted + 1, writes.size()); ++write)
      Attempt([&] { stream.WriteAt(write->offset, write->old); });
    if (newSize != oldSize || stream.Size() != oldSize) Attempt([&] { stream.SetSize(oldSize); });
    Attempt([&] { stream.Flush(); });
    throw;
  }
}

}  // namespace quendra
