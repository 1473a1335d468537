// The absolute file offsets in an MP4 file, which have to follow the bytes that a save moves.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "mp4/mp4_tag.h"

namespace quendra {

// Where a save puts the old bytes. Those that it is not told of stay.
class MP4Moves {
 public:
  explicit MP4Moves(int64_t fileSize) : fileSize_(fileSize) {}

  void Move(const MP4AtomHeader& atom, int64_t to) { Add(atom.offset, atom.end, to); }
  void MoveRestOfFile(int64_t from, int64_t to);

  bool IsEmpty() const { return byEnd_.empty(); }
  bool RestOfFileMoves() const { return restMoves_; }
  int64_t NewOffset(int64_t offset) const;

 private:
  struct Range {
    int64_t from;
    int64_t to;
  };

  void Add(int64_t from, int64_t end, int64_t to);

  int64_t fileSize_;
  std::map<int64_t, Range> byEnd_;
  bool restMoves_ = false;
};

// New bytes for as many old ones.
struct MP4Patch {
  int64_t offset;
  Bytes bytes;
};

struct MP4OffsetChanges {
  MP4Result result = MP4Result::Ok;
  // In the order of their offsets.
  std::vector<MP4Patch> patches;
};

// Only reads, and reads the chunk tables only when something behind `moov` moves. Fails for an offset that is damaged,
// would overflow its field, or is of a kind that cannot be corrected.
MP4OffsetChanges ShiftMP4Offsets(TStream& stream, const MP4AtomHeader& moov, const MP4Moves& moves);

}  // namespace quendra
