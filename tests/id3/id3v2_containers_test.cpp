/*
 * Tests how an ID3v2 tag is saved to, read from and removed from WAVE, RF64, AIFF, DSF and DSDIFF
 * files, above all damaged or unfinished ones. Most tests are tables of a file before and after:
 * the operation runs on a memory stream, and the whole content is compared, so wrong sizes, lost
 * chunks and stray bytes all show. The audio must come through unchanged, and a refused operation
 * must leave the file as it was. Sizes are patched by offset: the form's size is at 4, and in WAVE
 * and AIFF that of the first chunk is at 16.
 */
#include <gtest/gtest.h>

#include "builders.h"
#include "model/removal.h"
#include "model/tags.h"
#include "support/files.h"
#include "support/tools.h"

namespace quendra {
namespace {

// The odd size brings a pad byte: 8 + 101 + 1 = 110 bytes in the file.
const Bytes kData = RiffChunk("data", Noise(101));
const Bytes kList = RiffChunk("LIST", Noise(21));
const Bytes kSound = AiffChunk("SSND", Noise(101));
const Bytes kDsd = DffChunk("DSD ", Noise(100));
const Bytes kOld = TitleTag("O");
// Of odd size, with the padding that SaveTitle asks for; DSF and DSDIFF get none.
const Bytes kNew = TitleTag("New", 10);
// The tag has 35 bytes and the chunk's size says 36. The extra zero is part of the chunk, not a
// pad byte behind it.
const Bytes kNewEven = kNew + Bytes(1);

// The tag is new and has loaded nothing, so the save itself has to find an old tag in the stream.
ID3v2Result SaveTitle(TStream& stream) {
  TID3v2Tag tag;
  tag.SetText("TIT2", u"New");
  tag.PaddingToWrite = 10;
  return tag.SaveToStream(stream);
}

Bytes WithoutLastByte(const Bytes& bytes) { return Slice(bytes, 0, bytes.size() - 1); }

// A writer appended chunks, or a save died before it wrote the size: the form's size ends `by` bytes early.
Bytes Shortened(Bytes form, ChunkDialect dialect, int64_t by) {
  TReadMemoryStream stream(form);
  const Chunk outer = ReadChunk(stream, dialect, 0);
  // Only the size field changes; the bytes behind the new end stay in the stream.
  return Patched(std::move(form), 4, ChunkSizeField(dialect, outer.size - by));
}

TEST(ID3v2Containers, AddsAndResizesTheTag) {
  const Bytes added = RiffChunk("id3 ", kNewEven);
  const Bytes comment = AiffChunk("COMT", Noise(6));
  const Bytes dffTag = DffChunk("ID3 ", TitleTag("New"));
  const Bytes foreign = RiffChunk("id3 ", Noise(30));
  // An old chunk keeps its place and its spelling of the name. A new one goes to the end of the
  // form, but in front of a closing fact chunk of four bytes. A chunk named "id3 " without a tag
  // in it is left alone. Sizes of FFFFFFFF or 0 and missing pad bytes are put right: 113 is 4 + 8
  // + 101, the form's size without the pad byte. The shortened forms end inside the tag's chunk.
  const struct {
    const char* name;
    Bytes before, after;
  } cases[] = {
      {"trailer", Wave(kData + kList) + Ascii("trailing bytes"), Wave(kData + kList + added) + Ascii("trailing bytes")},
      {"short last chunk", Wave(kData + RiffChunk("fact", Bytes(4))),
       Wave(kData + added + RiffChunk("fact", Bytes(4)))},
      {"many chunks", Wave(kList + kList + kList + kData + kList + RiffChunk("fact", Bytes(4))),
       Wave(kList + kList + kList + kData + kList + added + RiffChunk("fact", Bytes(4)))},
      {"foreign chunk", Wave(kData + foreign), Wave(kData + foreign + added)},
      {"filler", Wave(kData + Bytes(16)), Wave(kData + Bytes(16) + added)},
      {"before the audio", Wave(kList + RiffChunk("ID32", kOld) + kData),
       Wave(kList + RiffChunk("ID32", kNewEven) + kData)},
      {"tag larger than chunk", Wave(RiffChunk("id3 ", Slice(kNew, 0, 22)) + kData), Wave(added + kData)},
      {"outside the form", Wave(kData) + RiffChunk("id3 ", kOld), Wave(kData + added)},
      {"upper case", Wave(RiffChunk("ID3 ", kOld) + kData), Wave(RiffChunk("ID3 ", kNewEven) + kData)},
      {"streamed", WithoutLastByte(Patched(Patched(Wave(kData), 4, Hex("FFFFFFFF")), 16, Hex("FFFFFFFF"))),
       Wave(kData + added)},
      {"streamed with a trailer",
       WithoutLastByte(Patched(Patched(Wave(kData), 4, Hex("FFFFFFFF")), 16, Hex("FFFFFFFF"))) + Ascii("TAG") +
           Bytes(125),
       Wave(kData + added) + Ascii("TAG") + Bytes(125)},
      {"WAVE without a pad byte", Patched(WithoutLastByte(Wave(kData)), 4, {113}), Wave(kData + added)},
      {"chunks behind AIFF", Shortened(Aiff(kSound + AiffChunk("ID3 ", kOld) + comment), ChunkDialect::AIFF, 30),
       Aiff(kSound + AiffChunk("ID3 ", kNewEven) + comment)},
      {"chunks behind DFF", Shortened(Dff(kDsd + dffTag + DffChunk("COMT", Noise(6))), ChunkDialect::DSDIFF, 28),
       Dff(kDsd + dffTag + DffChunk("COMT", Noise(6)))},
      {"form size 0", Patched(Wave(kData + kList), 4, Bytes(4)), Wave(kData + kList + added)},
      {"no pad byte", Patched(WithoutLastByte(Aiff(kSound)), 7, {113}), Aiff(kSound + AiffChunk("ID3 ", kNewEven))},
      {"new DFF", Dff(kDsd), Dff(kDsd + DffChunk("ID3 ", TitleTag("New")))},
      {"old DFF", Dff(DffChunk("ID3 ", kNew) + kDsd), Dff(DffChunk("ID3 ", TitleTag("New")) + kDsd)},
      {"new DSF", Dsf() + Ascii("rest"), Dsf(TitleTag("New")) + Ascii("rest")},
      {"old DSF", Dsf(kNew), Dsf(TitleTag("New"))},
      {"orphaned DSF tag", Dsf() + TitleTag("New"), Dsf(TitleTag("New"))}};
  for (const auto& [name, before, after] : cases) {
    TMemoryStream stream(before);
    // The second save must give the same bytes, so a tag that is added twice or grows with each
    // save is noticed.
    for (int save = 0; save < 2; ++save) {
      EXPECT_EQ(SaveTitle(stream), ID3v2Result::Ok) << name;
      EXPECT_EQ(stream.Memory(), after) << name;
    }
  }
}

TEST(ID3v2Containers, SizeTheChunkByItsTagAlone) {
  // The ds64 chunk takes 8 + 28 = 36 bytes. 109 is the data chunk without its pad byte.
  const Bytes rf64 = Hex("'RF64' FFFFFFFF 'WAVE'") +
                     RiffChunk("ds64", ByteWriter().U64LE(4 + 36 + 109).U64LE(101).U64LE(25).U32LE(0).Finish()) + kData;
  for (const Bytes& file : {Wave(kData), Aiff(kSound), rf64}) {
    TMemoryStream stream(file);
    std::vector<int64_t> sizes;
    for (int round = 0; round < 3; ++round) {
      for (const bool withPicture : {true, false}) {
        TID3v2Tag tag;
        tag.SetText("TIT2", u"Odd");
        // Adds a private frame, not a picture. Its 10 + 9001 bytes are odd, so the tag changes
        // between odd and even size with each save.
        if (withPicture) tag.Frames[tag.AddFrame("PRIV")].Stream = Noise(9001);
        tag.PaddingToWrite = 10;
        ASSERT_EQ(tag.SaveToStream(stream), ID3v2Result::Ok);
        sizes.push_back(stream.Size());
      }
    }
    // Even entries have the large frame, odd ones do not. A pad byte left over from an earlier
    // save would make a later file of the same kind longer.
    EXPECT_EQ(sizes[2], sizes[0]);
    EXPECT_EQ(sizes[5], sizes[1]);
  }
}

TEST(ID3v2Containers, NeverPutsATagIntoTheAudio) {
  const Bytes silence = RiffChunk("data", Bytes(4000));
  // The file states sizes that do not fit its content, so where the audio ends is in doubt and the
  // save must refuse. The DSF pointer is at offset 20: 200 points between the audio's start at 92
  // and its end at 8284, and a 1 at offset 23 makes 16,777,216, far beyond the end. A form size of
  // FFFFFFF0 is no damage, but leaves no room for a tag in 32 bits.
  const struct {
    const char* name;
    Bytes file;
    ID3v2Result result = ID3v2Result::Corrupt;
  } cases[] = {{"cut WAVE", Slice(Wave(kData), 0, 80)},
               {"cut AIFF", Slice(Aiff(kSound), 0, 80)},
               {"sizes never filled in", Wave(RiffChunk("data", {})) + Noise(100)},
               {"sizes out of date", Wave(kData) + Noise(100000)},
               {"data size 0", Patched(Wave(silence), 16, Bytes(4))},
               {"data size too small", Patched(Wave(silence), 16, Hex("10000000"))},
               {"AIFF sizes 0", Patched(Patched(Aiff(kSound), 4, Bytes(4)), 16, Bytes(4))},
               {"DSF pointer in the audio", Patched(Dsf(), 20, {200})},
               {"DSF pointer beyond the end", Patched(Dsf(), 23, {1})},
               {"cut DFF", WithoutLastByte(Dff(kDsd))},
               {"full", Patched(Wave(kData), 4, Hex("F0FFFFFF")), ID3v2Result::ContainerTooLarge},
               {"no audio form", AiffChunk("FORM", Ascii("ILBM")), ID3v2Result::WrongContainer}};
  for (const auto& [name, file, result] : cases) {
    TMemoryStream stream(file);
    EXPECT_EQ(SaveTitle(stream), result) << name;
    EXPECT_EQ(stream.Memory(), file) << name;
  }
}

TEST(ID3v2Containers, RemovesTheTagAlone) {
  const Bytes chunk = RiffChunk("id3 ", kOld);
  const auto rf64 = [](const Bytes& chunks) {
    // The form's size in ds64 has to shrink with the chunks: 4 for "WAVE", 36 for ds64 itself and
    // the rest.
    const Bytes numbers = ByteWriter().U64LE(4 + 36 + chunks.size()).U64LE(101).U64LE(25).U32LE(0).Finish();
    return Hex("'RF64' FFFFFFFF 'WAVE'") + RiffChunk("ds64", numbers) + chunks;
  };
  // A form size of 0 is put right on the way. A missing pad byte stays missing: 145 = 4 + 32 + 109
  // becomes 113 once the tag's 32 bytes are gone.
  const std::pair<Bytes, Bytes> cases[] = {
      {Wave(kList + chunk + kData) + Ascii("rest"), Wave(kList + kData) + Ascii("rest")},
      {Wave(kData) + chunk, Wave(kData)},
      {Patched(Wave(chunk + kData), 4, Bytes(4)), Wave(kData)},
      {Aiff(kSound + AiffChunk("ID3 ", kOld)), Aiff(kSound)},
      {Wave(kData + RiffChunk("ID3 ", kOld)), Wave(kData)},
      {rf64(RiffChunk("ID3 ", kOld) + kData), rf64(kData)},
      {Patched(WithoutLastByte(Wave(chunk + kData)), 4, {145}), Patched(WithoutLastByte(Wave(kData)), 4, {113})},
      {Dff(kDsd + DffChunk("ID3 ", kOld)), Dff(kDsd)},
      {Dsf(kOld), Dsf()}};
  for (const auto& [before, after] : cases) {
    TMemoryStream stream(before);
    EXPECT_EQ(RemoveID3v2TagFromStream(stream), ID3v2Result::Ok);
    EXPECT_EQ(stream.Memory(), after);
    // The general function reports EmptyTag where no tag is left, while the one for WAVE below
    // reports NoTag.
    EXPECT_EQ(RemoveID3v2TagFromStream(stream), ID3v2Result::EmptyTag);
  }
  TMemoryStream wave(Wave(kData));
  EXPECT_EQ(RemoveWAVID3ChunkFromStream(wave), ID3v2Result::NoTag);
  EXPECT_EQ(RemoveAIFFID3ChunkFromStream(wave), ID3v2Result::WrongContainer);
}

// What the chunk does not hold is not read, and a save over the file is refused; removal takes out the chunk and
// makes the form's size fit what is left, also where the stream ends inside the chunk.
TEST(ID3v2Containers, ReadsNoFurtherThanTheChunk) {
  // The tag has 41 bytes: 10 for the header, 13 for the title and 18 for the artist. Cut at 31, it
  // keeps the title whole and eight bytes of the artist frame's header.
  const Bytes tag = Tag(3, 0, Frame3("TIT2", Hex("00 'O' 00")) + Frame3("TPE1", Hex("00 'Artist' 00")));
  // The artist frame runs on behind the chunk, and what follows the chunk leaves the form even.
  const Bytes head = Slice(tag, 0, 31);
  const Bytes tail = Slice(tag, 31);
  // Takes the pad byte and the last byte of the tag, so the artist frame is no longer whole.
  const auto cut = [](const Bytes& form) { return WithoutLastByte(WithoutLastByte(form)); };
  // Behind the form and the tag, the chunk claims bytes that another writer may have appended.
  const Bytes claiming = Patched(Wave(kData + RiffChunk("id3 ", tag + Ascii("APETAGEX"))), 4, Hex("A3000000"));
  const auto rf64 = [](const Bytes& chunks, uint64_t riffSize) {
    const Bytes numbers = ByteWriter().U64LE(riffSize).U64LE(101).U64LE(25).U32LE(0).Finish();
    return Hex("'RF64' FFFFFFFF 'WAVE'") + RiffChunk("ds64", numbers) + chunks;
  };
  // The artist stays empty where its frame is cut. Only `claiming` holds the tag whole: its form
  // size of 0xA3 = 163 is 4 + 110 + 8 + 41 and ends right behind the tag, while the chunk goes on
  // for eight bytes more.
  const struct {
    const char* name;
    Bytes file, removed;
    std::u16string_view artist = u"";
  } cases[] = {
      {"WAVE tag larger than chunk", Wave(kData + RiffChunk("id3 ", head) + tail), Wave(kData + tail)},
      {"AIFF tag larger than chunk", Aiff(kSound + AiffChunk("ID3 ", head) + tail), Aiff(kSound + tail)},
      {"WAVE chunk past the file", cut(Wave(kData + RiffChunk("id3 ", tag))), Wave(kData)},
      {"AIFF chunk past the file", cut(Aiff(kSound + AiffChunk("ID3 ", tag))), Aiff(kSound)},
      {"WAVE chunk past the file and the form", cut(Wave(kData) + RiffChunk("id3 ", tag)), Wave(kData)},
      {"RF64 chunk past the file", cut(rf64(kData + RiffChunk("id3 ", tag), 4 + 36 + 110 + 50)),
       rf64(kData, 4 + 36 + 110)},
      {"WAVE chunk past the form and its tag", claiming, Wave(kData), u"Artist"},
  };
  for (const auto& [name, file, removed, artist] : cases) {
    TID3v2Tag id3;
    EXPECT_EQ(Load(id3, file), ID3v2Result::Ok) << name;
    // Loading returns Ok for what could be read, so the report is the only sign that something is
    // missing.
    EXPECT_EQ(id3.Report.Why(), LoadStop::Damaged) << name;
    EXPECT_EQ(id3.GetUnicodeText("TIT2"), u"O") << name;
    EXPECT_EQ(id3.GetUnicodeText("TPE1"), artist) << name;

    const TestFile song(std::string(name).starts_with("AIFF") ? "song.aif" : "song.wav", file);
    TTags tags;
    tags.LoadFromFile(song.Name());
    tags.SetTag(u"TITLE", u"New title");
    // Saving now would replace the tag with the part that was read and lose the rest.
    EXPECT_EQ(tags.SaveToFile(song.Name(), ttAutomatic), Result::Corrupt) << name;
    EXPECT_TRUE(song.Content() == file) << name;
    EXPECT_EQ(RemoveTagFromFile(song.Name(), ttID3v2), Result::Ok) << name;
    EXPECT_EQ(song.Content(), removed) << name;
  }
}

// A writer that let the last chunk grow and left the form's size as it was: the chunk is read whole, and a save
// makes the size right.
TEST(ID3v2Containers, TakeInALastChunkThatOutgrewTheForm) {
  const Bytes tag = Tag(3, 0, Frame3("TIT2", Hex("00 'O' 00")) + Frame3("TPE1", Hex("00 'Artist' 00")));
  // The form's size ends 20 bytes into the tag's chunk, which is the last one.
  const auto endingInside = [&](Bytes form, ChunkDialect dialect) {
    // The form's size does not count its own header, so that is taken off. In the WAVE the chunk
    // starts at 122, and 122 + 20 - 8 gives 134 in place of 164.
    const int64_t chunk = std::ssize(form) - std::ssize(BuildChunk(dialect, "ID3 ", tag));
    return Patched(std::move(form), 4, ChunkSizeField(dialect, chunk + 20 - ChunkHeaderSize(dialect)));
  };
  const struct {
    ChunkDialect dialect;
    Bytes file;
    int64_t trailer = 0;
  } cases[] = {
      {ChunkDialect::RIFF, endingInside(Wave(kData + RiffChunk("id3 ", tag)), ChunkDialect::RIFF)},
      {ChunkDialect::AIFF, endingInside(Aiff(kSound + AiffChunk("ID3 ", tag)), ChunkDialect::AIFF)},
      {ChunkDialect::AIFF, endingInside(Aiff(kSound + AiffChunk("ID3 ", tag)), ChunkDialect::AIFF) + Ascii("rest"), 4},
      {ChunkDialect::DSDIFF, endingInside(Dff(kDsd + DffChunk("ID3 ", tag)), ChunkDialect::DSDIFF)}};
  for (const auto& [dialect, file, trailer] : cases) {
    TMemoryStream stream(file);
    TID3v2Tag id3;
    ASSERT_EQ(id3.LoadFromStream(stream), ID3v2Result::Ok);
    EXPECT_TRUE(id3.Report.Complete());
    EXPECT_EQ(id3.GetUnicodeText("TPE1"), u"Artist");

    id3.SetText("TIT2", u"New");
    ASSERT_EQ(id3.SaveToStream(stream), ID3v2Result::Ok);
    // The form must end at the end of the stream, or right before the trailer, which has to stay
    // outside it and unchanged.
    EXPECT_EQ(ReadChunk(stream, dialect, 0).End(), stream.Size() - trailer);
    EXPECT_EQ(Slice(stream.Memory(), stream.Size() - trailer), Slice(file, file.size() - trailer));
    ASSERT_EQ(id3.LoadFromStream(stream), ID3v2Result::Ok);
    EXPECT_TRUE(id3.Report.Complete());
    EXPECT_EQ(id3.GetUnicodeText("TIT2"), u"New");
    EXPECT_EQ(id3.GetUnicodeText("TPE1"), u"Artist");
  }
}

// DSDIFF has no such check: ffprobe does not look at a top-level ID3v2 chunk there.
TEST(ID3v2Containers, DSFIsReadByFfprobe) {
  const TestFile song("song.dsf", Dsf());
  // Taken before the save, to show below that the tag did not touch the audio.
  const std::string audio = AudioDigest(song);
  TID3v2Tag tag;
  tag.SetUnicodeText("TIT2", u"Title");
  ASSERT_EQ(tag.SaveToFile(song.Name()), ID3v2Result::Ok);
  EXPECT_EQ(ProbeTag(song, "title"), "Title");
  EXPECT_EQ(AudioDigest(song), audio);
}

}  // namespace
}  // namespace quendra
