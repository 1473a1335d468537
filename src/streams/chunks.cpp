/*
 * Reads, finds and builds chunks in dialects that differ in the byte order and width of their
 * sizes. A walk gets each chunk from At, continues at that chunk's End(), and stops when At
 * returns nothing. ReadChunk itself does not check the range, so At does that before calling it.
 */
#include "streams/chunks.h"

#include <algorithm>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace quendra {

Chunk ReadChunk(TStream& stream, ChunkDialect dialect, int64_t offset) {
  // A header cut short reads as a chunk that runs past the end, or as no chunk, which every walk stops at.
  ZeroFilledHeaderReader<12> in(stream, offset);
  Chunk chunk{in.ID(), offset, offset + ChunkHeaderSize(dialect)};
  if (dialect == ChunkDialect::DSDIFF) {
    chunk.size = BoundedSize(in.U64BE());
  } else {
    chunk.size = dialect == ChunkDialect::AIFF ? in.U32BE() : in.U32LE();
  }
  return chunk;
}

Bytes ChunkSizeField(ChunkDialect dialect, uint64_t size) {
  if (dialect == ChunkDialect::DSDIFF) return ByteWriter().U64BE(size).Finish();
  return dialect == ChunkDialect::AIFF ? ByteWriter().U32BE(size).Finish() : ByteWriter().U32LE(size).Finish();
}

Bytes BuildChunk(ChunkDialect dialect, FourCC id, ByteView body) {
  // The size field leaves out the pad byte: a RIFF body of 5 bytes declares 5 and takes 8 + 5 + 1
  // = 14.
  return ByteWriter().ID(id).Put(ChunkSizeField(dialect, body.size())).Put(body).Zeros(body.size() % 2).Finish();
}

Chunks::Chunks(TStream& stream, ChunkDialect dialect, int64_t from, int64_t to)
    : stream_(stream), dialect_(dialect), from_(from), to_(std::min(to, stream.Size())) {
  if (dialect != ChunkDialect::RF64) return;
  // Looked up once here, so that At can correct the data chunk without reading "ds64" again.
  if (const auto ds64 = ReadDs64(stream)) largeDataSize_ = ds64->dataSize;
}

std::optional<Chunk> Chunks::Find(FourCC id) const {
  for (const Chunk& chunk : *this)
    if (chunk.id == id) return chunk;
  return std::nullopt;
}

std::optional<Chunk> Chunks::At(int64_t offset) const {
  // With 8-byte headers, a chunk at 100 needs the range to reach 108. A chunk's End() lies behind
  // its header, so the walk moves forward.
  if (offset + ChunkHeaderSize(dialect_) > to_) return std::nullopt;
  Chunk chunk = ReadChunk(stream_, dialect_, offset);
  // Any other declared size stands, even when "ds64" is present.
  if (largeDataSize_ && chunk.id == "data" && chunk.size == kSizeInDs64) chunk.size = *largeDataSize_;
  return chunk;
}

std::optional<Ds64> ReadDs64(TStream& stream) {
  constexpr int64_t kNumbersSize = 24;
  const Chunk chunk = ReadChunk(stream, ChunkDialect::RF64, FirstChunkOffset(ChunkDialect::RF64));
  if (chunk.id != "ds64" || chunk.size < kNumbersSize) return std::nullopt;
  HeaderReader<kNumbersSize> in(stream, chunk.body);
  if (!in.Whole()) return std::nullopt;
  // Braces evaluate from left to right, which keeps the three reads in the order of the fields.
  return Ds64{chunk, BoundedSize(in.U64LE()), BoundedSize(in.U64LE()), BoundedSize(in.U64LE())};
}

}  // namespace quendra
