/*
 * Checks what TMPEGplus reads from Musepack streams, both from files that mpcenc makes and from
 * headers written by hand. ReadOld builds the streams of the formats before version 8, and the
 * tests compare the results with values that follow from the header fields and the stream's size.
 * The last test loads cut and malformed headers into one reused object.
 */
#include <gtest/gtest.h>

#include "ape/musepack_file.h"
#include "support/bytes.h"
#include "support/tools.h"

namespace quendra {
namespace {

// The first three words and the encoder's version, in a stream of `size` bytes behind a tag of 10.
TMPEGplus ReadOld(std::string_view words, uint8_t encoder, size_t size = 32) {
  // The encoder byte lands at offset 27 behind the tag, after 12 bytes of words and 15 of filler.
  // A `size` below 28 would wrap round in the subtraction.
  TMemoryStream stream(Noise(10) + Hex(words) + Bytes(15) + Bytes{encoder} + Bytes(size - 28));
  TMPEGplus file;
  EXPECT_TRUE(file.LoadFromStream(stream, 10, 0));
  return file;
}

TEST(Musepack, ReportsWhatWasEncoded) {
  const std::pair<uint32_t, int> cases[] = {{44100, 2}, {48000, 1}, {37800, 2}, {32000, 1}};
  for (const auto& [rate, channels] : cases) {
    const TestFile song("song.mpc");
    RunTool(song, "ffmpeg -v error -f lavfi -i sine=d=2:r=" + std::to_string(rate) + " -ac " +
                      std::to_string(channels) + " -bitexact in.wav && mpcenc --silent in.wav \"$f\"");
    TMPEGplus file;
    ASSERT_TRUE(file.LoadFromFile(song.Name(), 0, 1000));
    EXPECT_TRUE(file.Valid());
    EXPECT_EQ(file.StreamStreamVersionString(), u"8");
    EXPECT_EQ(file.SampleRate(), rate);
    EXPECT_EQ(file.ChannelCount(), channels);
    EXPECT_EQ(file.Duration(), 2);
    // Over two seconds, bytes / 250 are kilobits per second, less the 1000 bytes passed as a tag.
    // The whole number may lie up to 1 above that.
    EXPECT_NEAR(file.BitRate(), (song.Content().size() - 1000) / 250.0 + 0.5, 0.5);
  }
}

TEST(Musepack, ReadsVersion7) {
  // 7D000000 is 125 frames of 1152 samples: 3 s at 48000 Hz, so 48000 bytes make 128 kbit/s.
  const std::string_view words = "'MP+' 17 7D000000 0000A140";
  const TMPEGplus file = ReadOld(words, 116, 48000);
  EXPECT_EQ(file.StreamStreamVersionString(), u"7.1");
  EXPECT_EQ(file.Profile(), u"Standard");
  EXPECT_EQ(file.ChannelMode(), u"Joint Stereo");
  EXPECT_EQ(file.Duration(), 3);
  EXPECT_EQ(file.BitRate(), 128);
  EXPECT_DOUBLE_EQ(file.Ratio(), 100.0 * 48010 / 576044);
  EXPECT_FALSE(file.Corrupted());
  EXPECT_TRUE(ReadOld(words, 116, 750).Corrupted());

  const std::pair<uint8_t, std::u16string_view> encoders[] = {
      {116, u"1.16 Beta"}, {110, u"1.1 Release"}, {105, u"1.05 --Alpha--"}, {0, u""}};
  for (const auto& [byte, text] : encoders) EXPECT_EQ(ReadOld(words, byte).Encoder(), text);
}

TEST(Musepack, ReadsTheVersionsWithoutAMarker) {
  // Version 4.0 keeps its frame count in the upper half of the second word. Version 6.0 gets its
  // bit rate from the size: 32 bytes in 2 * 1152 / 44100 s are 4.9, given as 5.
  const struct {
    std::string_view words;
    std::u16string_view version;
    uint32_t frames;
    int bitRate;
  } cases[] = {{"00060040 00000200 00000000", u"4.0", 2, 128},
               {"000E0040 02000000 00000000", u"5.0", 2, 128},
               {"00160040 02000000 00000000", u"6.0", 2, 5}};
  for (const auto& [words, version, frames, bitRate] : cases) {
    const TMPEGplus file = ReadOld(words, 100);
    EXPECT_TRUE(file.Valid());
    EXPECT_EQ(file.StreamStreamVersionString(), version);
    EXPECT_EQ(file.FrameCount(), frames);
    EXPECT_EQ(file.BitRate(), bitRate);
    EXPECT_FALSE(ReadOld(words, 0).Valid());
  }
  EXPECT_FALSE(ReadOld("FFFB9000 00000000 00000000", 100).Valid());
}

TEST(Musepack, CopesWithShortAndOddHeaders) {
  // The top three bits of BB give rate index 5, which has no rate, so the 88200 samples (85B108)
  // yield no duration.
  const Bytes unknownRate = Hex("'MPCKSH' 0E 00000000 08 85B108 00 BB 1B");
  TMPEGplus file;
  for (size_t size = 0; size <= unknownRate.size(); ++size) {
    TMemoryStream stream(Slice(unknownRate, 0, size));
    EXPECT_EQ(file.LoadFromStream(stream, 0, 0), size == unknownRate.size());
    EXPECT_EQ(file.Valid(), size == unknownRate.size());
    EXPECT_EQ(file.Duration(), 0);
    EXPECT_EQ(file.BitRate(), 0);
  }
  // Each FF announces another byte of the packet's size, so the number never ends.
  TMemoryStream endless(Ascii("MPCKSH") + Bytes(100, 0xFF));
  EXPECT_FALSE(file.LoadFromStream(endless, 0, 0));
  EXPECT_FALSE(file.LoadFromStream(endless, 5000, 0));
}

}  // namespace
}  // namespace quendra
