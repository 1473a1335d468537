/*
 * Exercises the frame accessors of an ID3v2 tag held in memory: text, lists, comments, links,
 * pictures, counters, dates and the validity check. A fixture appends frames whose bodies are
 * spelled in hex, with quoted ASCII in between, and the tests either decode such a body or let a
 * setter write one and compare its bytes. Frames are addressed by index, so the order in which a
 * test adds them matters. The genre test at the end needs no tag and calls the decoder directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "builders.h"
#include "platform/user_locale.h"

namespace quendra {
namespace {

// Three characters without a terminator, just as the body stores them: the comment case below
// expects 'eng' straight behind the encoding byte.
constexpr TLanguageID kEnglish = {'e', 'n', 'g'};

// GoogleTest builds a new fixture for each test, so every test starts with an empty tag and its
// first added frame has index 0.
class ID3v2Frames : public testing::Test {
 protected:
  // The index of a new frame.
  int Add(std::string_view hex, TFrameID id = "TEST") {
    // The ID matters only to the tests that look a frame up by it or check it; the others reach
    // the frame through the returned index and can use the default.
    const int index = tag.AddFrame(id);
    tag.Frames[index].SetBody(Hex(hex));
    return index;
  }

  TID3v2Tag tag;
};

TEST_F(ID3v2Frames, ReadsTextInEveryEncoding) {
  // A terminator between two values reads as a line break, and those at the end vanish. UTF-16
  // without a byte order mark is read as little-endian: "4100 0001" gives U+0041 and U+0100. The
  // unknown encoding 05 falls back to one byte per character. Trimming takes blanks from the two
  // ends of the whole text only, so those around the inner break stay.
  const std::pair<const char*, std::u16string_view> cases[] = {{"01 FFFE 4100 0000 4200 0000", u"A\r\nB"},
                                                               {"01 FEFF 0041 0000 0042", u"A\r\nB"},
                                                               {"01 4100 0001 0000", u"A\u0100"},
                                                               {"02 0041", u"A"},
                                                               {"00 E9 00 00", u"é"},
                                                               {"03 C3A9 00", u"é"},
                                                               {"05 'AB' 00", u"AB"},
                                                               {"00 ' a ' 00 ' b '", u"a \r\n b"},
                                                               {"", u""}};
  for (const auto& [body, text] : cases) EXPECT_EQ(tag.GetUnicodeText(Add(body)), text) << body;
  // The count is one past the last valid index; a getter answers that with empty text instead of
  // reading outside the list.
  EXPECT_EQ(tag.GetUnicodeText(tag.FrameCount()), u"");
}

TEST_F(ID3v2Frames, SplitsValuesAtLinesOrAtTerminators) {
  const int index = Add("00 'D' 00 ' a' 0A 'b' 00 00 'c ' 00 ' ' 00 00");
  // The first value, "D", is the description. This getter breaks values at line feeds as well as
  // at terminators, so "a\nb" becomes two; the empty value in the middle stays, while the blank
  // one at the end is trimmed to nothing and dropped.
  EXPECT_EQ(tag.GetUnicodeUserDefinedTextInformationMultiple(index).Values, (StringList{u"a", u"b", u"", u"c"}));
  EXPECT_EQ(tag.GetUnicodeUserDefinedTextInformationValues(index).Values, (StringList{u"a\nb", u"", u"c"}));
  // Without trimming, the blank value at the end counts as a value, and only the surplus
  // terminator behind it is dropped. This getter knows no description, so "D" is simply the first
  // value.
  tag.TrimText = false;
  EXPECT_EQ(tag.GetUnicodeTextValues(index), (StringList{u"D", u" a\nb", u"", u"c ", u" "}));
  // A list frame is read in pairs. With three values the last pair lacks its second half, which
  // reads as empty.
  EXPECT_EQ(tag.GetUnicodeListFrame(Add("00 'a' 00 'b' 00 'c' 00")), (StringList{u"a=b", u"c="}));
}

TEST_F(ID3v2Frames, WritesExactBodies) {
  // The whole part counts days, and 43634 is 2019-06-18. The fraction is the time: 9 * 60 + 5 =
  // 545 of the 1440 minutes of a day, which is 09:05.
  const TDateTime time = 43634 + (9 * 60 + 5) / 1440.0;
  // The setters are kept as functions because they must run later, one after the other, on the
  // same frame 0. Each has to replace the whole body that the one before it left.
  const std::pair<std::function<bool()>, const char*> cases[] = {
      {[&] { return tag.SetUnicodeText(0, u""); }, "01 FFFE 0000"},
      {[&] {
         // The list carries one byte order mark, in front of the first value, and a terminator
         // behind each value.
         return tag.SetUnicodeTextMultiple(0, {u"1", u"2"});
       },
       "01 FFFE 3100 0000 3200 0000"},
      {[&] { return tag.SetUTF8Text(0, u"é"); }, "03 C3A9 00"},
      {[&] {
         return tag.SetUnicodeListFrame(0, {u"a=b", u"c"});
       },
       "01 FFFE 6100 0000 6200 0000 0000 0000"},
      {[&] { return tag.SetUnicodeComment(0, u"x", kEnglish, u"d"); }, "01 'eng' FFFE 6400 0000 FFFE 7800 0000"},
      {[&] { return tag.SetContent(0, u"€", StringToLanguageID(u"de"), u"d"); }, "00 'de d' 00 80 00"},
      {[&] { return tag.SetUnicodeTXXX(0, u"D", u"1"); }, "01 FFFE 4400 0000 FFFE 3100 0000"},
      {[&] { return tag.SetUserDefinedURLLink(0, u"u", u"d"); }, "00 'd' 00 'u'"},
      {[&] { return tag.SetUnicodeUserDefinedURLLink(0, u"u", u""); }, "01 FFFE 0000 'u'"},
      {[&] { return tag.SetUnicodeCoverPictureFromStream(0, u"", Hex("89"), u"m", 259); }, "01 'm' 00 03 FFFE 0000 89"},
      {[&] { return tag.SetPopularimeter(0, u"", 196, 0); }, "00 C4"},
      {[&] { return tag.SetTime(0, time); }, "00 '2019-06-18T09:05:00' 00"},
      {[&] { return tag.SetOWNE(0, u"EUR9", time, u"s"); }, "01 'EUR9' 00 '20190618' FFFE 7300"},
      {[&] { return tag.SetGEOB(0, u"m", u"a", u"", Hex("01")); }, "01 'm' 00 FFFE 6100 0000 FFFE 0000 01"},
      {[&] { return tag.SetUSER(0, kEnglish, u"x"); }, "01 'eng' FFFE 7800"},
      {[&] { return tag.SetAENC(0, u"o", 258, 1, Hex("09")); }, "'o' 00 0102 0001 09"},
      {[&] { return tag.SetAlbumColors(0, 0xFF0000, 0xFF); }, "0000FF00 FF000000"},
      {[&] { return tag.SetTLEN(0, -215); }, "00 '-215'"}};
  // The tag has no frame yet, so index 0 is out of range and the setter reports that instead of
  // adding a frame.
  EXPECT_FALSE(cases[0].first());
  Add("");
  for (const auto& [set, body] : cases) {
    EXPECT_TRUE(set());
    EXPECT_EQ(tag.GetBytes(0), Hex(body)) << body;
  }
}

TEST_F(ID3v2Frames, FindsFramesByTheirQualifier) {
  // The second round differs from the first only in case, which tells lookups that ignore case
  // from those that do not.
  for (const auto* key : {u"x", u"X"}) {
    tag.SetUnicodeCommentByDescription(key, kEnglish, key);
    tag.SetUnicodeTXXXByDescription(key, key);
    tag.SetUFIDByOwnerIdentifier(key, key);
    tag.SetUnicodeUserDefinedURLLinkByDescription(key, key);
    tag.SetPopularimeterByEmail(key, key[0], 5);
  }
  // The first round adds five frames. In the second the comment, the TXXX and the UFID frame are
  // found again and overwritten, while the URL link and the popularimeter are matched by exact
  // case and get new frames: 5 + 2 = 7.
  EXPECT_EQ(tag.FrameCount(), 7);
  EXPECT_EQ(tag.FindUnicodeCommentByDescription(u"x").Value.Text, u"X");
  EXPECT_EQ(tag.FindTXXXByDescription(u"x").Value, u"X");
  EXPECT_EQ(tag.FindUFIDByOwnerIdentifier(u"x").Value, u"X");
  EXPECT_EQ(tag.FindUnicodeUserDefinedURLLinkByDescription(u"x").Value, u"x");
  EXPECT_EQ(tag.FindPopularimeter(u"x").Value.Rating, 'x');
  EXPECT_EQ(tag.FindCustomFrame(u"TXXX", u"x"), -1);
}

TEST_F(ID3v2Frames, ReadsPicturesInPlace) {
  const int index = Add("01 'm' 00 03 FEFF 0041 0000 8950");
  const ID3v2PictureView view = tag.GetCoverPictureInfoPointer(index).value();
  // The view points into the frame's own bytes. Encoding, "m", terminator and picture type take
  // bytes 0 to 3 and the byte order mark 4 and 5, so the description starts at 6. Such a view
  // holds only while the frame's stream is left alone.
  EXPECT_EQ(view.Description.data(), &tag.Frames[index].Stream[6]);
  EXPECT_TRUE(view.DescriptionTerminated);
  EXPECT_EQ(tag.GetUnicodeCoverPictureInfo(index)->Description, u"A");
  // The source is a view into the very frame that is overwritten, so the setter must not destroy
  // the old body before it has taken the picture from it.
  tag.SetUnicodeCoverPictureFromStream(index, u"", view.Data, u"", 0);
  EXPECT_EQ(tag.GetUnicodeCoverPictureStream(index)->Data, Hex("8950"));
  // A UTF-16 terminator takes two bytes; the single zero at the end of this body does not count as
  // one.
  EXPECT_FALSE(tag.GetCoverPictureInfoPointer(Add("01 00 03 FFFE 4100 00"))->DescriptionTerminated);
}

TEST_F(ID3v2Frames, ReadsNumbersAndDates) {
  // A counter may have any number of bytes, most significant first. Nine bytes exceed 64 bits, and
  // such a count reads as the largest value instead of wrapping round to 0.
  EXPECT_EQ(tag.GetPlayCount(Add("01 00 00 01 00")), 0x100000100);
  EXPECT_EQ(tag.GetPlayCount(Add("00 FF FF FF FF FF FF FF FF")), UINT64_MAX);
  EXPECT_EQ(tag.GetPlayCount(Add("01 00 00 00 00 00 00 00 00")), UINT64_MAX);
  EXPECT_EQ(tag.GetSEFC(Add("01 3100 3200")), 12);
  // One byte is half a UTF-16 unit, so there is no digit to read, and -1 stands for no number.
  EXPECT_EQ(tag.GetSEFC(Add("02 31")), -1);
  // The value is built with the user's decimal separator, so the test holds in any locale; the
  // leading tilde is skipped.
  tag.SetSEBR(u"SEBR", std::u16string(u"~128") + DecimalSeparator() + u"5");
  EXPECT_EQ(tag.GetSEBR(u"SEBR"), 128.5);
  EXPECT_EQ(tag.GetTime(u"TDRC"), 0);
  // A part that is out of range falls back to its lowest value and the rest is kept: day 30 of
  // February becomes 1, hour 25 becomes 0, minute 07 stays, and the missing seconds are 0.
  EXPECT_EQ(DateTimeToID3v2Timestamp(tag.GetTime(Add("00 '2019-02-30T25:07'"))), u"2019-02-01T00:07:00");
  EXPECT_TRUE(DateStringToDate(u"2019AB01").Invalid);
  EXPECT_EQ(tag.GetOWNE(Add("00 'p' 00 '20190618' 's'"))->Date, 43634);

  // This overwrites frame 0, which held the first counter above. The cache is stored compressed,
  // and the getter must give back both the channel count and the bytes.
  ASSERT_TRUE(tag.SetSampleCache(0, Hex("010203"), 6));
  EXPECT_TRUE(tag.Frames[0].Compressed);
  EXPECT_EQ(tag.GetSampleCache(0, false)->Channels, 6);
  EXPECT_EQ(tag.GetSampleCache(0, false)->Cache, Hex("010203"));
}

TEST_F(ID3v2Frames, TellsWhatIsWrongWithAFrame) {
  // The result is a set of bits, one for each kind of error, so several findings can be reported
  // together, as the next line shows for a lower-case ID with an empty body.
  EXPECT_EQ(tag.CheckValidFrame(Add("04", "TXXX")), 1 << id3v2feInvalidTextEncoding);
  EXPECT_EQ(tag.CheckValidFrame(Add("", "tit2")), 1 << id3v2feInvalidFrameID | 1 << id3v2feNoContent);
  const int index = Add("00");
  tag.Frames[index].Flags = 0x0001;
  EXPECT_EQ(tag.CheckValidFrame(index), 1 << id3v2feInvalidFlags);
  // The same flag bit is undefined in ID3v2.3 but announces a data length in ID3v2.4, so the
  // verdict depends on the tag's version.
  tag.MajorVersion = 4;
  EXPECT_EQ(tag.CheckValidFrame(index), 0);
}

TEST(ID3v2Genre, ResolvesReferences) {
  // References in brackets are resolved from left to right and joined with blanks. An empty "()"
  // gives nothing, "((" stands for one literal bracket, a number that no byte can hold stays as
  // text, 255 means no genre, and a bracket that is not closed is plain text. Behind "(17)" the
  // text "Rock" is not repeated.
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {{u"(17)(6)Grunge", u"Rock Grunge Grunge"},
                                                                       {u"(17)Rock", u"Rock"},
                                                                       {u"(RX)()(CR)", u"Remix Cover"},
                                                                       {u"((Live)", u"(Live)"},
                                                                       {u"(300)", u"(300)"},
                                                                       {u"(255)", u""},
                                                                       {u"(4)(17", u"Disco (17"}};
  for (const auto& [stored, shown] : cases) EXPECT_EQ(DecodeID3v2Genre(stored), shown);
}

}  // namespace
}  // namespace quendra
