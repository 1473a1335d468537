/*
 * Checks frames and tags in memory, without any file: how values convert between bytes and text,
 * how lists are packed, which operations ignore case in names, and how a picture's value carries
 * addresses of its own parts.
 */
#include "wma/wma_tag.h"

#include <gtest/gtest.h>

#include "support/bytes.h"

namespace quendra {
namespace {

TEST(WMAFrame, ConvertsValuesByTheirType) {
  TWMATag tag;
  TWMATagFrame& frame = tag.AddFrame(u"Name");
  // The text is cut at its inner null and gets one terminator, which makes 6 bytes.
  frame.SetAsText({u"ab\0c", 4});
  EXPECT_EQ(frame.Stream, Hex("'a' 00 'b' 00 00 00"));
  EXPECT_EQ(tag.CalculateTagSize(), 8 + 6 + 7);

  // Text ends at the first null, surplus bytes of a number are ignored, and short values are
  // filled up with zeros: 00 01 reads as 0x0100, or 256.
  const struct {
    WMT_ATTR_DATATYPE format;
    const char* stored;
    std::u16string_view text;
  } cases[] = {{WMT_TYPE_STRING, "'a' 00 00 00 'b' 00 'c'", u"ab"},
               {WMT_TYPE_DWORD, "FF FF FF FF 01", u"4294967295"},
               {WMT_TYPE_QWORD, "00 01", u"256"},
               {WMT_TYPE_BINARY, "01", u"0"},
               {WMT_TYPE_GUID, "30 26 B2 75 8E 66 CF 11 A6 D9", u"{75B22630-668E-11CF-A6D9-000000000000}"}};
  for (const auto& [format, stored, text] : cases) {
    frame.Format = format;
    frame.Stream = Hex(stored);
    EXPECT_EQ(frame.GetAsText(), text);
  }
  // The frame still holds the GUID of the last case; reading by name gives 0 for it where
  // GetAsText spells it out.
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"name"), u"0");

  EXPECT_TRUE(frame.SetAsInteger(0x10005, WMT_TYPE_WORD));
  // Only the low 16 bits of 0x10005 are kept.
  EXPECT_EQ(frame.Stream, Hex("05 00"));
  EXPECT_FALSE(frame.SetAsInteger(5, WMT_TYPE_STRING));
  // A refused type empties the value but leaves the earlier format.
  EXPECT_TRUE(frame.Stream.empty());
  EXPECT_EQ(frame.Format, WMT_TYPE_WORD);
}

TEST(WMAFrame, HoldsAListWithoutItsBlankEntries) {
  TWMATag tag;
  tag.SetListFrameText(u"List", {u"a=1"});
  // The bytes 0D 0A form a single UTF-16 unit, which stands after the name and again after the
  // value.
  EXPECT_EQ(tag.Frames[0].Stream, Hex("'a' 00 0D 0A '1' 00 0D 0A"));
  tag.SetListFrameText(u"list", {u"a=1", u"b= ", u"plain", u" c=3=4"});
  // Entries with a blank value or no equals sign are dropped.
  EXPECT_EQ(tag.ReadFrameByNameAsList(u"LIST"), (StringList{u"a=1", u" c=3=4"}));
}

TEST(WMATag, ComparesNamesByTheRuleOfTheOperation) {
  TWMATag tag;
  tag.SetAsInteger(u"Größé", 7, WMT_TYPE_DWORD);
  EXPECT_EQ(tag.ReadAsInteger(u"GRÖßÉ"), 7);
  // FrameExists folds only ASCII letters, while reading and setting by name also match Ö with ö.
  EXPECT_EQ(tag.FrameExists(u"GRÖßÉ"), -1);
  EXPECT_EQ(tag.FrameExists(u"gRößé"), 0);
  tag.SetTextFrameText(u"GRÖßÉ", u"X");
  EXPECT_EQ(tag.Frames[0].GetAsText(), u"X");
  tag.SetTextFrameText(u"GRÖßÉ", u"");
  EXPECT_EQ(tag.Count(), 0);
  EXPECT_FALSE(tag.AddFrame(u"wm/picture").IsCoverArt());
}

TEST(WMATag, PacksAPictureBehindItsAddresses) {
  TWMATag tag;
  ASSERT_EQ(tag.AddCoverArtFrame(Noise(1000), u"image/png", 3, u""), 0);
  TWMATag copy;
  copy.Assign(tag);
  // Points the addresses at the copy's own bytes.
  ASSERT_TRUE(copy.ValidatePictureFrame(0));

  const Bytes& value = copy.Frames[0].Stream;
  const auto address = [&](size_t offset) {
    return ToWMAInteger(reinterpret_cast<uintptr_t>(&value[offset]), WMT_TYPE_QWORD);
  };
  // The parts follow the 29-byte record: image/png with its terminator takes 20 bytes up to 49,
  // the empty description 2 up to 51, where the 1000 bytes of data start.
  EXPECT_EQ(value, address(29) + Hex("03") + address(49) + Hex("E8 03 00 00") + address(51) + ToUTF16LE(u"image/png") +
                       Bytes(4) + Noise(1000));

  // The data passed in lies inside the value being replaced, so it must be copied before the old
  // value goes.
  ASSERT_TRUE(copy.SetCoverArtFrame(0, copy.GetCoverArtInfoPointer(0)->Data, u"image/gif", 4, u"Back"));
  const auto cover = copy.GetCoverArtFromFrame(0).value();
  EXPECT_EQ(cover.MIMEType + cover.Description, u"image/gifBack");
  EXPECT_EQ(cover.PictureType, 4);
  EXPECT_EQ(cover.PictureStream, Noise(1000));
}

TEST(WMATag, GivesNoPointersIntoAPictureThatIsCutShort) {
  TWMATag tag;
  for (const size_t pictureSize : {0, 3}) {
    const int index = tag.AddCoverArtFrame(Noise(pictureSize), u"a", 3, u"b");
    EXPECT_TRUE(tag.GetCoverArtInfoPointer(index));
    for (Bytes& value = tag.Frames[index].Stream; !value.empty();) {
      // Shortening leaves the addresses as they were, so only the length can reveal the cut.
      value.pop_back();
      EXPECT_FALSE(tag.GetCoverArtInfoPointer(index)) << value.size();
    }
  }
}

}  // namespace
}  // namespace quendra
