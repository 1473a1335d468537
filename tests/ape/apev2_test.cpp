/*
 * Tests loading, editing, saving and removing APEv2 tags, largely by comparing whole streams byte
 * for byte. Small builders put items, footers and complete tags together, so that a test can spell
 * out both an odd or damaged input and the exact output. Saving is also checked for what it must
 * leave alone: the audio in front, an ID3v1 tag behind and, when it fails, the entire content. The
 * last two tests check sample files with command-line tools as well.
 */
#include <gtest/gtest.h>

#include "ape/apev2_tag.h"
#include "streams/byte_writer.h"
#include "streams/limits.h"
#include "support/bytes.h"
#include "support/system.h"
#include "support/tools.h"

namespace quendra {
namespace {

// The lowest bit marks an item as read-only and the next two give its type, so kReserved is
// kBinary and kLocator together. The top bit belongs to the flags of a header or footer.
constexpr uint32_t kHasHeader = 0x80000000;
constexpr uint32_t kReadOnly = 1;
constexpr uint32_t kBinary = 2;
constexpr uint32_t kLocator = 4;
constexpr uint32_t kReserved = 6;

// The size field counts the value alone: "Title" with "Old" makes 8 + 5 + 1 + 3 = 17 bytes, and
// the field holds 3.
Bytes Item(std::string_view key, std::string_view value, uint32_t flags = 0) {
  return ByteWriter().U32LE(value.size()).U32LE(flags).Put(key).U8(0).Put(value).Finish();
}

// The size field counts the items and these 32 bytes but no header, so 17 bytes of items give 49
// with or without one.
Bytes Footer(size_t itemsSize, uint32_t count, uint32_t flags = 0, uint32_t version = 2000, uint64_t reserved = 0) {
  ByteWriter out;
  return out.Put("APETAGEX").U32LE(version).U32LE(itemsSize + 32).U32LE(count).U32LE(flags).U64LE(reserved).Finish();
}

Bytes Tag(const Bytes& items, uint32_t count) {
  return Footer(items.size(), count, 0xA0000000) + items + Footer(items.size(), count, kHasHeader);
}

// A tag that takes the place of an older one keeps its room as zeros behind the items.
Bytes TagInPlaceOf(const Bytes& old, const Bytes& items, uint32_t count) {
  // The 64 bytes are the header and the footer. An old tag of 114 bytes and new items of 35 leave
  // 114 - 99 = 15 zeros; a smaller old tag leaves none.
  const size_t size = items.size() + 64;
  return Tag(items + Bytes(old.size() > size ? old.size() - size : 0), count);
}

Bytes ID3v1() { return Ascii("TAG") + Noise(125, 2); }

TEST(APEv2, ReplacesAndRemovesEveryKindOfOldTag) {
  const Bytes item = Item("Title", "Old");
  // These include a tag with plenty of room, one whose items are noise, one with "TAG" exactly 96
  // + 32 = 128 bytes before its end, and tags without a header, with padding, of version 1000 or
  // without items.
  const Bytes oldTags[] = {{},
                           Tag(item + Item("Notes", std::string(3000, 'x')), 2),
                           Tag(Noise(50), 3),
                           // "TAG" stands where an ID3v1 tag would begin.
                           Tag(Item("Notes", "TAG" + std::string(93, 'x')), 1),
                           item + Footer(item.size(), 1, kReadOnly),
                           item + Bytes(20) + Footer(item.size() + 20, 1),
                           item + Footer(item.size(), 1, 0, 1000),
                           Footer(0, 0)};
  TAPEv2Tag tag;
  tag.AddTextFrame(u"Artist", u"Zoë");
  tag.AddTextFrame(u"Empty", u"");
  tag.AddBinaryFrame(u"Data", Ascii("123"));
  // The frame with the empty text makes no item, so the new tag counts 2.
  const Bytes newItems = Item("ARTIST", "Zoë") + Item("DATA", "123", kBinary);
  for (const Bytes& old : oldTags) {
    for (const Bytes& tail : {Bytes(), ID3v1()}) {
      TMemoryStream saved(Noise(200) + old + tail);
      EXPECT_EQ(tag.SaveToStream(saved), APEv2Result::Ok);
      EXPECT_EQ(saved.Memory(), Noise(200) + TagInPlaceOf(old, newItems, 2) + tail);

      TMemoryStream removed(Noise(200) + old + tail);
      EXPECT_EQ(RemoveAPEv2FromStream(removed), old.empty() ? APEv2Result::NoTag : APEv2Result::Ok);
      EXPECT_EQ(removed.Memory(), Noise(200) + tail);
    }
  }
  EXPECT_EQ(tag.CalculateTagSize(), newItems.size() + 32);
}

TEST(APEv2, TakesNoAudioBeforeAShortTagForID3v1) {
  const Bytes old = Tag(Item("Title", "Old"), 1);
  // The old tag has 81 bytes, so these 47 put "TAG" 128 bytes before the end, where an ID3v1 tag
  // would begin. Believing it would cost audio or hide the real tag.
  const Bytes audio = Noise(200) + Slice(ID3v1(), 0, 128 - old.size());
  TMemoryStream stream(audio + old);
  EXPECT_EQ(RemoveAPEv2FromStream(stream), APEv2Result::Ok);
  EXPECT_EQ(stream.Memory(), audio);
}

TEST(APEv2, CutsNothingOnTheWordOfADoubtfulFooter) {
  const Bytes item = Item("Title", "Old");
  // The first eight have a reserved field that is not zero, an unknown version, a size beyond the
  // stream, a size of 24 that cannot hold the footer, a header that is announced but absent, a
  // start 40 bytes too early, two items where the size covers one, and noise behind the item. The
  // 18 zeros could be two items of 9 bytes with empty keys. In the last case a real header stands
  // at the right place, but its size says 49 and the footer's says 90.
  const std::pair<Bytes, APEv2Result> cases[] = {
      {item + Footer(item.size(), 1, 0, 2000, 1), APEv2Result::BadFooter},
      {item + Footer(item.size(), 1, 0, 3000), APEv2Result::UnsupportedVersion},
      {item + Footer(5000, 1), APEv2Result::Damaged},
      {item + Hex("'APETAGEX' D0070000 18000000") + Bytes(16), APEv2Result::Damaged},
      {item + Footer(item.size(), 1, kHasHeader), APEv2Result::Damaged},
      {item + Footer(item.size() + 40, 1), APEv2Result::Damaged},
      {item + item + Footer(item.size(), 2), APEv2Result::Damaged},
      {item + Noise(9) + Footer(item.size() + 9, 1), APEv2Result::Damaged},
      // Silence, which reads as items or as padding.
      {Bytes(18) + Footer(18, 2), APEv2Result::Damaged},
      {Bytes(18) + Footer(18, 0), APEv2Result::Damaged},
      // The header is that of an earlier tag.
      {Tag(item, 1) + Noise(9) + Footer(item.size() + 32 + 9, 1, kHasHeader), APEv2Result::Damaged}};
  TAPEv2Tag tag;
  tag.AddTextFrame(u"Title", u"New");
  for (const auto& [end, result] : cases) {
    TMemoryStream stream(Noise(200) + end);
    EXPECT_EQ(tag.SaveToStream(stream), result);
    EXPECT_EQ(RemoveAPEv2FromStream(stream), result);
    EXPECT_EQ(stream.Memory(), Noise(200) + end);
  }

  // These flags stop a save but not a removal. The save comes first, so the removal still finds
  // the tag that the save left alone.
  TMemoryStream oddFlags(item + Footer(item.size(), 1, 0x40000000));
  EXPECT_EQ(tag.SaveToStream(oddFlags), APEv2Result::Damaged);
  EXPECT_EQ(RemoveAPEv2FromStream(oddFlags), APEv2Result::Ok);
}

TEST(APEv2, LoadsTheItemsBeforeTheDamage) {
  const Bytes item = Item("Title", "Old");
  constexpr LoadStop kNone = LoadStop::None;
  constexpr LoadStop kDamaged = LoadStop::Damaged;
  // The result and the report are separate: a tag with more items than its count loads as Ok, yet
  // its report says Damaged. A reserved item gets no frame, so three items can give 2. Among the
  // broken items, a value size of 4 reaches into the 32-byte footer, and one of 48 runs past it
  // and beyond the stream's end.
  const struct {
    Bytes content;
    APEv2Result result;
    int count;
    LoadStop stop;
  } cases[] = {
      {{}, APEv2Result::NoTag, 0, kNone},
      {Ascii("APETAGEX1234"), APEv2Result::BadFooter, 0, kNone},
      {Tag(item, 1) + Ascii("LYRICS200") + ID3v1(), APEv2Result::NoTag, 0, kNone},
      {item + Footer(item.size(), 1, 0, 3000), APEv2Result::UnsupportedVersion, 0, kNone},
      {item + Footer(5000, 1), APEv2Result::Damaged, 0, kDamaged},
      {Footer(5000, 0), APEv2Result::Ok, 0, kDamaged},
      {Tag({}, 0), APEv2Result::Ok, 0, kNone},
      {Tag(item + Item("A", "b", kReserved) + Item(std::string(70, 'C'), "d", 8), 3), APEv2Result::Ok, 2, kNone},
      {Tag(item + Bytes(7), 1), APEv2Result::Ok, 1, kNone},
      // More items than the count says.
      {Tag(item + item, 1), APEv2Result::Ok, 1, kDamaged},
      // Fewer items than the count says, with only the footer or padding behind them.
      {Tag(item, 0xFFFFFFFF), APEv2Result::Ok, 1, kNone},
      {Tag(item + Bytes(5), 3), APEv2Result::Ok, 1, kNone},
      {Tag(item + Hex("FFFFFFFF 00000000 'Key' 00"), 2), APEv2Result::Damaged, 1, kDamaged},
      {Tag(item + Hex("00000000 00000000 'Key'"), 2), APEv2Result::Damaged, 1, kDamaged},
      {Tag(item + Hex("04000000 00000000 'Key' 00"), 2), APEv2Result::Damaged, 1, kDamaged},
      {Tag(item + Hex("30000000 00000000 'Key' 00"), 2), APEv2Result::Unexpected, 1, kDamaged},
      {Tag(item + Hex("30000000 08000000 'Key' 00"), 2), APEv2Result::Damaged, 1, kDamaged}};
  // One tag loads each case in turn, so frames and report must not linger from the case before.
  TAPEv2Tag tag;
  for (const auto& [content, result, count, stop] : cases) {
    TReadMemoryStream stream(content);
    EXPECT_EQ(tag.LoadFromStream(stream), result);
    EXPECT_EQ(tag.Count(), count);
    EXPECT_EQ(tag.Loaded, count > 0);
    EXPECT_EQ(tag.Report.Why(), stop);
  }
}

TEST(APEv2, StopsAtTheLimitOfItems) {
  ByteWriter items;
  // Running up to and including the limit makes one item too many. The tag's own count agrees with
  // that, so nothing but the limit stops the load, and the result is still Ok.
  for (int i = 0; i <= kMaxFieldsInTag; ++i) items.Put(Item("A", "b"));
  const Bytes content = Tag(items.Finish(), kMaxFieldsInTag + 1);
  TReadMemoryStream stream(content);
  TAPEv2Tag tag;
  EXPECT_EQ(tag.LoadFromStream(stream), APEv2Result::Ok);
  EXPECT_EQ(tag.Count(), kMaxFieldsInTag);
  EXPECT_EQ(tag.Report.Why(), LoadStop::TooMany);
}

TEST(APEv2, KeepsUnlistedItemsAndReadOnlyMarks) {
  const Bytes locator = Item("Related", "http://example.org", kLocator);
  const Bytes reserved = Item("Future", "?", kReserved);
  TMemoryStream stream(Tag(Item("Title", "Old", kReadOnly) + locator + Item("Year", "1999") + reserved, 4));
  TAPEv2Tag loaded;
  ASSERT_EQ(loaded.LoadFromStream(stream), APEv2Result::Ok);
  // Locators and reserved items get no frame, yet the tag carries them, through Assign too, and
  // writes them behind its frames.
  EXPECT_EQ(loaded.Count(), 2);

  TAPEv2Tag tag;
  tag.Assign(loaded);
  tag.UpperCaseFieldNamesToWrite = false;
  tag.DeleteFrameByName(u"TITLE");
  // This frame is written with the read-only flag of the loaded item, whose key differs only in
  // case. Key and text keep their length, so the saved tag needs no padding.
  tag.AddTextFrame(u"title", u"Old");
  ASSERT_EQ(tag.SaveToStream(stream), APEv2Result::Ok);
  EXPECT_EQ(stream.Memory(), Tag(Item("Year", "1999") + Item("title", "Old", kReadOnly) + locator + reserved, 4));

  // Clear drops the carried items and the flag as well. The new tag takes 81 bytes of the old
  // one's 148, hence 67 zeros.
  tag.Clear();
  tag.AddTextFrame(u"Title", u"New");
  const Bytes old = stream.Memory();
  ASSERT_EQ(tag.SaveToStream(stream), APEv2Result::Ok);
  EXPECT_EQ(stream.Memory(), TagInPlaceOf(old, Item("Title", "New"), 1));
}

TEST(APEv2, WritesTheANSITextOfVersion1AsUTF8) {
  // The length of 4 keeps the zero in the string. Version 1 text is read as ANSI, so C3 A9 are the
  // two characters "Ã©" and not a UTF-8 "é".
  const Bytes items = Item("Title", std::string("Zo\xEB\0", 4)) + Item("Album", "\xC3\xA9");
  TMemoryStream stream(items + Footer(items.size(), 2, 0, 1000));
  TAPEv2Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), APEv2Result::Ok);
  ASSERT_EQ(tag.SaveToStream(stream), APEv2Result::Ok);
  EXPECT_EQ(stream.Memory(), Tag(Item("TITLE", "Zoë") + Item("ALBUM", "Ã©"), 2));
}

TEST(APEv2, ConvertsValuesAndComparesNames) {
  TAPEv2Tag tag;
  TAPEv2Frame& frame = tag.AddFrame(u"Artist");
  // A lone EB is not valid UTF-8, so the text is read as ANSI. It has no equals sign and so gives
  // no list entry.
  frame.Stream = Hex("'Zo' EB '  ' 00");
  EXPECT_EQ(frame.GetAsText(), u"Zoë");
  EXPECT_TRUE(frame.GetAsList().empty());
  frame.SetAsList({u"piano =Zoë ", u"bass="});
  EXPECT_EQ(frame.GetAsList(), (StringList{u"piano=Zoë", u"bass="}));
  EXPECT_EQ(tag.Frames[tag.AddBinaryFrame(u"Data", Bytes(2048))].GetAsText(), u"BINARY 2.00 KB");
  // FrameExists minds the case, so the tag can hold "Artist" and "ARTIST" side by side. Assign
  // merges them into one frame, at the first one's place with the second one's text, and leaves
  // out the empty "Unknown".
  EXPECT_EQ(tag.FrameExists(u"ARTIST"), -1);

  tag.AddTextFrame(u"ARTIST", u"Last ");
  tag.AddFrame(u"Unknown");
  TAPEv2Tag copy;
  copy.Assign(tag);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Frames[0].Stream, Ascii("Last"));
  EXPECT_EQ(copy.Frames[1].Stream, Bytes(2048));
}

TEST(APEv2, FindsAPictureByItsSignature) {
  // Each value opens with the description "BM", which is also the signature of a bitmap, so a
  // search from the very start would take the description for the picture. Stray bytes before a
  // signature are passed over, like the 01 before PNG.
  const struct {
    std::string_view value, picture;
    TAPEv2PictureFormat format;
  } cases[] = {{"'BM' 00 FFD8 01", "FFD8 01", pfJPEG},
               {"'BM' 00 01 89 'PNG'", "89 'PNG'", pfPNG},
               {"'BM' 00 'GIF89a'", "'GIF89a'", pfGIF},
               {"'BM' 00 'GIxBM'", "'BM'", pfBMP},
               {"'BM' 00 FF FFD8", "", pfUnknown},
               {"'BM' 00 'GIF'", "", pfUnknown},
               {"'BM' FFD8", "", pfUnknown}};
  for (const auto& [value, picture, format] : cases) {
    TAPEv2Tag tag;
    tag.AddBinaryFrame(u"Other", Hex(value));
    tag.AddBinaryFrame(u"COVER ART (FRONT)", Hex(value));
    // The frame with the cover key counts whatever it holds, the other only when a signature is
    // found in it.
    EXPECT_EQ(tag.CoverArtCount(), picture.empty() ? 1 : 2) << value;
    const TAPEv2CoverArt found = tag.GetCoverArtFromFrame(0).value_or(TAPEv2CoverArt());
    EXPECT_EQ(found.PictureFormat, format) << value;
    EXPECT_EQ(found.Data, Hex(picture));
    EXPECT_EQ(found.Description, picture.empty() ? u"" : u"BM");
  }
}

TEST(APEv2, KeysPicturesByTheirTypes) {
  const struct {
    uint32_t type;
    int number;
    std::u16string_view name;
  } cases[] = {{3, 1, u"Cover Art (Front)"},
               {4, 1, u"Cover Art (Back)"},
               {20, 1, u"Cover Art (Publisher Logotype)"},
               {3, 2, u"Cover Art (Front) 2"},
               {0, 12, u"Cover Art (Other) 12"}};
  for (const auto& [type, number, name] : cases) {
    EXPECT_EQ(APEv2CoverArtName(type, number), name);
    EXPECT_EQ(APEv2CoverArtType(name), type);
  }
  // A type above 20 falls back to Other. Reading is strict: a number with a leading zero or
  // without a blank before it makes the name no cover key.
  EXPECT_EQ(APEv2CoverArtName(21), u"Cover Art (Other)");
  EXPECT_EQ(APEv2CoverArtType(u"COVER ART (BACK)"), 4u);
  for (const std::u16string_view name : {u"Cover Art (Back) 02", u"Cover Art (Back)2", u"Cover Art (Backs)", u"Cover"})
    EXPECT_FALSE(APEv2CoverArtType(name)) << Narrow(name);

  // Under a picture's key, a picture of a format that has no known signature is found too.
  TAPEv2Tag tag;
  tag.AddCoverArtFrame(u"Other", Hex("'II*' 00"), u"Back");
  tag.AddCoverArtFrame(u"Cover Art (Back)", Hex("'II*' 00"), u"Back");
  ASSERT_EQ(tag.CoverArtCount(), 1);
  // The index is that of the frame, not of the picture: frame 0 holds the same bytes but does not
  // count as one.
  const auto picture = tag.GetCoverArtFromFrame(1);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Data, Hex("'II*' 00"));
  EXPECT_EQ(picture->PictureFormat, pfUnknown);
  EXPECT_EQ(picture->Description, u"Back");
}

TEST(APEv2, SeparatesTheValuesOfAnItemByZeroBytes) {
  TAPEv2Tag tag;
  TAPEv2Frame& frame = tag.AddFrame(u"Artist");
  frame.SetValues({u"Ann", u"Zoë"});
  EXPECT_EQ(frame.Stream, Hex("'Ann' 00 'Zo' C3AB"));
  // Empty parts are dropped beside real ones, but an item without text still gives one empty
  // value.
  const std::pair<std::string_view, StringList> cases[] = {
      {"'Ann ' 00 00 'Bob' 00", {u"Ann", u"Bob"}}, {"'Ann'", {u"Ann"}}, {"00 20", {u""}}, {"", {u""}}};
  for (const auto& [stored, values] : cases) {
    frame.Stream = Hex(stored);
    EXPECT_EQ(frame.GetValues(), values) << stored;
  }
}

TEST(APEv2, SetsAPictureFromAViewOfItself) {
  TAPEv2Tag tag;
  tag.AddCoverArtFrame(u"Back", Hex("FFD8 01"), u"Old");
  // Data is a view into the stream that this call replaces, so the new value must be built before
  // the old bytes go. The longer description moves the picture from offset 4 to 5.
  ASSERT_TRUE(tag.SetCoverArtFrame(0, tag.GetCoverArtInfoPointer(0).value().Data, u"Zoë"));
  EXPECT_EQ(tag.Frames[0].Stream, Hex("'Zoë' 00 FFD8 01"));
  EXPECT_EQ(tag.GetCoverArtInfo(0).value().Description, u"Zoë");
  EXPECT_FALSE(tag.SetCoverArtFrame(1, {}, u""));
  EXPECT_FALSE(tag.GetCoverArtInfo(-1));
}

TEST(APEv2, AFailedSaveChangesNothing) {
  const Bytes content = Noise(200) + Tag(Item("Title", "Old"), 1) + ID3v1();
  // An empty key is refused, and so is one with a zero inside, since a key ends at its first zero
  // and would read back as "A".
  for (const std::u16string& name : {std::u16string(), std::u16string(u"A\0B", 3)}) {
    TAPEv2Tag tag;
    tag.AddTextFrame(name, u"Text");
    TMemoryStream stream(content);
    EXPECT_EQ(tag.SaveToStream(stream), APEv2Result::Damaged);
    EXPECT_EQ(stream.Memory(), content);
  }

  TAPEv2Tag tag;
  tag.AddTextFrame(u"Title", u"A longer title");
  // The new tag takes 92 bytes against the old one's 81, so the ID3v1 tag behind it has to move
  // too. Each failure must still end with the old content.
  for (const int budget : {0, 5, 100}) {
    FailingStream stream(content, budget);
    EXPECT_EQ(tag.SaveToStream(stream), APEv2Result::Unexpected);
    EXPECT_EQ(stream.Memory(), content);
  }
}

TEST(APEv2, CreatesAFileOnlyToSaveItems) {
  const TestFile song("song.ape");
  TAPEv2Tag tag;
  EXPECT_EQ(tag.LoadFromFile(song.Name()), APEv2Result::CannotOpen);
  EXPECT_EQ(RemoveAPEv2FromFile(song.Name()), APEv2Result::CannotOpen);
  tag.AddTextFrame(u"Title", u"");
  // The frame is empty, so there is nothing to write, and the attempt must not leave a new file
  // behind.
  EXPECT_EQ(tag.SaveToFile(song.Name()), APEv2Result::NoItems);
  EXPECT_FALSE(FileExists(song.Name()));

  tag.AddTextFrame(u"Title", u"New");
  ASSERT_EQ(tag.SaveToFile(song.Name()), APEv2Result::Ok);
  EXPECT_EQ(song.Content(), Tag(Item("TITLE", "New"), 1));
  const auto holder = HoldOpen(song, Holder::Exclusive);
  EXPECT_EQ(tag.SaveToFile(song.Name()), APEv2Result::Unexpected);
}

TEST(APEv2, AgreesWithTheFormatsOwnTools) {
  const std::pair<std::string, std::string> cases[] = {{"song.wv", "wvunpack -q -v \"$f\" && wvtag -q -x Title \"$f\""},
                                                       {"song.mpc", "mpcdec \"$f\" out.wav"}};
  for (const auto& [name, verify] : cases) {
    const TestFile song = TestFile::FromSample(name);
    const std::string digest = AudioDigest(song);
    TAPEv2Tag tag;
    ASSERT_EQ(tag.LoadFromFile(song.Name()), APEv2Result::Ok);
    EXPECT_EQ(tag.FileName, song.Name());
    EXPECT_EQ(tag.ReadFrameByNameAsText(u"TITLE"), u"Old title");
    // Size covers the items and the footer, so 32 more bytes go for the header. The audio is cut
    // out here because the save below changes the file.
    const Bytes audio = Slice(song.Content(), 0, tag.FileSize() - tag.Size - 32);

    tag.SetTextFrameText(u"TITLE", u"Zoë 音");
    tag.AddCoverArtFrame(kAPEv2FrontCoverName, Sample("cover.jpg"), u"cover.jpg");
    ASSERT_EQ(tag.SaveToFile(song.Name()), APEv2Result::Ok);
    RunTool(song, verify);
    EXPECT_EQ(ProbeTag(song, "title"), "Zoë 音");
    EXPECT_EQ(ProbeTag(song, "artist"), "Old artist");
    EXPECT_EQ(ProbePicture(song), Sample("cover.jpg"));
    EXPECT_EQ(AudioDigest(song), digest);

    ASSERT_EQ(tag.LoadFromFile(song.Name()), APEv2Result::Ok);
    EXPECT_EQ(tag.GetCoverArtFromFrame(tag.Count() - 1).value().Data, Sample("cover.jpg"));
    EXPECT_EQ(RemoveAPEv2FromFile(song.Name()), APEv2Result::Ok);
    EXPECT_EQ(song.Content(), audio);
  }
}

TEST(APEv2, ShrinksWithinItsRoomAndKeepsTheID3v1TagInPlace) {
  for (const Bytes& id3v1 : {Bytes(), Ascii("TAG") + Bytes(125)}) {
    const TestFile song("song.wv", Sample("song.wv") + id3v1);
    TAPEv2Tag tag;
    ASSERT_EQ(tag.LoadFromFile(song.Name()), APEv2Result::Ok);
    tag.AddCoverArtFrame(kAPEv2FrontCoverName, Sample("cover.jpg"), u"cover.jpg");
    ASSERT_EQ(tag.SaveToFile(song.Name()), APEv2Result::Ok);
    // Measured with the cover still in the tag. The smaller tag must keep this size, with zeros in
    // the room that the picture had.
    const size_t size = song.Content().size();

    tag.DeleteAllCoverArts();
    tag.SetTextFrameText(u"Title", u"Short");
    ASSERT_EQ(tag.SaveToFile(song.Name()), APEv2Result::Ok);
    const Bytes shrunk = song.Content();
    ASSERT_EQ(shrunk.size(), size);
    EXPECT_EQ(Slice(shrunk, size - id3v1.size(), id3v1.size()), id3v1);
    EXPECT_EQ(RunTool(song, "wvunpack -q -v \"$f\" && wvtag -q -x Title \"$f\""), "Short");
    // ffmpeg looks for the tag at the very end only.
    if (id3v1.empty()) {
      EXPECT_EQ(ProbeTag(song, "title") + ", " + ProbeTag(song, "artist"), "Short, Old artist");
    }

    // Loading takes the zeros for padding and not for damage, and saving the same frames again
    // changes no byte.
    ASSERT_EQ(tag.LoadFromFile(song.Name()), APEv2Result::Ok);
    EXPECT_TRUE(tag.Report.Complete());
    ASSERT_EQ(tag.SaveToFile(song.Name()), APEv2Result::Ok);
    EXPECT_EQ(song.Content(), shrunk);
  }
}

}  // namespace
}  // namespace quendra
