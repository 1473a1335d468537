/*
 * Walks chunked files of several dialects, first hand-made bytes with an odd-sized chunk and an
 * overrunning one, then samples that must stop validating once a byte is missing.
 */
#include "streams/chunks.h"

#include <gtest/gtest.h>

#include "streams/form_layout.h"
#include "streams/wave_format.h"
#include "support/bytes.h"
#include "support/files.h"

namespace quendra {
namespace {

TEST(Chunks, StepOverPadBytesInEveryDialect) {
  // The first chunk holds one byte and one pad byte, so the second is found only if the pad is
  // skipped: in RIFF the data starts at 20 and the next chunk at 22, not 21.
  const std::pair<ChunkDialect, Bytes> cases[] = {
      {ChunkDialect::RIFF, Hex("'RIFF' 00000000 'WAVE' 'odd ' 01000000 AA00 'last' 09000000 BB")},
      {ChunkDialect::AIFF, Hex("'FORM' 00000000 'AIFF' 'odd ' 00000001 AA00 'last' 00000009 BB")},
      {ChunkDialect::DSDIFF,
       Hex("'FRM8' 0000000000000000 'DSD ' 'odd ' 0000000000000001 AA00 'last' FFFFFFFFFFFFFFFF BB")}};
  for (const auto& [dialect, bytes] : cases) {
    TReadMemoryStream stream(bytes);
    std::vector<Chunk> chunks;
    for (const Chunk& chunk : Chunks(stream, dialect)) chunks.push_back(chunk);
    ASSERT_EQ(chunks.size(), 2U);
    EXPECT_EQ(stream.BytesAt(chunks[0].offset, chunks[0].Extent()), BuildChunk(dialect, "odd ", Hex("AA")));
    EXPECT_EQ(chunks[1].id, "last");
    // The last chunk declares more than the one byte that is there, and keeps its declared size.
    // In DSDIFF that is the largest 64-bit number, so adding it to an offset must not wrap around.
    EXPECT_GT(chunks[1].End(), stream.Size());
  }
}

TEST(Chunks, ValidateRealFilesUntilTheyAreCut) {
  const struct {
    const char* sample;
    ChunkDialect dialect;
    bool (*validate)(TStream&);
  } cases[] = {{"song.wav", ChunkDialect::RIFF, ValidateRIFFChunks},
               {"song.rf64", ChunkDialect::RF64, ValidateRF64Chunks}};
  for (const auto& [sample, dialect, validate] : cases) {
    TMemoryStream stream(Sample(sample));
    // Two seconds of 44100 frames of 4 bytes, 352800 in all, which agrees with the 176400 bytes
    // per second below.
    EXPECT_EQ(Chunks(stream, dialect).Find("data").value().size, 2 * 44100 * 4);
    EXPECT_EQ(ReadWaveFmt(stream, Chunks(stream, dialect).Find("fmt ").value()).AvgBytesPerSec, 176400U);
    EXPECT_TRUE(validate(stream));
    stream.SetSize(stream.Size() - 1);
    EXPECT_FALSE(validate(stream));
  }
}

}  // namespace
}  // namespace quendra
