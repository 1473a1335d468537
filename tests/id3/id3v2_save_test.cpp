/*
 * Tests what saving and removing an ID3v2 tag does to a file or stream: the audio must stay as it
 * was, padding is reused or laid out anew, and a refused save must leave the content alone. The
 * first test works on sample files and lets ffprobe read the result back; the others mostly
 * compare whole images built in memory. Two tests cover outside conditions: a file that a player
 * holds open, and pictures whose bytes were never loaded.
 */
#include <gtest/gtest.h>

#include "builders.h"
#include "support/system.h"
#include "support/tools.h"

namespace quendra {
namespace {

TEST(ID3v2Save, IsReadByFfprobeAndLeavesTheAudioAlone) {
  const Bytes cover = Sample("cover.jpg");
  for (const char* name : {"song.mp3", "song.wav", "song.rf64", "song.aiff"}) {
    SCOPED_TRACE(name);
    const TestFile song = TestFile::FromSample(name);
    // Taken before the first write, so that the later digests are compared with the untouched
    // sample.
    const std::string audio = AudioDigest(song);
    TID3v2Tag tag;
    tag.LoadFromFile(song.Name());
    // ffprobe shows a WAVE file's ID3v2 text only when it has no INFO list.
    if (tag.SourceFileType() == sftWAVE || tag.SourceFileType() == sftRF64) {
      Bytes content = song.Content();
      // Both names have four characters, so the chunk is hidden without any size or offset in the
      // file changing.
      WriteWholeFile(song.Name(), Patched(content, AsChars(content).find("LIST"), Ascii("JUNK")));
    }
    tag.SetUnicodeText("TALB", u"Álbum Ж");
    tag.SetUnicodeCoverPictureFromStream("APIC", u"Front", cover, u"image/jpeg", 3);
    // Large enough to make the file grow noticeably; deleting the frame later must give these
    // bytes back.
    tag.SetGEOB("GEOB", u"", u"", u"", Noise(20001));
    ASSERT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::Ok);
    EXPECT_EQ(ProbeTag(song, "album"), "Álbum Ж");
    EXPECT_EQ(ProbePicture(song), cover);
    EXPECT_EQ(AudioDigest(song), audio);

    const Bytes grown = song.Content();
    ASSERT_EQ(tag.LoadFromFile(song.Name()), ID3v2Result::Ok);
    ASSERT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::Ok);
    // Loading and saving without an edit must reproduce the file byte for byte, padding included.
    EXPECT_EQ(song.Content(), grown);

    tag.DeleteFrame(u"GEOB");
    ASSERT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::Ok);
    EXPECT_LT(song.Content().size(), grown.size() - 20000);
    EXPECT_EQ(ProbePicture(song), cover);
    EXPECT_EQ(AudioDigest(song), audio);

    EXPECT_EQ(RemoveID3v2TagFromFile(song.Name()), ID3v2Result::Ok);
    // The first removal took the tag away, so the second finds nothing, which has a result of its
    // own.
    EXPECT_EQ(RemoveID3v2TagFromFile(song.Name()), ID3v2Result::EmptyTag);
    EXPECT_EQ(AudioDigest(song), audio);
    // A save that goes through a copy must not leave that copy beside the song.
    EXPECT_TRUE(song.Siblings().empty());
  }
}

TEST(ID3v2Save, FillsTheOldSpaceOrPadsAnew) {
  const Bytes audio = Noise(500);
  const Bytes frame = Frame4("TIT2", Hex("00 'Old' 00"));
  // The old tag and the padding expected behind the new title. An equal length is filled exactly;
  // two missing bytes move the audio and bring the 100 bytes asked for. From "Old title" to "New"
  // six bytes become free, so 100 turns into 106. A footer belongs to the old tag, and its 10
  // bytes become padding; where the flag announces one that is not there, nothing is gained.
  const struct {
    Bytes old;
    size_t padding;
  } cases[] = {{{}, 100},
               {TitleTag("Old"), 0},
               {TitleTag("O"), 100},
               {TitleTag("Old", 99), 99},
               {TitleTag("Old", 101), 101},
               {TitleTag("Old", 201), 100},
               // A small cut keeps the tag's length, a large one gives the bytes back.
               {TitleTag("Old title", 100), 106},
               {TitleTag(std::string(150, 'x')), 100},
               {Tag(4, 0x10, frame) + Hex("'3DI' 0400 10 0000000F"), 10},
               {Tag(4, 0x10, frame), 0}};
  for (const auto& [old, padding] : cases) {
    TID3v2Tag tag;
    tag.SetText("TIT2", u"New");
    tag.PaddingToWrite = 100;
    TMemoryStream stream(old + audio);
    ASSERT_EQ(tag.SaveToStream(stream), ID3v2Result::Ok);
    EXPECT_EQ(stream.Memory(), TitleTag("New", padding) + audio);

    stream = TMemoryStream(old + audio);
    // Removing takes the old padding and footer along, so that exactly the audio remains.
    EXPECT_EQ(RemoveID3v2TagFromStream(stream), old.empty() ? ID3v2Result::EmptyTag : ID3v2Result::Ok);
    EXPECT_EQ(stream.Memory(), audio);
  }
}

TEST(ID3v2Save, RefusesWithoutTouchingTheFile) {
  // The header announces more than 5000 bytes, but the file ends after 530, so the tag's true end
  // is unknown and nothing may be written.
  const Bytes content = Slice(TitleTag("Old", 5000), 0, 30) + Noise(500);
  const TestFile song("song.mp3", content);
  TID3v2Tag tag;
  // The tag to write is examined before the file: no frames at all, then a frame without a body,
  // and only with real content does the damaged file become the reason.
  EXPECT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::EmptyTag);
  tag.AddFrame("TIT2");
  EXPECT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::EmptyFrames);
  tag.SetText(0, u"New");
  EXPECT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::Corrupt);
  EXPECT_EQ(RemoveID3v2TagFromFile(song.Name()), ID3v2Result::Corrupt);
  EXPECT_EQ(song.Content(), content);

  // A size written as a plain number: masked to seven bits a byte, it would end the tag inside its own frames.
  const Bytes frames = Frame3("TIT2", Hex("00 'Old'")) + Bytes(190);
  // The frames take 14 + 190 = 204 bytes, or 0xCC, which has the high bit set and so is no
  // syncsafe byte. Masked it would be 0x4C, or 76.
  const Bytes plainSize = ByteWriter().Put("ID3").U8(3).U8(0).U8(0).U32BE(frames.size()).Put(frames).Finish();
  for (const Bytes& damaged : {plainSize + Noise(500), Dsf(plainSize)}) {
    const TestFile file("song.mp3", damaged);
    TID3v2Tag loaded;
    loaded.LoadFromFile(file.Name());
    EXPECT_EQ(loaded.Report.Why(), LoadStop::Damaged);
    EXPECT_EQ(loaded.SaveToFile(file.Name()), ID3v2Result::Corrupt);
    EXPECT_EQ(RemoveID3v2TagFromFile(file.Name()), ID3v2Result::Corrupt);
    TMemoryStream stream(damaged);
    EXPECT_EQ(RemoveID3v2TagFromStream(stream), ID3v2Result::Corrupt);
    EXPECT_EQ(stream.Memory(), damaged);
    EXPECT_EQ(file.Content(), damaged);
  }

  const TestFile missing("new.mp3");
  // The tag's size has four times seven bits, so it ends at 2^28 - 1. This padding alone is one
  // more than that.
  tag.PaddingToWrite = 1 << 28;
  EXPECT_EQ(tag.SaveToFile(missing.Name()), ID3v2Result::WriteFailed);
  EXPECT_EQ(RemoveID3v2TagFromFile(missing.Name()), ID3v2Result::Unexpected);

  tag.PaddingToWrite = 0;
  FailingStream failing(Noise(100), 50);
  EXPECT_EQ(tag.SaveToStream(failing), ID3v2Result::WriteFailed);
  // A write that breaks off must leave the stream with its former content.
  EXPECT_EQ(failing.Memory(), Noise(100));
}

TEST(ID3v2Save, NeedsTheFileToItselfOnlyWhenAudioMoves) {
  const TestFile song("song.mp3", TitleTag("Old") + Noise(500));
  // The ID3v2 chunk stands behind the audio, so a longer tag moves only the chunk that follows it.
  const TestFile wave("song.wav", Wave(RiffChunk("data", Noise(500)) + RiffChunk("id3 ", TitleTag("Old")) +
                                       RiffChunk("LIST", Noise(40))));
  // The handles stay open until the test ends, so all saves below meet a file that somebody else
  // is reading.
  const auto players = {HoldOpen(song, Holder::Player), HoldOpen(wave, Holder::Player)};
  TID3v2Tag tag;
  tag.SetText("TIT2", u"New");
  // "New" is as long as "Old" and is written in place. "Longer" does not fit, the audio would have
  // to move under the player, and the save refuses that.
  EXPECT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::Ok);
  tag.SetText("TIT2", u"Longer");
  EXPECT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::NotExclusive);
  EXPECT_EQ(tag.SaveToFile(wave.Name()), ID3v2Result::Ok);
  // Without the chunk the file is shorter, which takes a copy.
  EXPECT_EQ(RemoveWAVID3ChunkFromFile(wave.Name()), ID3v2Result::WriteFailed);
}

TEST(ID3v2Save, KeepsPicturesThatWereNotLoaded) {
  // The seed makes the bytes differ. The last two pictures have the same size, so confusing them
  // could not be noticed by size alone.
  const auto picture = [](size_t size, uint32_t seed) {
    return Frame3("APIC", Hex("00 00 03 00") + Noise(size, seed));
  };
  const Bytes original = Tag(3, 0, picture(50, 1) + picture(60, 2) + picture(70, 3) + picture(70, 4));
  const Bytes expected = Tag(3, 0, picture(60, 2) + picture(70, 3) + picture(70, 4));
  TID3v2Tag tag;
  // Must be set before the load. The picture bodies then stay in the source, and a save has to
  // fetch them from the stream that it writes to.
  tag.ParseCoverArts = false;
  Load(tag, original);
  tag.PaddingToWrite = 0;
  tag.DeleteFrame(0);
  TMemoryStream stream(original);
  // The first save moves the pictures, since the one in front of them is gone. The second succeeds
  // only if the tag has noted their new places.
  for (int save = 0; save < 2; ++save) {
    ASSERT_EQ(tag.SaveToStream(stream), ID3v2Result::Ok);
    EXPECT_EQ(stream.Memory(), expected);
    // Still empty after the save: the bodies were copied from the stream and not taken into
    // memory.
    EXPECT_TRUE(tag.GetBytes(0).empty());
  }
  // A caller who saves to memory may hand in the old image again.
  stream = TMemoryStream(original);
  ASSERT_EQ(tag.SaveToStream(stream), ID3v2Result::Ok);
  EXPECT_EQ(stream.Memory(), expected);
}

}  // namespace
}  // namespace quendra
