/*
 * Checks the text helpers at the edges of their rules: case folding, decoding, line breaks, number
 * fields, byte sizes, name and value pairs, and GUIDs.
 */
#include "streams/text.h"

#include <gtest/gtest.h>

#include "streams/guid.h"
#include "streams/name_value.h"
#include "support/bytes.h"

namespace quendra {
namespace {

TEST(Text, FoldsASCIILettersOnly) {
  EXPECT_TRUE(SameText(u"Artist", u"ARTIST"));
  EXPECT_FALSE(SameText(u"é", u"É"));
  // These two differ by 0x20 just as A and a do, so folding by that bit alone would confuse them.
  EXPECT_FALSE(SameText(u"[", u"{"));
  EXPECT_EQ(LowerCase(u"AÉ["), u"aÉ[");
}

TEST(Text, DecodesWhatTheBytesAllow) {
  EXPECT_EQ(FromUTF8OrANSI(Hex("C3 A9")), u"é");
  // E9 opens a three-byte sequence that is cut short, so the bytes are read as ANSI instead, é€ in
  // code page 1252.
  EXPECT_EQ(FromUTF8OrANSI(Hex("E9 80")), u"é€");
  // The odd last byte makes no code unit and is dropped.
  EXPECT_EQ(FromUTF16(Hex("04 16 00"), std::endian::big), u"Ж");
  EXPECT_EQ(FromUTF16(ToUTF16LE(u"Ж🎵")), u"Ж🎵");
}

TEST(Text, SplitsLinesAtEveryKindOfBreak) {
  // CR LF counts as one break, an empty line in the middle is kept, and the final break adds no
  // line.
  EXPECT_EQ(SplitLines(u"a\r\nb\rc\n\nd\r\n"), (StringList{u"a", u"b", u"c", u"", u"d"}));
  EXPECT_EQ(JoinLines({u"", u"b"}), u"\r\nb\r\n");
  EXPECT_EQ(Trim(u"\x05 a b\r\n"), u"a b");
}

TEST(Text, ParsesWholeNumbersOnly) {
  EXPECT_EQ(ParseInteger(u" -12"), -12);
  EXPECT_EQ(ParseInteger(u"\t12 "), 12);
  // The same digits without the sign do not fit in int64_t, so parsing them first and negating
  // afterwards would overflow.
  EXPECT_EQ(ParseInt64(u"-9223372036854775808"), INT64_MIN);
  for (const auto* text : {u"", u"-", u"3/12", u"1 2", u"1A", u"2147483648", u"99999999999999999999"})
    EXPECT_FALSE(ParseInteger(text));
}

TEST(Text, GivesAFieldTheNumberOnlyWhenItFits) {
  const struct {
    std::u16string_view text;
    // An empty optional means a number that does not fit; text that is no number gives 0.
    std::optional<uint64_t> unsigned64;
    std::optional<int16_t> signed16;
  } cases[] = {{u" +18446744073709551615", UINT64_MAX, std::nullopt},
               {u"18446744073709551616", std::nullopt, std::nullopt},
               {u"-1", std::nullopt, -1},
               {u"-0", 0, 0},
               {u"-32769", std::nullopt, std::nullopt},
               {u" 120 ", 120, 120},
               {u"1 2", 0, 0},
               {u"x", 0, 0},
               {u"", 0, 0}};
  for (const auto& [text, unsigned64, signed16] : cases) {
    EXPECT_EQ(FieldNumber<uint64_t>(text), unsigned64) << text.size();
    EXPECT_EQ(FieldNumber<int16_t>(text), signed16) << text.size();
  }
}

TEST(Text, ShowsByteSizesWithFourSignificantDigits) {
  // Four digits are kept and two decimals shown: 126413 / 1024 is about 123.45, which becomes
  // 123.5 and is shown as 123.50.
  const std::pair<uint64_t, std::u16string_view> cases[] = {
      {1023, u"1023 Byte"},     {1536, u"1.50 KB"},    {12646, u"12.35 KB"},     {126413, u"123.50 KB"},
      {1048000, u"1023.00 KB"}, {1 << 20, u"1.00 MB"}, {UINT64_MAX, u"16.00 EB"}};
  for (const auto& [size, text] : cases) EXPECT_EQ(ByteSizeText(size), text);
}

TEST(NameValue, StoresPairsAsLines) {
  // The split is at the first equals sign, so the value is b=c. An entry without one gives two
  // empty lines.
  EXPECT_EQ(ToPairLines({u"a=b=c", u"d"}), u"a\r\nb=c\r\n\r\n\r\n");
  // A lone CR is dropped from the value, and a last name without a value gets an empty one.
  EXPECT_EQ(FromPairLines(Ascii("a\r\nb\rc\r\nd")), (StringList{u"a=bc", u"d="}));
}

TEST(Guid, HasOneTextForm) {
  const Guid guid = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C);
  // The first three groups are stored low byte first, the last eight bytes in reading order.
  EXPECT_EQ(ToBytes(guid), Hex("3026B275 8E66 CF11 A6D9 00AA0062CE6C"));
  EXPECT_EQ(GuidToText(guid), u"{75B22630-668E-11CF-A6D9-00AA0062CE6C}");
  EXPECT_EQ(ParseGuid(u"{75b22630-668e-11cf-a6d9-00aa0062ce6c}"), guid);
  EXPECT_FALSE(ParseGuid(u"{75B22630-668E-11CF-A6D9-00AA0062CE6X}"));
}

}  // namespace
}  // namespace quendra
