// The walk over the chunks of RIFF, RF64, AIFF and DSDIFF data.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>

#include "streams/four_cc.h"
#include "streams/stream.h"

namespace quendra {

enum class ChunkDialect {
  RIFF,    // Little-endian 32-bit sizes.
  RF64,    // As RIFF; a "data" chunk of size 0xFFFFFFFF has the size that "ds64" gives.
  AIFF,    // Big-endian 32-bit sizes.
  DSDIFF,  // Big-endian 64-bit sizes.
};

constexpr int64_t ChunkHeaderSize(ChunkDialect dialect) { return dialect == ChunkDialect::DSDIFF ? 12 : 8; }
// Behind the header of the outer chunk and the form type.
constexpr int64_t FirstChunkOffset(ChunkDialect dialect) { return ChunkHeaderSize(dialect) + 4; }

struct Chunk {
  // Behind the pad byte that follows a body of odd size. It may lie beyond the end of the stream.
  int64_t End() const { return body + size + size % 2; }
  int64_t Extent() const { return End() - offset; }

  FourCC id;
  int64_t offset = 0;
  int64_t body = 0;
  // As declared, but never so large that adding offsets to it overflows.
  int64_t size = 0;
};

// The header at `offset`. At offset 0 this is the outer chunk, and `body + size` the declared end of the form.
Chunk ReadChunk(TStream& stream, ChunkDialect dialect, int64_t offset);
// These raise for a size that the field cannot hold.
Bytes ChunkSizeField(ChunkDialect dialect, uint64_t size);
// Header, body and pad byte.
Bytes BuildChunk(ChunkDialect dialect, FourCC id, ByteView body);

// The chunks whose header lies wholly inside the range and the stream; the last one's body may not.
class Chunks {
 public:
  class Iterator {
   public:
    using value_type = Chunk;
    using difference_type = std::ptrdiff_t;

    Iterator(const Chunks& chunks, int64_t offset) : chunks_(&chunks), chunk_(chunks.At(offset)) {}

    const Chunk& operator*() const { return *chunk_; }
    Iterator& operator++() { return *this = Iterator(*chunks_, chunk_->End()); }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !chunk_; }

   private:
    const Chunks* chunks_;
    std::optional<Chunk> chunk_;
  };

  // From the first chunk of the form to the end of the stream, whatever the form's own size says.
  Chunks(TStream& stream, ChunkDialect dialect) : Chunks(stream, dialect, FirstChunkOffset(dialect), stream.Size()) {}
  Chunks(TStream& stream, ChunkDialect dialect, int64_t from, int64_t to);

  Iterator begin() const { return {*this, from_}; }
  std::default_sentinel_t end() const { return {}; }

  std::optional<Chunk> Find(FourCC id) const;

 private:
  std::optional<Chunk> At(int64_t offset) const;

  TStream& stream_;
  ChunkDialect dialect_;
  int64_t from_;
  int64_t to_;
  std::optional<int64_t> largeDataSize_;
};

// What RF64 has in a 32-bit size field whose value stands in "ds64".
inline constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;

// The "ds64" chunk, which follows the header of an RF64 stream. The numbers are bounded as Chunk::size is.
struct Ds64 {
  static constexpr int64_t kRIFFSizeOffset = 20;
  static constexpr int64_t kDataSizeOffset = 28;
  static constexpr int64_t kSampleCountOffset = 36;

  Chunk chunk;
  int64_t riffSize = 0;
  int64_t dataSize = 0;
  int64_t sampleCount = 0;
};

// Nothing when the first chunk is another one, or too short for the three numbers, or cut short by the stream.
std::optional<Ds64> ReadDs64(TStream& stream);

}  // namespace quendra
