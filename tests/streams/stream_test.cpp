/*
 * Checks the in-memory streams, two wrappers around them, the byte reader and writer, and the
 * search for tags at either end of a file. The wrappers are run against a plain stream with the
 * same content: a random sequence of operations goes to both, and results, sizes and final bytes
 * have to agree. Fixed seeds make a failure repeatable. CountedReads and FailingStream show when
 * the stream behind a wrapper is really touched.
 */
#include <gtest/gtest.h>

#include <random>

#include "streams/buffered_stream.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/chunks.h"
#include "streams/read_cache.h"
#include "streams/tag_markers.h"
#include "support/bytes.h"

namespace quendra {
namespace {

TEST(Stream, NeverReadsWhatIsNotThere) {
  const Bytes block = Ascii("0123456789");
  TReadMemoryStream stream(block);
  // 8 + UINT64_MAX wraps around to 7, so the count must be limited by what remains, not by a
  // computed end.
  EXPECT_EQ(stream.BytesUpTo(8, UINT64_MAX), Ascii("89"));
  EXPECT_EQ(stream.BytesOrZeros(9, 2), Hex("'9' 00"));
  EXPECT_THROW(stream.BytesAt(1, UINT64_MAX), EStreamError);
  EXPECT_FALSE(stream.Matches(-1, "0"));

  // Filled with FF so that the zeros after the tenth byte prove that they were written.
  Bytes buffer(20, 0xFF);
  EXPECT_EQ(ReadZeroFilled(stream, buffer), 10U);
  EXPECT_EQ(buffer, block + Bytes(10));
  EXPECT_THROW(stream.ReadBuffer(buffer), EStreamError);
  EXPECT_THROW(stream.Write(buffer), EStreamError);
}

TEST(Stream, CopiesEverythingOnlyWhenAskedTo) {
  TMemoryStream source(Ascii("abc"));
  TMemoryStream copy;
  source.SetPosition(2);
  copy.CopyRange(source, 1, 0);
  copy.CopyFrom(source, 1);
  // A count of 0 means the whole source from its start, whereas CopyRange takes 0 literally. The c
  // comes from position 2 and abc from here.
  copy.CopyFrom(source, 0);
  EXPECT_EQ(copy.Memory(), Ascii("cabc"));
  EXPECT_THROW(copy.CopyRange(source, 1, 3), EStreamError);
}

TEST(BufferedStream, BehavesLikeTheStreamBehindIt) {
  TMemoryStream plain(Noise(2500));
  TMemoryStream wrapped(Noise(2500));
  TBufferedStream buffered(wrapped);
  std::mt19937 random(7);
  for (uint32_t step = 0; step < 5000; ++step) {
    Bytes bytes = Noise(random() % (step % 4 == 0 ? 3000 : 200), step);
    // Moves by -1200 to 799 from the current position. The plain stream follows what Seek
    // returned, so both go on from one place even after clamping.
    if (random() % 3 == 0) plain.SetPosition(buffered.Seek(static_cast<int>(random() % 2000) - 1200, soCurrent));
    if (random() % 2 == 0) {
      ASSERT_EQ(buffered.Write(bytes), plain.Write(bytes));
    } else {
      // Both buffers start with the same noise, so the bytes beyond a short read are compared too.
      Bytes expected = bytes;
      ASSERT_EQ(buffered.Read(bytes), plain.Read(expected));
      ASSERT_EQ(bytes, expected);
    }
    ASSERT_EQ(buffered.Size(), plain.Size());
  }
  buffered.Flush();
  EXPECT_EQ(wrapped.Memory(), plain.Memory());
}

TEST(BufferedStream, HoldsSmallWritesBackAndClampsSeeks) {
  FailingStream full(Bytes(100), 0);
  TBufferedStream buffered(full);
  EXPECT_EQ(buffered.Seek(-5, soBeginning), 0);
  EXPECT_EQ(buffered.Seek(50, soEnd), 100);
  buffered.Write(Ascii("abc"));
  EXPECT_EQ(buffered.Size(), 103);
  EXPECT_THROW(buffered.Flush(), EStreamError);
  // The three unwritten bytes lay at 100 to 102 and go with the cut; the last check finds no trace
  // of them.
  buffered.SetSize(40);
  EXPECT_EQ(buffered.Position(), 40);

  // The unnamed stream writes its byte out when it is destroyed at the end of this statement.
  TBufferedStream(full).Write(Ascii("x"));
  EXPECT_EQ(full.Memory(), Ascii("x") + Bytes(39));
}

class CountedReads : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;

  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override {
    ++reads;
    return TMemoryStream::ReadAt(offset, buffer);
  }

  int reads = 0;
};

TEST(ReadCache, BehavesLikeTheStreamBehindIt) {
  TMemoryStream plain(Noise(300'000));
  CountedReads wrapped(Noise(300'000));
  ReadCache cache(wrapped);
  std::mt19937 random(11);
  for (uint32_t step = 0; step < 3000; ++step) {
    // Ranges from -10000 to 309999, so reads also start before the content and past its end.
    // Writes skip the negative offsets.
    const int64_t offset = static_cast<int64_t>(random() % 320'000) - 10'000;
    Bytes bytes = Noise(random() % (step % 8 == 0 ? 100'000 : 3000), step);
    if (step % 50 == 0) {
      const int64_t size = 200'000 + random() % 100'000;
      cache.SetSize(size);
      plain.SetSize(size);
    } else if (step % 10 == 0 && offset >= 0) {
      cache.WriteAt(offset, bytes);
      plain.WriteAt(offset, bytes);
    } else {
      Bytes expected = bytes;
      ASSERT_EQ(cache.ReadAt(offset, bytes), plain.ReadAt(offset, expected));
      ASSERT_EQ(bytes, expected);
    }
    ASSERT_EQ(cache.Size(), plain.Size());
  }
  // No flush comes before this, so writes through the cache must have reached the stream already.
  EXPECT_EQ(wrapped.Memory(), plain.Memory());
}

TEST(ReadCache, ReadsATagOnceAndTheAudioNever) {
  CountedReads file(Noise(1 << 20));
  ReadCache cache(file);
  // A header, the tag that it announces, and the same again.
  for (int turn = 0; turn < 2; ++turn) {
    cache.BytesAt(0, 10);
    cache.BytesAt(0, 4000);
    cache.BytesAt(3990, 10);
    cache.BytesAt(file.Size() - 128, 128);
  }
  // One read for the front and one for the last 128 bytes. The first request for 10 bytes must
  // therefore fetch at least 4000, and the tail must not push the front out.
  EXPECT_EQ(file.reads, 2);
  cache.BytesAt(0, 1 << 19);
  cache.BytesAt(0, 1 << 19);
  // Both requests for half a megabyte reach the file, so ranges of that size are not kept.
  EXPECT_EQ(file.reads, 4);
  // The cache may hold the start already, so a write must not leave old bytes there.
  cache.WriteAt(0, Ascii("new"));
  EXPECT_EQ(cache.BytesAt(0, 3), Ascii("new"));
}

TEST(ByteReader, ReadsWhatByteWriterWrote) {
  const Bytes bytes =
      ByteWriter().ID("fmt ").U24BE(0x010203).U32LE(0x04050607).SyncSafe(257).Put("a").Zeros(2).Finish();
  EXPECT_EQ(bytes, Hex("'fmt ' 010203 07060504 00000201 'a' 0000"));
  ByteReader in(bytes);
  EXPECT_EQ(in.ID(), "fmt ");
  EXPECT_EQ(in.U24BE(), 0x010203U);
  EXPECT_EQ(in.U32LE(), 0x04050607U);
  EXPECT_EQ(in.SyncSafe(), 257U);
  // Three bytes remain, 61 00 00; the fourth is supplied as zero.
  EXPECT_EQ(ByteReader::ZeroFilled(in.Peek()).U32BE(), 0x61000000U);
  // Works on a copy of the reader, so the original stays put. In units of two bytes, 61 00 is no
  // terminator and a single byte follows, so all three bytes are taken.
  EXPECT_EQ(ByteReader(in).TakeTerminated(2).size(), 3U);
  EXPECT_EQ(AsChars(in.TakeTerminated()), "a");
  // TakeTerminated consumed the zero after the letter, which leaves one byte, too few for U16BE.
  EXPECT_THROW(in.U16BE(), EStreamError);

  EXPECT_THROW(ByteWriter().U24BE(1 << 24), EStreamError);
  EXPECT_THROW(ByteWriter().SyncSafe(kMaxSyncSafe + 1), EStreamError);
}

TEST(TagMarkers, AreNotMistaken) {
  TMemoryStream whole(Hex("'ID3' 030000 00000002 AAAA"));
  TMemoryStream cut(Hex("'ID3' 030000 00000003 AAAA"));
  // The 10-byte header plus the 2 bytes it announces; the other stream announces 3 and has only 2.
  EXPECT_EQ(GetLeadingID3v2Size(whole), 12U);
  EXPECT_EQ(GetLeadingID3v2Size(cut), 0U);

  TMemoryStream id3v1(Ascii("TAG") + Bytes(125));
  // The size 0x63 = 99 counts 67 bytes of items and the 32-byte footer; with the header the tag
  // has 131 bytes. Its last 128 then begin three bytes in, at the TAG of APETAGEX.
  const Bytes ape = Hex("'APETAGEX' D0070000 63000000 01000000 00000080") + Bytes(8);
  TMemoryStream apeOf131Bytes(Noise(50) + ape + Bytes(67) + ape);
  EXPECT_TRUE(HasID3v1Tag(id3v1));
  EXPECT_TRUE(apeOf131Bytes.Matches(apeOf131Bytes.Size() - 128, "TAG"));
  EXPECT_FALSE(HasID3v1Tag(apeOf131Bytes));

  // A WAVE form whose last chunk ends with such bytes, inside its size or beyond, as after a writer let it grow.
  const Bytes chunk = BuildChunk(ChunkDialect::RIFF, "id3 ", Ascii("ID3") + Bytes(7) + Ascii("TAG") + Bytes(125));
  const Bytes form = BuildChunk(ChunkDialect::RIFF, "RIFF", Ascii("WAVE") + chunk);
  TMemoryStream wave(form);
  EXPECT_FALSE(HasID3v1Tag(wave));
  // The form now claims 16 bytes and ends at 24, inside its chunk, which still covers the final
  // 128 bytes.
  wave.WriteAt(4, Hex("10000000"));
  EXPECT_FALSE(HasID3v1Tag(wave));
  TMemoryStream trailing(
      BuildChunk(ChunkDialect::RIFF, "RIFF", Ascii("WAVE") + BuildChunk(ChunkDialect::RIFF, "abcd", Bytes(4))) +
      Ascii("TAG") + Bytes(125));
  EXPECT_TRUE(HasID3v1Tag(trailing));
}

}  // namespace
}  // namespace quendra
