// Collects the changes of several codecs to one file, so that they can be applied as one.
#pragma once

#include <memory>
#include <vector>

#include "streams/splice.h"

namespace quendra {

// Reads as the original would after the splices staged so far, and leaves the original alone. A SaveTarget over this
// stream stages its splice. Only the new bytes are held in memory.
class StagedStream : public TStream {
 public:
  explicit StagedStream(TStream& original);

  void Stage(const Splice& splice);
  // All that was staged, as one change to the original.
  Splice Combined() const;

  int64_t Size() const override { return pieces_.empty() ? 0 : pieces_.back().End(); }
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override;
  // These raise.
  void SetSize(int64_t size) override;
  void WriteAt(int64_t offset, ByteView bytes) override;

 private:
  class Recorder;

  // `size` bytes at `offset` of this stream, which are those at `from` in `added`, or without it in the original.
  struct Piece {
    int64_t End() const { return offset + size; }

    int64_t offset;
    int64_t size;
    int64_t from;
    std::shared_ptr<const Bytes> added;
  };

  // The pieces that make up a range, cut to it.
  std::vector<Piece> PiecesOf(int64_t offset, int64_t count) const;

  TStream& original_;
  std::vector<Piece> pieces_;
  bool needsCopy_ = false;
};

}  // namespace quendra
