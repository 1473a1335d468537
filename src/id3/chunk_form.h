// A RIFF, RF64, AIFF or DSDIFF form as the home of an ID3v2 chunk.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "streams/form_layout.h"

namespace quendra {

// The form is walked once, when this is made; `note` sees every chunk of that walk, for what else the caller reads.
class ChunkForm {
 public:
  ChunkForm(TStream& stream, ChunkDialect dialect, const ChunkNote& note = {});

  // Whether the header is that of the dialect, with an audio form type. Any other stream has no chunks.
  bool IsRecognised() const { return layout_.recognised; }
  // Whether a save may go ahead: a WAVE form holds its chunks, and a DSDIFF form all that its size declares.
  bool IsValid() const;
  // The first ID3v2 chunk that really holds a tag.
  std::optional<Chunk> FindTag() const { return tag_; }
  // What the tag takes of its chunk, as far as the stream holds it.
  int64_t TagSize(const Chunk& chunk) const;
  // The end of the chunk's body, or of the stream when that ends first.
  int64_t BodyEnd(const Chunk& chunk) const { return std::min(chunk.body + chunk.size, stream_.Size()); }
  // The chunk runs past the end of the stream, or past its form's end with bytes that its tag leaves: those may be
  // another tag's, appended behind the form. A chunk that has outgrown the form with its tag makes the form end
  // behind it.
  bool IsCut(const Chunk& chunk) const;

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
  void NoteTail(const Chunk& chunk, const FormLayout& layout);
  Bytes BuildTagChunk(FourCC id, Bytes tag) const;
  // The form's end is taken from the layout unless it is given.
  Splice Exchange(int64_t from, int64_t to, Bytes bytes, std::optional<int64_t> formEnd = std::nullopt) const;
  void SetEnd(Splice& splice, int64_t end) const;

  // A new tag follows one of the last chunks of the form, which the walk keeps: those that can lie within 16 bytes of
  // its end, and the one before them.
  struct TailChunk {
    Chunk chunk;
    bool isGarbled = false;
  };
  static constexpr size_t kTailLength = 4;

  TStream& stream_;
  FormLayout layout_;
  std::optional<Chunk> tag_;
  std::array<TailChunk, kTailLength> tail_;
  size_t tailLength_ = 0;
  int garbledChunks_ = 0;
  // So much filler has been met that the tail ends with it.
  bool hasGivenUp_ = false;
};

}  // namespace quendra
