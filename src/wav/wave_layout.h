// Where the chunks of a RIFF WAVE or RF64 stream lie. Loading, saving and the repair share this one walk, so that a
// save replaces all that a load can find.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "streams/chunks.h"
#include "streams/splice.h"

namespace quendra {

// Of the body of a "LIST" chunk, the type comes before the sub-chunks.
inline constexpr int64_t kRIFFListTypeSize = 4;

// An INFO list, or a "bext" or "cart" chunk.
struct WaveTagChunk : Chunk {
  // It stands inside a list of another type.
  bool nested = false;
};

struct WaveLayout {
  // The first tag chunk with that ID, or null.
  const Chunk* FindTagChunk(FourCC id) const;

  ChunkDialect dialect = ChunkDialect::RIFF;
  std::optional<Ds64> ds64;
  std::optional<Chunk> format;
  // Only one that stands between "fmt " and "data".
  std::optional<Chunk> fact;
  std::optional<Chunk> data;
  // In file order, those behind the end of the form included.
  std::vector<WaveTagChunk> tagChunks;

  // The end of the form by its size field, which writers leave at 0, at its largest value or out of date.
  int64_t storedEnd = 0;
  // The end of its last chunk with a whole body. A missing pad byte puts this behind the end of the stream.
  int64_t chunksEnd = 0;
  // The chunk of the form whose size cannot be true, mostly because the stream ends inside it.
  std::optional<Chunk> broken;
  // A pad byte in the form is not zero: its writer may not have padded at all.
  bool hasForeignPadByte = false;
  // The "data" chunk is empty or was not reached, and bytes follow that are no chunks. They may be the audio.
  bool mayHideAudio = false;
};

// RIFF or RF64; nothing for a stream that does not start with a WAVE form.
std::optional<ChunkDialect> PeekWaveDialect(TStream& stream);
WaveLayout ReadWaveLayout(TStream& stream, ChunkDialect dialect);

// Adds the edit that makes the form end at `end`. False when the dialect has no field that can say so.
bool SetWaveFormEnd(Splice& splice, const WaveLayout& layout, int64_t end);

}  // namespace quendra
