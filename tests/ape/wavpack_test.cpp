/*
 * Checks what TWAVPackfile reports for streams of WavPack 4 and 3 and for plain WAVE files. Some
 * inputs come from the wavpack tool, others are blocks spelled out in hex to reach header states
 * that the tool would not give on request. Read loads such bytes from memory and hands back the
 * object, whose figures are then compared with values worked out from rates, sizes and flags.
 */
#include <gtest/gtest.h>

#include "ape/wavpack_file.h"
#include "streams/byte_writer.h"
#include "streams/file_stream.h"
#include "support/bytes.h"
#include "support/tools.h"

namespace quendra {
namespace {

TWAVPackfile Read(const Bytes& content, uint32_t tagSize = 0) {
  TReadMemoryStream stream(content);
  TWAVPackfile file;
  // The result of a load and Valid() must agree for each input that goes through here, also for
  // the refused ones.
  const bool loaded = file.LoadFromStream(stream, tagSize);
  EXPECT_EQ(loaded, file.Valid());
  return file;
}

// A 44-byte WAVE header for 16-bit stereo at 44100 Hz, then a version 3 header for 88200 samples,
// which is 2 s. The whole comes to 1028 bytes.
Bytes Version3(uint16_t bits, uint16_t flags) {
  return Hex("'RIFF' 00000000 'WAVEfmt ' 10000000 0100 0200 44AC0000 10B10200 0400 1000 'data' 00100000") +
         ByteWriter().Put("wvpk").U32LE(28).U16LE(3).U16LE(bits).U16LE(flags).U16LE(0).U32LE(88200).Zeros(964).Finish();
}

TEST(WavPack, ReportsWhatWasEncoded) {
  // The last row is 1-bit audio, reported as bytes: 2822400 / 8 = 352800 samples of 8 bits.
  const struct {
    std::string options;
    uint32_t rate, bits, channels;
    std::u16string_view encoder;
  } cases[] = {{"--raw-pcm=44100,16,1", 44100, 16, 1, u"lossless (normal)"},
               {"--raw-pcm=96000,24,2 -h", 96000, 24, 2, u"lossless (high)"},
               {"--raw-pcm=176400,24,2 -f", 176400, 24, 2, u"lossless (fast)"},
               {"--raw-pcm=48000,16,6 -b256", 48000, 16, 6, u"hybrid lossy"},
               {"--raw-pcm=8000,8,40", 8000, 8, 40, u"lossless (normal)"},
               {"--raw-pcm=2822400,1,2", 352800, 8, 2, u"lossless (normal)"}};
  for (const auto& [options, rate, bits, channels, encoder] : cases) {
    SCOPED_TRACE(options);
    const TestFile song("song.wv");
    const uint32_t halfSecond = rate / 2 * channels * bits / 8;
    RunTool(song, "head -c " + std::to_string(halfSecond) + " /dev/zero >in.raw && wavpack -q " + options +
                      " in.raw -o \"$f\"");
    TWAVPackfile file;
    ASSERT_TRUE(file.LoadFromFile(song.Name(), 10));
    EXPECT_EQ(file.Version(), 4);
    EXPECT_EQ(file.SampleRate(), rate);
    EXPECT_EQ(file.Bits(), bits);
    EXPECT_EQ(file.Channels(), channels);
    EXPECT_EQ(file.Encoder(), encoder);
    EXPECT_EQ(file.Duration(), 0.5);
    // Half a second turns bytes into kbit/s by 8 / 0.5 / 1000 = 0.016. The tag of 10 is left out
    // here but stays in the ratio below, where 44 stands for the WAVE header.
    EXPECT_DOUBLE_EQ(file.Bitrate(), (song.Content().size() - 10) * 0.016);
    EXPECT_DOUBLE_EQ(file.Ratio(), 100.0 * song.Content().size() / (halfSecond + 44));
  }
}

TEST(WavPack, LooksBehindBlocksWithoutAudio) {
  const Bytes plain = Sample("plain.wav");
  // The large chunk ahead of the format makes wavpack store a long file header, which fills blocks
  // of its own before the first samples.
  const Bytes form = Ascii("WAVE") + BuildChunk(ChunkDialect::RIFF, "JUNK", Bytes(50000)) + Slice(plain, 12);
  const TestFile source("song.wav", BuildChunk(ChunkDialect::RIFF, "RIFF", form));
  RunTool(source, "wavpack -q \"$f\" -o song.wv");
  const TWAVPackfile file = Read(ReadWholeFile(Widen(source.Folder() + "/song.wv")));
  EXPECT_EQ(file.SampleRate(), 44100);
  EXPECT_EQ(file.Bits(), 16);
  EXPECT_EQ(file.Duration(), 2);
}

TEST(WavPack, HeedsOnlyTheSubBlocksThatTheFlagsCallFor) {
  // The flags 01188004 give the rate by index and mark the block as both first and last, without
  // DSD. So the sub-blocks for 6 channels (0D), another rate (27) and DSD (0E) must not count.
  const TWAVPackfile file =
      Read(Hex("'wvpk' 26000000 1004 0000 01000000 00000000 01000000 01188004 00000000"
               "0D01 0600 2702 01020300 0E01 0300"));
  EXPECT_EQ(file.Channels(), 2);
  EXPECT_EQ(file.SampleRate(), 44100);
}

TEST(WavPack, HasNoDurationWithoutALength) {
  // Neither 0 nor all ones is a usable sample count. The rate index in 01008007 is 15, which
  // refers to a sub-block; as there is none, 44100 is expected.
  for (const std::string length : {"00000000", "FFFFFFFF"}) {
    const TWAVPackfile file = Read(Hex("'wvpk' 18000000 1004 0000" + length + "00000000 01000000 01008007"));
    EXPECT_EQ(file.SampleRate(), 44100);
    EXPECT_EQ(file.Duration(), 0);
    EXPECT_EQ(file.Bitrate(), 0);
  }
}

TEST(WavPack, ReadsVersion3) {
  // The lossy texts name three bits more than the field holds: 1 gives 4-bit, 2 gives 5-bit.
  const struct {
    uint16_t bits, flags;
    std::u16string_view encoder;
  } cases[] = {{0, 0, u"lossless (fast mode)"},        {0, 0x10, u"lossless"},
               {0, 0x8010, u"lossless (high mode)"},   {1, 0x400, u"hybrid lossy"},
               {1, 0x8480, u"hybrid lossless (high)"}, {1, 0, u"4-bit lossy"},
               {2, 0x12, u"5-bit lossy high"},         {2, 0x02, u"5-bit lossy fast"}};
  for (const auto& [bits, flags, encoder] : cases) EXPECT_EQ(Read(Version3(bits, flags)).Encoder(), encoder);

  // Flag 1 means mono, although the WAVE header says two channels. Without the tag, 528 bytes over
  // 2 s are 2.1 kbit/s, given as 2.
  const TWAVPackfile file = Read(Version3(0, 1), 500);
  EXPECT_EQ(file.Version(), 3);
  EXPECT_EQ(file.ChannelMode(), u"Mono");
  EXPECT_EQ(file.Duration(), 2);
  EXPECT_EQ(file.Bitrate(), 2);
}

TEST(WavPack, TakesAPlainWaveButNoOtherStream) {
  const Bytes plain = Sample("plain.wav");
  EXPECT_DOUBLE_EQ(Read(plain).Bitrate(), 1411.2);
  EXPECT_EQ(Read(plain).Duration(), 0);
  // A chunk in front of the format chunk is enough for a refusal, and so is a header cut at 30
  // bytes, inside the format chunk.
  const Bytes listFirst = Slice(plain, 0, 12) + Hex("'LIST' 04000000 'INFO'") + Slice(plain, 12);
  for (const Bytes& other : {Bytes(), Ascii("wvp"), Slice(plain, 0, 30), listFirst, Sample("song.mp3")}) {
    EXPECT_FALSE(Read(other).Valid());
    EXPECT_EQ(Read(other).Ratio(), 0);
  }
}

}  // namespace
}  // namespace quendra
