/*
 * Tests the ID3v1 record of 128 bytes at the end of a file and the Lyrics3 block that may stand in
 * front of it. Most cases load a tag from a memory stream, save it over the same stream and
 * compare all bytes, so that a change to the audio shows as well. The cases on disk go through the
 * file functions instead, and one has ffprobe read what was written. A refused save or removal has
 * to leave the content as it was.
 */
#include <gtest/gtest.h>

#include "id3/genres.h"
#include "id3/id3v1_tag.h"
#include "support/bytes.h"
#include "support/tools.h"

namespace quendra {
namespace {

// Makes 3 + 124 + 1 = 128 bytes. A title beyond 30 characters would run into the next field, and
// one beyond 124 would make the count of zeros wrap around. Genre 255 stands for none.
Bytes Record(std::string_view title, uint8_t genre = 255) {
  return Ascii("TAG") + Ascii(title) + Bytes(124 - title.size()) + Bytes{genre};
}

TEST(ID3v1, FindsGenresByNameInAnyCaseOrByNumber) {
  // Numbers may have spaces around them, names may not: " 17 " gives 17, but "ROCK " counts as an
  // unknown name. Unknown and empty text give 12, while numbers outside 0 to 255 give no index.
  const std::pair<std::u16string_view, std::optional<uint8_t>> cases[] = {
      {u"Rock", 17}, {u"rock", 17},      {u"ROCK ", 12},     {u" 17 ", 17},        {u"255", 255},
      {u"300", {}},  {u"256", {}},       {u"-1", {}},        {u"Psychadelic", 67}, {u"psychadelic", 67},
      {u"", 12},     {u"Psybient", 191}, {u"Sea shanty", 12}};
  for (const auto& [text, index] : cases) EXPECT_EQ(GetID3v1GenreIndex(text), index) << Narrow(text);

  TMemoryStream stream(Noise(10) + Record("Title"));
  TID3v1Tag tag;
  // A genre without an index makes the save fail before it touches the stream.
  tag.Genre = u"300";
  EXPECT_EQ(tag.SaveToStream(stream), ID3v1Result::WriteFailed);
  EXPECT_EQ(stream.Memory(), Noise(10) + Record("Title"));
}

TEST(ID3v1, WritesBackTheGenreThatItRead) {
  // A byte without a name is read as its number. An empty genre goes back as 255, although
  // GetID3v1GenreIndex gives 12 for empty text.
  const std::pair<uint8_t, std::u16string_view> cases[] = {{17, u"Rock"}, {200, u"200"}, {255, u""}};
  for (const auto& [byte, name] : cases) {
    TMemoryStream stream(Noise(10) + Record("Title", byte));
    TID3v1Tag tag;
    ASSERT_EQ(tag.LoadFromStream(stream), ID3v1Result::Ok);
    EXPECT_EQ(tag.Genre, name);
    EXPECT_EQ(tag.TrackString, u"0");
    ASSERT_EQ(tag.SaveToStream(stream), ID3v1Result::Ok);
    EXPECT_EQ(stream.Memory(), Noise(10) + Record("Title", byte));
  }
}

TEST(ID3v1, ReplacesWhatItLoads) {
  // A record cut to 100 bytes still loads, with zeros for the rest; hence genre 0 in the full
  // record that replaces it. Without a record one is appended, and an old one is overwritten in
  // place.
  const struct {
    Bytes content;
    ID3v1Result loaded;
    Bytes saved;
  } cases[] = {{Ascii("TAG") + Bytes(97), ID3v1Result::Ok, Record("Title", 0)},
               {Ascii("audio"), ID3v1Result::NoTag, Ascii("audio") + Record("Title")},
               {Noise(10) + Record("Old"), ID3v1Result::Ok, Noise(10) + Record("Title")}};
  for (const auto& [content, loaded, saved] : cases) {
    TMemoryStream stream(content);
    TID3v1Tag tag;
    EXPECT_EQ(tag.LoadFromStream(stream), loaded);
    tag.Title = u"Title";
    ASSERT_EQ(tag.SaveToStream(stream), ID3v1Result::Ok);
    EXPECT_EQ(stream.Memory(), saved);
  }
}

TEST(ID3v1, IsReadByFfprobeAndRemovedWithoutATrace) {
  const TestFile song("song.mp3");
  // Version 0 keeps ffmpeg from writing an ID3v2 tag, so the file starts out without tags and can
  // be compared with the end of the test.
  RunTool(song, "ffmpeg -v error -f lavfi -i sine=d=1 -id3v2_version 0 \"$f\"");
  const Bytes plain = song.Content();
  TID3v1Tag tag;
  EXPECT_EQ(tag.LoadFromFile(song.Name()), ID3v1Result::NoTag);
  tag.Title = std::u16string(40, u'x');
  tag.Track = 7;
  ASSERT_EQ(tag.SaveToFile(song.Name(), false), ID3v1Result::Ok);
  // The title field holds 30 bytes, so ten of the 40 letters are cut off.
  EXPECT_EQ(ProbeTag(song, "title"), std::string(30, 'x'));
  EXPECT_EQ(ProbeTag(song, "track"), "7");

  // A long comment gives way to a track, and takes its place where there is none.
  tag.Comment = std::u16string(29, u'c');
  ASSERT_EQ(tag.SaveToFile(song.Name(), false), ID3v1Result::Ok);
  ASSERT_EQ(tag.LoadFromFile(song.Name()), ID3v1Result::Ok);
  EXPECT_EQ(tag.Track, 7);
  // With a track, the last two of the 30 comment bytes are a zero and the track number, which
  // leaves 28 for the text.
  EXPECT_EQ(tag.Comment, std::u16string(28, u'c'));
  EXPECT_EQ(ProbeTag(song, "comment"), std::string(28, 'c'));
  tag.Comment = std::u16string(29, u'c');
  tag.Track = 0;
  ASSERT_EQ(tag.SaveToFile(song.Name(), false), ID3v1Result::Ok);
  ASSERT_EQ(tag.LoadFromFile(song.Name()), ID3v1Result::Ok);
  // The 29th comment byte is now a letter and not zero, so no track is read from the 30th.
  EXPECT_FALSE(tag.Revision1);
  EXPECT_EQ(tag.Comment, std::u16string(29, u'c'));

  EXPECT_EQ(RemoveID3v1TagFromFile(song.Name()), ID3v1Result::Ok);
  EXPECT_EQ(RemoveID3v1TagFromFile(song.Name()), ID3v1Result::NoTag);
  EXPECT_EQ(song.Content(), plain);
  EXPECT_EQ(tag.LoadFromFile(u"missing.mp3"), ID3v1Result::CannotOpen);
}

TEST(Lyrics3, ExtendsTheTitleAndIsWrittenAsItIsRead) {
  // The six digits count from LYRICSBEGIN up to themselves: 11 + 11 + 17 + 10 = 49. LyricsSize()
  // also counts the digits and the end mark, 64 bytes in all. E0 is "à" in Latin-1.
  const Bytes block = Hex("'LYRICSBEGIN' 'IND00003111' 'ETT00009Short end' 'LYR00002l' E0 '000049LYRICS200'");
  const TestFile song("song.mp3", Noise(9) + block + Record(" Short "));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromFile(song.Name()), ID3v1Result::Ok);
  EXPECT_EQ(tag.Title, u"Short end");
  EXPECT_EQ(tag.Lyrics(), u"là");
  EXPECT_EQ(tag.LyricsSize(), block.size());
  ASSERT_EQ(tag.SaveToFile(song.Name(), true), ID3v1Result::Ok);
  EXPECT_EQ(song.Content(), Noise(9) + block + Record("Short end"));

  // A field's length has five digits, so 99999 is the most that it can state.
  tag.SetLyrics(std::u16string(100000, u'x'));
  EXPECT_EQ(tag.SaveToFile(song.Name(), true), ID3v1Result::WriteFailed);
  EXPECT_EQ(song.Content(), Noise(9) + block + Record("Short end"));

  // Here the block ends the stream with no record behind it. It is still found and replaced by the
  // smallest one, with 11 + 11 = 22 bytes to count.
  TMemoryStream stream(Noise(9) + block);
  EXPECT_EQ(TID3v1Tag().LyricsTagSaveToStream(stream), ID3v1Result::Ok);
  EXPECT_EQ(stream.Memory(), Noise(9) + Ascii("LYRICSBEGININD00003000000022LYRICS200"));
}

TEST(Lyrics3, GoesWithTheTagOnlyWhenItIsWhole) {
  // An empty `left` means that the removal must fail and change nothing. A size of 999999 reaches
  // beyond the start, so those bytes count as audio and only the record goes. A size that is no
  // number stops both loading and removal.
  const struct {
    std::string_view before, left;
    ID3v1Result loaded;
  } cases[] = {{"audioLYRICSBEGINLYR00001x000020LYRICS200", "audio", ID3v1Result::Ok},
               {"audio999999LYRICS200", "audio999999LYRICS200", ID3v1Result::Ok},
               {"audio00x020LYRICS200", "", ID3v1Result::ReadFailed}};
  for (const auto& [before, left, loaded] : cases) {
    const Bytes content = Ascii(before) + Record("Title");
    TMemoryStream stream(content);
    EXPECT_EQ(TID3v1Tag().LoadFromStream(stream), loaded);
    EXPECT_EQ(RemoveID3v1TagFromStream(stream) == ID3v1Result::Ok, !left.empty());
    EXPECT_EQ(stream.Memory(), left.empty() ? content : Ascii(left));
  }
}

}  // namespace
}  // namespace quendra
