/*
 * Checks how the values of an MP4 tag are stored, read back and turned into text, without touching
 * a file. Tags are filled by setters or with raw payloads, then compared with bytes spelled out in
 * hex or with what the getters return. A tag has two stores, the items in Atoms and the attributes
 * in Xtras. The first tests take the items, the next ones the attributes, and the last ones how
 * SetCommon and GetCommon divide a field between both.
 */
#include <gtest/gtest.h>

#include "mp4/atom_builders.h"
#include "platform/user_locale.h"
#include "support/files.h"

namespace quendra {
namespace {

constexpr std::u16string_view kMean = u"com.apple.iTunes";

Bytes Written(const TMP4Tag& tag) {
  ByteWriter out;
  for (const TMP4Atom& atom : tag.Atoms) atom.Write(out);
  return out.Finish();
}

void Store(TMP4Tag& tag, TAtomName id, uint32_t type, const Bytes& payload) {
  TMP4AtomData& data = tag.AddAtom(id).AddData();
  data.DataType = type;
  data.Data = payload;
}

TEST(MP4Item, ReadsIntegersByTypeAndLength) {
  // The length decides as much as the type. Four bytes are read big-endian, so 00000100 is 256,
  // but GetInteger32 takes three or six bytes from the front with the lowest byte first: 010203
  // gives 0x030201, and 000100000002 gives 0x0100 while its text is the full 4294967298.
  const struct {
    uint32_t type;
    std::string_view payload;
    std::u16string_view text;
    uint32_t as32;
  } cases[] = {{0, "00000100", u"256", 256},
               {21, "FF", u"255", 255},
               {0, "010203", u"", 0x030201},
               {0, "000100000002", u"4294967298", 0x0100},
               {21, "FFFFFFFFFFFFFFFF", u"18446744073709551615", 0xFFFFFFFF},
               {13, "00000100", u"0", 0},
               {13, "0000000000000001", u"", 0},
               {1, "'1234'", u"1234", 0}};
  for (const auto& [type, payload, text, as32] : cases) {
    TMP4Tag tag;
    Store(tag, "test", type, Hex(payload));
    EXPECT_EQ(tag.GetText(u"test"), text) << payload;
    EXPECT_EQ(tag.GetInteger32("test"), as32) << payload;
  }
}

TEST(MP4Item, WritesEachKindOfValue) {
  TMP4Tag tag;
  tag.SetCommon(u"ARTISTS", kMean, u"x");
  tag.SetTrack(5, 12);
  tag.SetDisc(1, 2);
  tag.SetGenre(u"Not listed");
  tag.SetGenre(u"rock");
  EXPECT_TRUE(tag.SetMediaType(u"Movie"));
  EXPECT_FALSE(tag.SetMediaType(u"music"));
  tag.SetPurchaseCountry(u"Germany");
  tag.SetInteger48("wide", 0xFFFF123456789ABC);
  tag.SetBool("cpil", true);
  tag.SetList("TIPL", {u"a=b=c"});
  tag.SetMultipleValuesCommaSeparated(u"\u00A9nam", {u"x", u"y"});
  // The text genre is gone once "rock" has a code, and the refused "music" leaves the 9 of "Movie"
  // in place. The track takes eight bytes but the disc six, the 48-bit value loses its upper FFFF,
  // and the list entry is split at its first equals sign.
  EXPECT_EQ(Written(tag), Atom("----", FullAtom("mean", Ascii("com.apple.iTunes")) +
                                           FullAtom("name", Ascii("ARTISTS")) + Value(1, Ascii("x"))) +
                              Atom("trkn", Value(0, Hex("0000 0005 000C 0000"))) +
                              Atom("disk", Value(0, Hex("0000 0001 0002"))) + Atom("gnre", Value(0, Hex("0012"))) +
                              Atom("stik", Value(0, Hex("0009"))) + Atom("sfID", Value(0, Hex("00023053"))) +
                              Atom("wide", Value(0, Hex("123456789ABC"))) + Atom("cpil", Value(0, Hex("01"))) +
                              Atom("TIPL", Value(1, Ascii("a\r\nb=c\r\n"))) + Title("x, y"));
  // The calculated size has eight bytes on top of the items, as much as one plain atom header.
  EXPECT_EQ(tag.CalculateSize(), 8 + std::ssize(Written(tag)));
  EXPECT_EQ(std::tuple(tag.GetTrack(), tag.GetTotalTracks(), tag.GetDisc(), tag.GetTotalDiscs()),
            std::tuple(5, 12, 1, 2));
  EXPECT_EQ(tag.GetList("TIPL"), StringList{u"a=b=c"});
}

TEST(MP4Item, NamesCodedValues) {
  const struct {
    TAtomName id;
    std::string_view payload;
    std::u16string (TMP4Tag::*get)() const;
    std::u16string_view text;
  } cases[] = {{"gnre", "00C0", &TMP4Tag::GetGenre, u"Psybient"},
               {"gnre", "00C1", &TMP4Tag::GetGenre, u"Text"},
               {"gnre", "0000", &TMP4Tag::GetGenre, u"Text"},
               {"stik", "01", &TMP4Tag::GetMediaType, u"Music"},
               {"stik", "0000", &TMP4Tag::GetMediaType, u"Movie"},
               {"stik", "03", &TMP4Tag::GetMediaType, u""},
               {"sfID", "00023066", &TMP4Tag::GetPurchaseCountry, u"Japan"},
               {"sfID", "00023067", &TMP4Tag::GetPurchaseCountry, u"143463"},
               {"sfID", "00", &TMP4Tag::GetPurchaseCountry, u""}};
  for (const auto& [id, payload, get, text] : cases) {
    TMP4Tag tag;
    // Gives the genre a text to fall back on: codes 00C1 and 0000 name no genre, so the text must
    // show through, while 00C0 has to win over it.
    tag.SetGenre(u"Text");
    Store(tag, id, 21, Hex(payload));
    EXPECT_EQ((tag.*get)(), text) << payload;
  }

  // A text that is neither a country nor a store's number changes nothing.
  const std::pair<std::u16string_view, std::optional<uint64_t>> stores[] = {
      {u" 7 ", 7},    {u"$1F", 31}, {u"0x10", 16},       {u"2147483647", 2147483647},
      {u"japan", {}}, {u"-1", {}},  {u"3000000000", {}}, {u"Mexico", {}}};
  for (const auto& [text, number] : stores) {
    TMP4Tag tag;
    EXPECT_EQ(tag.SetPurchaseCountry(text), number.has_value()) << Narrow(text);
    EXPECT_EQ(tag.GetInteger("sfID"), number) << Narrow(text);
  }
  const std::pair<std::u16string_view, std::optional<uint64_t>> kinds[] = {
      {u"Audiobook", 2}, {u" 10 ", 10}, {u"0", 0}, {u"audiobook", {}}, {u"5", {}}, {u"Podcast", {}}, {u"", {}}};
  for (const auto& [text, number] : kinds) {
    TMP4Tag tag;
    EXPECT_EQ(tag.SetMediaType(text), number.has_value()) << Narrow(text);
    EXPECT_EQ(tag.GetInteger("stik"), number) << Narrow(text);
  }
}

TEST(MP4Item, DeletesOnlyTheFirstOfItsKind) {
  TMP4Tag tag;
  tag.SetMultipleValuesMultipleAtoms("desc", {u"a", u"", u"c"});
  // An empty text removes one atom, the first. The empty second one must survive, so the list
  // afterwards is "" and "c".
  tag.SetText("desc", u"");
  tag.SetTrack(1, 0);
  tag.SetTrack(0, 0);
  EXPECT_EQ(tag.Count(), 2);
  EXPECT_EQ(tag.GetMultipleValuesMultipleAtoms("desc"), (StringList{u"", u"c"}));

  TMP4Atom& covers = tag.AddAtom("covr");
  covers.AddData();
  // This reference is used after its neighbour is deleted, so values must keep their address when
  // the list shrinks, while Index() moves from 1 to 0.
  const TMP4AtomData& second = covers.AddData();
  EXPECT_TRUE(covers.Datas[0].Delete());
  EXPECT_EQ(second.Index(), 0);
  EXPECT_EQ(tag.CoverArtCount(), 1);
}

TEST(MP4Xtra, ShowsValuesByType) {
  // Integers of two bytes are unsigned and those of eight are signed. The first three fields of a
  // GUID are little-endian, so 3026B275 becomes 75B22630. A zero at the end of a text is kept,
  // hence the explicit length of 2.
  const struct {
    uint16_t type;
    std::string_view data;
    std::u16string_view text;
  } cases[] = {{8, "6100 0000", {u"a\0", 2}},
               {19, "FFFF", u"65535"},
               {19, "FFFFFFFFFFFFFFFF", u"-1"},
               {19, "010203", u""},
               {72, "3026B275 8E66 CF11 A6D900AA0062CE6C", u"{75B22630-668E-11CF-A6D9-00AA0062CE6C}"},
               {65, "010203", u"3 bytes"}};
  TMP4Tag tag;
  TMP4Xtra& xtra = tag.AddXtra(u"Name");
  for (const auto& [type, data, text] : cases) {
    xtra.PropType = type;
    xtra.Data = Hex(data);
    EXPECT_EQ(tag.GetTextXtra(u"NAME"), text) << data;
  }
  xtra.PropType = kXtraDateTimeType;
  xtra.Data = Bytes(8, 0xFF);
  EXPECT_NE(xtra.GetAsText(), u"");
}

TEST(MP4Xtra, WritesOnlyAttributesThatHaveAValue) {
  TMP4Tag tag;
  tag.AddXtra(u"Empty").SetAsText(u"");
  tag.SetIntegerXtra(u"", 5);
  EXPECT_EQ(tag.CreateXtraAtomStream(), Bytes());
  EXPECT_TRUE(tag.SetTextXtra(u"WM/Mood", u"calm"));
  // The entry has 4 + 4 + 7 + 4 + 14 = 33 (0x21) bytes. The value's own size of 14 covers its size
  // field, the type and four UTF-16 units without a terminator.
  EXPECT_EQ(tag.CreateXtraAtomStream(),
            Atom("Xtra", Hex("00000021 00000007 'WM/Mood' 00000001 0000000E 0008 6300 6100 6C00 6D00")));
}

TEST(MP4Xtra, ConvertsFileTimesExactly) {
  using namespace std::chrono;
  TMP4Tag tag;
  for (sys_days day = 2023y / 12 / 1; day < 2025y / 1 / 1; day += days(1)) {
    const sys_seconds noon = day + 12h;
    // File times count 100 ns steps from 1601, which lies 11,644,473,600 seconds before 1970; the
    // last term is the 250 ms. Thirteen months of days take in a leap day and any clock changes of
    // the local zone.
    const int64_t fileTime = (noon.time_since_epoch().count() + 11'644'473'600) * 10'000'000 + 2'500'000;
    const TDateTime local = ToDateTime(ToLocalTime(noon) + 250ms);
    ASSERT_TRUE(tag.SetFileTimeXtra(u"Time", local));
    ASSERT_EQ(tag.GetIntegerXtra(u"Time"), fileTime);
    ASSERT_EQ(tag.GetFileTimeXtra(u"Time"), local);
  }
  // Day -200,000 falls in the 14th century, before file times begin, so it is refused. A zero is
  // accepted and removes the attribute.
  EXPECT_FALSE(tag.SetFileTimeXtra(u"Too early", -200'000));
  EXPECT_TRUE(tag.SetFileTimeXtra(u"Time", 0));
  EXPECT_TRUE(tag.Xtras.IsEmpty());
}

TEST(MP4Common, RescalesTheRating) {
  // Ratings of 0 to 255 are stored as 0 to 99, rounded down both ways: 128 * 99 / 255 gives 49,
  // and 49 * 255 / 99 gives 126. What precedes the equals sign is ignored, and -9 gets no
  // attribute but still reads back.
  const struct {
    std::u16string_view given;
    std::optional<int64_t> stored;
    std::u16string_view shown;
  } cases[] = {{u"255", 99, u"255"}, {u"me=128", 49, u"126"}, {u"", 0, u"0"}, {u"-9", std::nullopt, u"-9"}};
  for (const auto& [given, stored, shown] : cases) {
    TMP4Tag tag;
    tag.SetCommon(u"rating", kMean, given);
    EXPECT_EQ(tag.GetIntegerXtra(u"WM/SharedUserRating"), stored);
    EXPECT_EQ(tag.GetCommon(u"RATING", kMean), shown);
  }
}

TEST(MP4Common, FollowsTheOptions) {
  const struct {
    TMP4XtraUsageConversion usage;
    std::u16string_view read, item, attribute;
  } cases[] = {{mp4eucNone, u"item", u"new", u"xtra"},
               {mp4eucParse, u"xtra", u"new", u"xtra"},
               {mp4eucWrite, u"item", u"new", u"new"},
               {mp4eucParseAndWrite, u"xtra", u"new", u"new"},
               {mp4eucWriteJustXtra, u"item", u"item", u"new"}};
  for (const auto& [usage, read, item, attribute] : cases) {
    TMP4Tag tag;
    tag.SetCommon(u"KEY", kMean, u"item");
    // Overwrites the attribute alone, so that the two stores differ and the value read tells which
    // one was asked.
    tag.SetTextXtra(u"WM/InitialKey", u"xtra");
    tag.XtraUsageConversion = usage;
    EXPECT_EQ(tag.GetCommon(u"key", kMean), read);
    tag.SetCommon(u"key", kMean, u"new");
    EXPECT_EQ(tag.GetTextXtra(u"WM/InitialKey"), attribute);
    tag.XtraPriority = mp4epCommonHasPriority;
    EXPECT_EQ(tag.GetCommon(u"key", kMean), item);
  }
  EXPECT_THROW(TMP4Tag().SetCommon(u"WMContentID", kMean, u"no GUID"), std::invalid_argument);
}

}  // namespace
}  // namespace quendra
