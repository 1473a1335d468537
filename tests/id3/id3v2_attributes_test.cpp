/*
 * Tests what loading a tag finds out about the audio around it: bit rate, play time, sample count
 * and the like. The inputs are small streams put together by hand, whose sizes make the expected
 * numbers easy to work out, and a few sample files. The MPEG cases go from decoding a single
 * header, through the search for it behind a tag, to the play time. The container cases read the
 * same values from WAVE, AIFF, DSF and DSDIFF headers, and the last test limits how much may be
 * read for all this.
 */
#include <gtest/gtest.h>

#include "builders.h"
#include "support/files.h"

namespace quendra {
namespace {

class CountingStream : public TReadMemoryStream {
 public:
  using TReadMemoryStream::TReadMemoryStream;

  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override {
    // Counts what is asked for, not what is delivered, so a read past the end counts in full.
    bytesRead += buffer.size();
    return TReadMemoryStream::ReadAt(offset, buffer);
  }

  size_t bytesRead = 0;
};

TEST(MPEGHeader, IsDecoded) {
  const struct {
    const char* header;
    uint32_t bitRate, sampleRate;
    int32_t frameSize;
  } cases[] = {{"FFFB9064", 128, 44100, 417}, {"FFFDE600", 384, 48000, 1153}, {"FFF38800", 64, 16000, 288},
               {"FFE31400", 8, 12000, 48},    {"FFFF1200", 32, 44100, 36},    {"FFFBFC00", 0, 0, 0}};
  for (const auto& [bytes, bitRate, sampleRate, frameSize] : cases) {
    TMemoryStream stream(Hex(bytes));
    const TMPEGHeader header = DecodeMPEGHeader(stream, 0);
    EXPECT_EQ(std::tie(header.BitRate, header.SampleRate, header.FrameSize), std::tie(bitRate, sampleRate, frameSize));
  }
}

TEST(MPEGHeader, IsSearchedForALimitedNumberOfRounds) {
  // Up to 4096 zeros may stand before the header, yet 8192 bytes of FF are passed over too, so the
  // limit is no plain count of bytes. A single FF joins the header's own FF into a false start,
  // and the header is not found.
  const std::pair<Bytes, bool> cases[] = {
      {Bytes(4096), true}, {Bytes(4097), false}, {Bytes(8192, 0xFF), true}, {Bytes(1, 0xFF), false}};
  for (const auto& [junk, found] : cases) {
    TID3v2Tag tag;
    Load(tag, TitleTag("A") + junk + Hex("FFFB9064"));
    EXPECT_EQ(tag.SourceFileType(), found ? sftMPEG : sftUnknown) << junk.size();
  }
}

TEST(MPEGHeader, GivesThePlayTime) {
  // A header and 32 bytes of side information: both kinds of VBR header are expected at offset 36
  // of the frame.
  const Bytes start = Hex("FFFB9064") + Bytes(32);
  TID3v2Tag tag;
  for (const Bytes& vbr : {Hex("'Xing' 0000000F 00000064 00001000") + Bytes(100) + Hex("0000004B"),
                           Hex("'VBRI' 0001 0000 004B 00001000 00000064")}) {
    Load(tag, start + vbr);
    EXPECT_EQ(tag.MPEGInfo.Quality, 75);
    EXPECT_EQ(tag.MPEGInfo.Bytes, 4096);
    // 0x64 = 100 frames of 1152 samples each.
    EXPECT_DOUBLE_EQ(tag.PlayTime(), 115200 / 44100.0);
  }
  // TLEN is in milliseconds. No VBR header follows here that could give a time.
  Load(tag, Tag(3, 0, Frame3("TLEN", Hex("00 '183000'"))) + start);
  EXPECT_EQ(tag.PlayTime(), 183);

  // The audio has 32000 bytes, which last 2 seconds at 128 kbit/s. Counting either tag as audio
  // would give more.
  const TestFile song("song.mp3", TitleTag("A") + start + Bytes(32000 - 36) + Ascii("TAG") + Bytes(125));
  tag.LoadFromFile(song.Name());
  EXPECT_EQ(tag.PlayTime(), 2);
}

TEST(ID3v2Attributes, ComeFromTheContainer) {
  TID3v2Tag tag;
  for (const char* name : {"song.wav", "song.rf64", "song.aiff"}) {
    Load(tag, Sample(name));
    EXPECT_EQ(tag.PlayTime(), 2) << name;
    EXPECT_EQ(tag.BitRate, 1411) << name;
  }
  // The rate is an 80-bit float, 44100 here, and the compression name has its length in front.
  Load(tag, AiffChunk("FORM",
                      Ascii("AIFC") + AiffChunk("COMM", Hex("0002 00000001 0010 400EAC44000000000000 'sowt' 01 'x'"))));
  EXPECT_EQ(tag.AIFFInfo.CompressionID + tag.AIFFInfo.Compression, u"sowtx");

  Load(tag, Dsf());
  EXPECT_EQ(tag.DSFInfo.ChannelType, dsfctStereo);
  EXPECT_EQ(tag.SampleCount(), 32768);
  // 2,822,400 * 2 bits a second are 5644.8 kbit/s, rounded up.
  EXPECT_EQ(tag.BitRate, 5645);

  Load(tag, Dff(DffChunk("DSD ", Bytes(1'000'000))));
  EXPECT_EQ(tag.DFFInfo.FormatVersion + tag.DFFInfo.CompressionName, u"1.5Not Compressed");
  // 1,000,000 bytes of stereo last about 1.42 seconds. The count expected is that of one whole
  // second.
  EXPECT_EQ(tag.DFFInfo.SampleCount, 2822400);
  EXPECT_EQ(tag.DFFInfo.BitRate, 5645);
  // 0x96 = 150 frames at 0x4B = 75 a second.
  Load(tag, Dff(DffChunk("DST ", DffChunk("FRTE", Hex("00000096 004B")))));
  EXPECT_EQ(tag.DFFInfo.PlayTime, 2);

  // A file with a leading tag is no DSDIFF file to the loader, but the reader looks behind the tag.
  const Bytes tagged = TitleTag("A") + Dff(DffChunk("DSD ", Bytes(1'000'000)));
  TReadMemoryStream stream(tagged);
  TDFFInfo info;
  EXPECT_TRUE(info.LoadFromStream(stream));
  EXPECT_EQ(info.SampleCount, 2822400);
}

TEST(ID3v2Attributes, CostAFewKilobytes) {
  const Bytes silence(1 << 20);
  // A megabyte of zeros holds no header to find. In the last file it lies behind the form, and
  // there too the loader may not read through it.
  for (const Bytes& file : {silence, Sample("song.mp3"), Sample("song.aiff"), Wave(RiffChunk("data", {})) + silence}) {
    CountingStream stream(file);
    TID3v2Tag().LoadFromStream(stream);
    EXPECT_LT(stream.bytesRead, 10000);
  }
}

}  // namespace
}  // namespace quendra
