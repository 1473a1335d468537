// A RIFF, RF64, AIFF or DSDIFF form as the home of an ID3v2 chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "streams/chunks.h"
#include "streams/splice.h"

namespace quendra {

// More unknown bytes than these right behind the audio are taken for audio that its size leaves out.
inline constexpr int64_t kLargestUnknownTrailer = 64 << 10;

// Trusts no size: recorders that were interrupted or wrote into a pipe leave wrong ones behind.
class ChunkForm {
 public:
  ChunkForm(TStream& stream, ChunkDialect dialect);

  // Whether the header is that of the dialect, with an audio form type. Any other stream has no chunks.
  bool IsRecognised() const { return recognised_; }
  std::optional<Chunk> Find(FourCC id) const;
  // The first ID3v2 chunk that really holds a tag.
  std::optional<Chunk> FindTag() const;
  // What the tag takes of its chunk.
  int64_t TagSize(const Chunk& chunk) const;

  // These raise ID3v2Refusal when the change cannot be made without harm to the audio.
  Splice AddTag(Bytes tag) const;
  Splice ReplaceTag(Bytes tag) const;
  Splice RemoveTag() const;

 private:
  Chunk RequireTag() const;
  bool IsWhole(const Chunk& chunk) const { return stream_.Holds(chunk.body, chunk.size); }
  int64_t StoredEnd(const Chunk& chunk) const;
  bool HasOpenEndedAudio() const;
  int64_t FormEnd() const;
  const Chunk* ChunkBeforeNewTag() const;
  Bytes BuildTagChunk(FourCC id, Bytes tag, int64_t slack) const;
  Splice Exchange(int64_t from, int64_t to, Bytes bytes) const;
  void SetFormEnd(Splice& splice, int64_t end) const;

  TStream& stream_;
  ChunkDialect dialect_;
  bool recognised_;
  bool sizeInDs64_ = false;
  int64_t declaredEnd_ = 0;
  std::vector<Chunk> chunks_;
  std::optional<Chunk> audio_;
};

}  // namespace quendra
