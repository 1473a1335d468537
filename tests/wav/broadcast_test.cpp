/*
 * Tests the named text fields over the BEXT and CART records of a WAV file, and how both records
 * pass through a load and a save. A field is found by name, and its text is turned into bytes at a
 * fixed offset, so the tests look at the raw record as well as at the text read back. Numbers out
 * of range must be refused, and bytes that no one edits must stay as they were.
 */
#include <gtest/gtest.h>

#include "support/files.h"
#include "wav/broadcast_fields.h"
#include "wav/wave_builders.h"

namespace quendra {
namespace {

TEST(BroadcastFields, LieAtTheirOffsets) {
  // Text in BEXT is stored as UTF-8 and cut between characters: "aЖЖЖЖ" has 9 bytes, and 7 of them
  // go into the 8 of the time. CART stores "ü" as the single byte FC. In a UMID, "zz" becomes 00,
  // but a number above FF voids the whole text. The loudness values -23 and 65513 share the bits
  // FFE9. Post timers take 8 bytes each, so number 7 lies at 684 + 7 * 8 = 740.
  const struct {
    std::u16string_view name;
    std::u16string text;
    size_t offset;
    Bytes stored;
  } cases[] = {{u"bext description", std::u16string(300, u'x'), 0, Bytes(256, 'x')},
               {u"BEXT OriginationTime", u"aЖЖЖЖ", 330, Hex("'a' D096 D096 D096")},
               {u"BEXT TimeReference", u"18446744073709551614", 338, Hex("FEFFFFFFFFFFFFFF")},
               {u"BEXT Version", u"two", 346, {}},
               {u"BEXT UMID", u"0A 1b zz 0FF", 348, Hex("0A 1B 00 FF")},
               {u"BEXT UMID", u"0A 100", 348, {}},
               {u"BEXT UMID", u"0A 10000000000000000", 348, {}},
               {u"BEXT LoudnessValue", u"-23", 412, Hex("E9FF")},
               {u"BEXT MaxShortTermLoudness", u"65513", 420, Hex("E9FF")},
               {u"CART Title", u"Tür", 4, Hex("'T' FC 'r'")},
               {u"CART EndTime", u"23:59:59", 480, Ascii("23:59:59")},
               {u"CART LevelReference", u"4294967295", 680, Hex("FFFFFFFF")},
               {u"CART PostTimer0", u"AB 1000", 684, Hex("'AB' 0000 E8030000")},
               {u"CART PostTimer7", u"1000", 740, Hex("00000000 E8030000")},
               {u"CART PostTimer3", u"MRK", 708, {}},
               {u"CART URL", u"http", 1024, Ascii("http")}};
  for (const auto& [name, text, offset, stored] : cases) {
    SCOPED_TRACE(Narrow(name));
    const BroadcastField* field = FindBroadcastField(name);
    ASSERT_NE(field, nullptr);
    TWAVTag tag;
    field->SetAsText(tag, text);
    const bool inBEXT = field->record == BroadcastRecord::BEXT;
    // All bytes outside the field are expected to be zero, which shows a value that lands
    // elsewhere or runs over its end.
    Bytes expected = Bytes(offset) + stored;
    expected.resize(inBEXT ? 602 : 2048);
    EXPECT_EQ(inBEXT ? tag.BEXT.RecordBytes() : tag.CART.RecordBytes(), expected);
    field->Clear(tag);
    // Once its one field is cleared, the record no longer counts as present.
    EXPECT_FALSE(tag.HaveBEXT() || tag.HaveCART());
  }
  EXPECT_EQ(FindBroadcastField(u"CART PostTimer8"), nullptr);
}

TEST(BroadcastFields, EachHoldTheirOwnValue) {
  const auto valueOf = [](const BroadcastField& field) {
    // The position in the table gives the numbers 10 to 50, so no two fields share a value.
    const std::u16string number = ToDecimal(10 + (&field - BroadcastFields().data()));
    if (field.name == u"BEXT UMID") return Join(StringList(64, number), u" ");
    return field.name.starts_with(u"CART PostTimer") ? u"MRK " + number : number;
  };
  TWAVTag tag;
  EXPECT_EQ(BroadcastFields().size(), 41U);
  // All fields are set before the first is read, so that one overwriting another is noticed.
  for (const BroadcastField& field : BroadcastFields()) field.SetAsText(tag, valueOf(field));
  for (const BroadcastField& field : BroadcastFields()) EXPECT_EQ(field.GetAsText(tag), valueOf(field));

  // With version 0 the UMID reads as empty, although it was set above.
  tag.BEXT.SetVersion(0);
  EXPECT_EQ(tag.BEXT.UMID(), u"");
  EXPECT_FALSE(tag.CART.GetPostTimer(-1) || tag.CART.SetPostTimer(8, {}) || tag.CART.ClearPostTimer(8));
}

TEST(BroadcastFields, RefuseA32BitNumberThatDoesNotFit) {
  // 4294967295 is the largest number that 32 bits hold. Text without any number is accepted,
  // unlike a number out of range.
  const struct {
    std::u16string_view name, text;
    bool stored;
  } cases[] = {{u"CART LevelReference", u"4294967295", true},  {u"CART LevelReference", u"4294967297", false},
               {u"CART LevelReference", u"-1", false},         {u"CART LevelReference", u"level", true},
               {u"CART PostTimer1", u"MRK 4294967296", false}, {u"CART PostTimer1", u"MRK 7", true}};
  for (const auto& [name, text, stored] : cases) {
    TWAVTag tag;
    tag.CART.SetLevelReference(5);
    tag.CART.SetPostTimer(1, {u"OLD", 5});
    const BroadcastField& field = *FindBroadcastField(name);
    const std::u16string before = field.GetAsText(tag);
    EXPECT_EQ(field.SetAsText(tag, text), stored) << Narrow(text);
    // After a refusal the field must still read as it did before.
    EXPECT_TRUE(stored || field.GetAsText(tag) == before);
  }
}

TEST(BroadcastRecords, KeepEveryByteThroughLoadTextAndSave) {
  // Both records hold noise, and the text behind them has zeros inside or at its end. Setting each
  // field to its own text must not tidy up any of that.
  const Bytes bext = RiffChunk("bext", Noise(602) + Hex("'A=PCM' 00 'x' 00"));
  const Bytes cart = RiffChunk("cart", Noise(2048, 2) + Hex("C3BC 00 00"));
  const Bytes content = Wave(bext + cart + Fmt() + Data(8));
  TMemoryStream stream(content);
  TWAVTag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), WAVResult::Ok);
  for (const BroadcastField& field : BroadcastFields()) field.SetAsText(tag, field.GetAsText(tag));
  ASSERT_EQ(tag.SaveToStream(stream), WAVResult::Ok);
  EXPECT_EQ(stream.Memory(), content);
}

TEST(BroadcastRecords, GetAVersionAndEndTheirTextOnce) {
  // A zero ends the text and a second one makes the length even where needed, so 5 characters take
  // 6 bytes and 6 take 8. Empty text gets none.
  const std::pair<std::string_view, size_t> cases[] = {{"", 0}, {"12345", 6}, {"123456", 8}};
  for (const auto& [text, storedSize] : cases) {
    const Bytes stored = Ascii(text) + Bytes(storedSize - text.size());
    // The save puts bext in front of cart and fills in the missing versions, 1 at offset 346 and
    // "0101".
    const Bytes expected = Wave(RiffChunk("bext", Ascii("D") + Bytes(345) + Bytes{1} + Bytes(255) + stored) +
                                RiffChunk("cart", Ascii("0101T") + Bytes(2043) + stored));
    TMemoryStream stream(Wave(RiffChunk("cart", Bytes(4) + Ascii("T") + Bytes(2043) + Ascii(text)) +
                              RiffChunk("bext", Ascii("D") + Bytes(601) + Ascii(text))));
    // The second round loads what the first saved, and must not add another zero.
    for (int round = 0; round < 2; ++round) {
      TWAVTag tag;
      ASSERT_EQ(tag.LoadFromStream(stream), WAVResult::Ok);
      EXPECT_EQ(tag.CalculateTagSize(), 602 + 2048 + 28 + 2 * std::ssize(stored));
      ASSERT_EQ(tag.SaveToStream(stream), WAVResult::Ok);
      EXPECT_EQ(stream.Memory(), expected);
    }
  }
}

}  // namespace
}  // namespace quendra
