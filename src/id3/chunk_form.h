// A RIFF, RF64, AIFF or DSDIFF form as the home of an ID3v2 chunk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "streams/form_layout.h"

namespace quendra {

class ChunkForm {
 public:
  ChunkForm(TStream& stream, ChunkDialect dialect);

  // Whether the header is that of the dialect, with an audio form type. Any other stream has no chunks.
  bool IsRecognised() const { return layout_.recognised; }
  // The first ID3v2 chunk that really holds a tag.
  std::optional<Chunk> FindTag() const { return tag_; }
  // What the tag takes of its chunk, as far as the stream holds it.
  int64_t TagSize(const Chunk& chunk) const;
  // The end of the chunk's body, or of the stream when that ends first.
  int64_t BodyEnd(const Chunk& chunk) const { return std::min(chunk.body + chunk.size, stream_.Size()); }
  // The chunk runs past the end of the stream. One that runs past its form's end but not the stream's makes the form
  // end behind it.
  bool IsCut(const Chunk& chunk) const { return !IsWhole(chunk); }

  // These raise ID3v2Refusal when the change cannot be made without harm to the audio.
  Splice AddTag(Bytes tag) const;
  Splice ReplaceTag(Bytes tag) const;
  Splice RemoveTag() const;

 private:
  Chunk FoundTag() const;
  Chunk RequireTag() const;
  bool IsWhole(const Chunk& chunk) const { return stream_.Holds(chunk.body, chunk.size); }
  int64_t StoredEnd(const Chunk& chunk) const;
  bool HasOpenEndedAudio() const;
  int64_t FormEnd() const;
  std::optional<Chunk> ChunkBeforeNewTag() const;
  Bytes BuildTagChunk(FourCC id, Bytes tag) const;
  // The form's end is taken from the layout unless it is given.
  Splice Exchange(int64_t from, int64_t to, Bytes bytes, std::optional<int64_t> formEnd = std::nullopt) const;
  void SetEnd(Splice& splice, int64_t end) const;

  TStream& stream_;
  FormLayout layout_;
  std::optional<Chunk> tag_;
};

}  // namespace quendra
