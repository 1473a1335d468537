/*
 * Checks that the repair of a WAVE stream brings its declared sizes in line with the bytes that
 * are there, and writes nothing where it has no clear answer. The results tell three outcomes
 * apart: fwrTrue for a stream that was changed, fwrFalse for one with nothing to repair, and
 * fwrUnsupported for one it will not touch. The last tests work on files, among them one whose
 * audio goes beyond 4 GiB.
 */
#include "wav/wave_repair.h"

#include <gtest/gtest.h>

#include "support/tools.h"
#include "wav/wav_tag.h"
#include "wav/wave_builders.h"

namespace quendra {
namespace {

TEST(WAVERepair, MakesTheSizesAgreeWithTheContent) {
  const Bytes whole = Fmt() + Data(8) + Titled("Title");
  // Audio whose last block was completed with zeros, which count as part of the chunk.
  const auto filled = [](size_t size, size_t zeros) { return RiffChunk("data", Noise(size) + Bytes(zeros)); };
  // A cut block is completed and not dropped: 997 bytes become 1000 with blocks of 4, and 7 become
  // 9 with blocks of 3. The sample count in ds64 follows the new size. Without a block size it is
  // scaled: 55 samples for 100 bytes become 5 for 10 bytes.
  const struct {
    const char* what;
    Bytes before, after;
  } cases[] = {
      {"size 0", Wave(whole, 0) + ID3v1Trailer(), Wave(whole) + ID3v1Trailer()},
      {"size too large", Wave(whole, 5000), Wave(whole)},
      {"cut", Wave(Fmt() + Data(997, 2000), 2036), Wave(Fmt() + filled(997, 3))},
      {"cut, of size 0", Wave(Fmt() + Data(8, 0xFFFFFFFF), 0), Wave(Fmt() + Data(8))},
      {"cut to an odd size", Wave(Fmt(3) + Data(7, 0xFFFFFFFF), 0xFFFFFFFF), Wave(Fmt(3) + filled(7, 2))},
      {"no pad byte", Wave(Fmt(1) + Data(7, 7)), Wave(Fmt(1) + Data(7))},
      {"RF64 of size 0", Rf64(whole, 8, 2, 0), Rf64(whole, 8, 2)},
      {"RF64 cut", Rf64(Fmt() + Data(7, 0xFFFFFFFF), 100, 25), Rf64(Fmt() + Data(7, 0xFFFFFFFF) + Bytes(1), 8, 2)},
      {"RF64 without blocks", Rf64(Fmt(0) + Data(10, 100), 100, 55), Rf64(Fmt(0) + Data(10), 10, 5)}};
  for (const auto& [what, before, after] : cases) {
    SCOPED_TRACE(what);
    TMemoryStream stream(Noise(5) + before);
    stream.SetPosition(5);
    EXPECT_EQ(FixWAVEStream(stream), fwrTrue);
    // The second call starts where the first left the stream, so this also needs the position to
    // be back at 5.
    EXPECT_EQ(FixWAVEStream(stream), fwrFalse);
    EXPECT_EQ(stream.Memory(), Noise(5) + after);
  }
}

TEST(WAVERepair, WritesNothingWhereItCannotHelp) {
  const Bytes audio = Fmt() + Data(8);
  // A cut that only hits the tag, or data of size 0 in a form that ends right there (4 + 24 + 8 =
  // 36), is nothing to repair. With a form size of 0 as well, nothing tells whether the 64 bytes
  // behind the data header are audio.
  const std::pair<Bytes, TFixWAVEResult> cases[] = {
      {Wave(audio) + Titled("Behind") + ID3v1Trailer(), fwrFalse},
      {Slice(Wave(audio + Titled("Cut")), 0, 66), fwrFalse},
      {Wave(Fmt() + Data(64, 0), 36), fwrFalse},
      {Wave(Fmt() + Data(64, 0), 0), fwrUnsupported},
      {Wave(Fmt() + Data(0) + Bytes(64), 0xFFFFFFFF), fwrUnsupported},
      {Wave(Fmt() + Data(64, 8)), fwrUnsupported},
      {Rf64(Fmt() + Data(8, 0xFFFFFFFF) + Data(2, 100), 8, 2), fwrUnsupported},
      {Wave(Hex("'huge' FFFF0000") + audio, 0), fwrUnsupported},
      {Wave(Hex("'odd ' 01000000 AA BB") + audio, 0), fwrUnsupported},
      {Hex("'RIFX' 00000000 'WAVE'") + audio, fwrUnsupported},
      {Hex("'RF64' FFFFFFFF 'WAVE'") + audio, fwrUnsupported},
      {Hex("'RIFF' 00000000 'AVI '") + audio, fwrUnsupported}};
  for (const auto& [content, result] : cases) {
    TMemoryStream stream(content);
    EXPECT_EQ(FixWAVEStream(stream), result) << testing::PrintToString(content);
    EXPECT_EQ(stream.Memory(), content);
  }
  EXPECT_EQ(FixWAVEFile(u"missing.wav"), fwrFalse);
}

// Zeros would be taken for sizes: an audio chunk of none, and a form that ends at its header.
TEST(WAVERepair, TakesAds64WithoutItsNumbersForDamage) {
  const Bytes whole = Rf64(Fmt() + Data(8, 0xFFFFFFFF), 8, 2);
  Bytes tooShort = whole;
  // The size field of ds64 starts at byte 16. Lowered from 28 to 16, it covers the form and data
  // sizes but no longer the sample count. The slice of 30 bytes ends 10 bytes into the chunk.
  tooShort[16] = 16;
  const Bytes cases[] = {Slice(whole, 0, 30), tooShort};
  for (const Bytes& content : cases) {
    TMemoryStream stream(content);
    TWAVTag tag;
    EXPECT_EQ(tag.LoadFromStream(stream), WAVResult::Ok);
    EXPECT_EQ(tag.Report.Why(), LoadStop::Damaged);
    EXPECT_NE(tag.SaveToStream(stream), WAVResult::Ok);
    EXPECT_EQ(FixWAVEStream(stream), fwrUnsupported);
    EXPECT_EQ(stream.Memory(), content);
  }
}

TEST(WAVERepair, MakesACutRecordingPlay) {
  for (const char* sample : {"song.wav", "song.rf64"}) {
    // The three extra bytes make the cut fall inside a block, so the repair has to complete it
    // before all the expected bytes can be played.
    const TestFile song(sample, Slice(Sample(sample), 0, Sample(sample).size() - 176400 - 3));
    ASSERT_EQ(FixWAVEFile(song.Name()), fwrTrue);
    EXPECT_EQ(RunTool(song, "ffmpeg -v warning -guess_layout_max 0 -xerror -i \"$f\" -f s16le - | wc -c"), "176400");
  }
}

TEST(WAVERepair, WorksInPlaceBeyond4GiB) {
  constexpr int64_t kAudioSize = int64_t{5} << 30;
  // ds64 claims twice the audio that truncate adds below, and no samples.
  const Bytes head = Rf64(Titled("Long") + Fmt() + Data(0, 0xFFFFFFFF), 2 * kAudioSize, 0);
  const TestFile song("song.wav", head);
  // Whole blocks: completing a cut block would write at both ends of the audio, which takes a copy.
  RunTool(song, "truncate -s +" + std::to_string(kAudioSize) + " \"$f\" && ln \"$f\" link");
  ASSERT_EQ(FixWAVEFile(song.Name()), fwrTrue);
  // The second name must still lead to the same file, which shows that the repair wrote into it
  // and did not put a copy in its place.
  RunTool(song, "test \"$f\" -ef link");

  TWAVTag tag;
  ASSERT_EQ(tag.LoadFromFile(song.Name()), WAVResult::Ok);
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"INAM"), u"Long");
  EXPECT_EQ(tag.FileSize(), std::ssize(head) + kAudioSize);
  EXPECT_EQ(tag.SampleDataSize, uint64_t{kAudioSize});
  EXPECT_EQ(tag.SampleCount, uint64_t{kAudioSize / 4});
}

}  // namespace
}  // namespace quendra
