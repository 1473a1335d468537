/*
 * Checks conversions between UTF-16, the ANSI code page and UTF-8, and dates in the user's locale,
 * mostly by round trips and malformed input.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/code_page.h"
#include "platform/unicode.h"
#include "platform/user_locale.h"
#include "support/bytes.h"

namespace quendra {
namespace {

using namespace std::chrono;

TEST(CodePage, ConvertsBothWays) {
  const char* configured = std::getenv("QUENDRA_ANSI_CODEPAGE");
  // Bytes C6 80 are ЖЂ in code page 1251 and Æ€ in 1252, so the expected text follows the
  // configured page. The null check comes first because a string_view cannot be made from null.
  const bool cyrillic = configured != nullptr && std::string_view(configured) == "1251";
  const std::u16string text = cyrillic ? u"aЖЂ" : u"aÆ€";
  EXPECT_EQ(FromANSI(Hex("'a' C6 80")), text);
  EXPECT_EQ(ToANSI(text + u"歌"), Hex("'a' C6 80 '?'"));
  EXPECT_EQ(ToANSI(u""), Bytes());
}

TEST(Unicode, ReplacesWhatIsMalformed) {
  EXPECT_EQ(FromUTF8(Hex("C3 A9 F0 9F 8E B5")), u"é🎵");
  EXPECT_EQ(ToUTF8(u"é🎵"), Hex("C3 A9 F0 9F 8E B5"));
  // E9 announces three bytes but b follows, so only E9 is replaced and b survives. The C3 cut off
  // at the end is replaced too.
  EXPECT_EQ(FromUTF8(Hex("'a' E9 'b' C3")), u"a\uFFFDb\uFFFD");
  EXPECT_FALSE(FromValidUTF8(Hex("'a' E9")));
  EXPECT_EQ(ToUTF8(std::u16string{u'a', 0xD83C}), Hex("'a' EF BF BD"));
  EXPECT_EQ(UpperCaseUnicode(u"éжa"), u"ÉЖA");
}

TEST(UserLocale, ReadsTheDatesItWrites) {
  const local_seconds midnight = local_days(1967y / 3 / 24);
  for (const local_seconds time : {midnight, midnight + 13h + 8min + 9s}) {
    EXPECT_EQ(ParseDateTime(FormatDateTime(time)), time);
    EXPECT_EQ(ToLocalTime(ToUniversalTime(time)), time);
  }
  // Midnight is written without a time, so the parser has to take a bare date as 00:00.
  EXPECT_EQ(FormatDateTime(midnight).find(u':'), std::u16string::npos);
  EXPECT_EQ(ParseDateTime(u"1967-03-24 07:08:09"), midnight + 7h + 8min + 9s);
  EXPECT_FALSE(ParseDateTime(u"1967-02-30"));
  EXPECT_FALSE(ParseDateTime(u"soon"));
}

}  // namespace
}  // namespace quendra
