// A change to a file or stream, described as "these byte ranges become these bytes". SaveTarget carries it out.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "streams/stream.h"

namespace quendra {

// How many bytes `old` and `now` share at their start, and how many more at their end.
struct SharedEnds {
  size_t front;
  size_t back;
};
SharedEnds SharedEndsOf(ByteView old, ByteView now);

// All offsets are those of the old content. Edits may be given in any order but must not overlap; insertions at one
// offset keep their order.
class Splice {
 public:
  // Reads what it needs from the old content and writes the range's new bytes at the position of `out`.
  using Producer = std::function<void(TStream& source, TStream& out)>;

  Splice& Replace(int64_t offset, int64_t length, Bytes bytes);
  Splice& Overwrite(int64_t offset, Bytes bytes);
  Splice& Insert(int64_t offset, Bytes bytes) { return Replace(offset, 0, std::move(bytes)); }
  Splice& Remove(int64_t offset, int64_t length) { return Replace(offset, length, {}); }
  // For a range too large to prepare in memory. The result is always a complete copy.
  Splice& Transform(int64_t offset, int64_t length, Producer producer);

  // Says that there is no audio from `offset` on, so that what stands there may be shifted in place.
  Splice& AudioEndsAt(int64_t offset);
  // Asks for a complete copy even where nothing moves.
  Splice& AlwaysCopy();

  // Raises unless the edits lie side by side within content of that size.
  void Validate(int64_t size) const;
  // Whether the change cannot be made in place: audio moves, the content becomes shorter, or the unchanged bytes that
  // move are too many to hold.
  bool NeedsCopy(int64_t size) const;
  // By how much the content grows, Transform aside.
  int64_t Growth() const;

  // Writes the complete new content at the position of `out`.
  void Render(TStream& source, TStream& out) const;
  // Changes the stream itself: each range that changes is prepared in memory and written in one positioned write, from
  // its first changed byte to its last, from the end of the stream towards its start, so that the range that extends
  // the stream comes first and a size or pointer in front of what it describes comes after it. Unchanged bytes are
  // written only where they move or lie between two changes of one range. When that raises, the old bytes and length
  // are back.
  void ApplyInPlace(TStream& stream) const;

 private:
  struct Edit {
    int64_t End() const { return offset + length; }
    // A producer's bytes are not known, and it always makes a copy.
    int64_t Growth() const { return producer ? 0 : std::ssize(bytes) - length; }

    int64_t offset;
    int64_t length;
    Bytes bytes;
    Producer producer;
  };
  using Edits = std::vector<Edit>;

  using EditRange = std::span<const Edit>;
  // A range of the old content that a change in place writes: its edits, and the unchanged bytes between and after
  // them up to `end`. The new bytes stand at the same offset, since all that grows lies behind the last range.
  struct Range {
    int64_t Offset() const { return edits.front().offset; }

    EditRange edits;
    int64_t end;
  };

  Splice& Add(Edit edit);
  // In the order of the content.
  std::vector<Range> InPlaceRanges(int64_t size) const;
  // The new bytes of the old content's range [offset, end), which must begin at the first of `edits` or before it and
  // hold no other edit.
  static void RenderRange(EditRange edits, int64_t offset, int64_t end, TStream& source, TStream& out);

  Edits edits_;
  int64_t audioEnd_ = std::numeric_limits<int64_t>::max();
  bool alwaysCopy_ = false;
};

}  // namespace quendra
