// The chunks of a RIFF WAVE or RF64 form that the WAV codec reads and replaces.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "streams/form_layout.h"

namespace quendra {

// Of the body of a "LIST" chunk, the type comes before the sub-chunks.
inline constexpr int64_t kRIFFListTypeSize = 4;

// An INFO list, or a "bext" or "cart" chunk.
struct WaveTagChunk : Chunk {
  // It stands inside a list of another type.
  bool nested = false;
};

// The form with the chunks that the WAV codec reads.
struct WaveLayout : FormLayout {
  // The first tag chunk with that ID, or null.
  const Chunk* FindTagChunk(FourCC id) const;

  std::optional<Chunk> format;
  // Only one that stands between "fmt " and "data".
  std::optional<Chunk> fact;
  // In file order, those behind the end of the form included.
  std::vector<WaveTagChunk> tagChunks;
  // There were more than a tag has fields; those behind are left out.
  bool hasTooManyTagChunks = false;
};

// RIFF or RF64; nothing for a stream that does not start with a WAVE form.
std::optional<ChunkDialect> PeekWaveDialect(TStream& stream);
WaveLayout ReadWaveLayout(TStream& stream, ChunkDialect dialect);

}  // namespace quendra
