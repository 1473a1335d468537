// A change to a file or stream, described as "these byte ranges become these bytes". SaveTarget carries it out.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "streams/stream.h"

namespace quendra {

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
  // Whether the change cannot be one write in place: audio moves, the content becomes shorter, or the unchanged bytes
  // between the first change and the last (or the end, where the length changes) are too many to hold.
  bool NeedsCopy(int64_t size) const;
  // By how much the content grows, Transform aside.
  int64_t Growth() const;

  // Writes the complete new content at the position of `out`.
  void Render(TStream& source, TStream& out) const;
  // Changes the stream itself with one write of one range, prepared in memory, that also sets the new length; only a
  // stream that becomes shorter is cut after it. When that raises, the old bytes and length are back.
  void ApplyInPlace(TStream& stream) const;

 private:
  struct Edit {
    int64_t End() const { return offset + length; }
    bool KeepsLength() const { return !producer && std::ssize(bytes) == length; }

    int64_t offset;
    int64_t length;
    Bytes bytes;
    Producer producer;
  };
  using Edits = std::vector<Edit>;

  Splice& Add(Edit edit);
  // Where the range that a change in place writes ends in the old content: at the last edit, or at the end where the
  // length changes.
  int64_t InPlaceEnd(int64_t size) const;
  // The new bytes of the old content's range [offset, end), which must begin at an edit or before all of them.
  void RenderRange(int64_t offset, int64_t end, TStream& source, TStream& out) const;

  Edits edits_;
  int64_t audioEnd_ = std::numeric_limits<int64_t>::max();
  bool alwaysCopy_ = false;
};

}  // namespace quendra
