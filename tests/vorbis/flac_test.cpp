/*
 * Checks how FLAC tags are loaded, saved and removed, in native files and in Ogg. Small helpers
 * build streams block by block, and many tests compare the whole result, so that an unwanted
 * change elsewhere shows too. Saved() makes one fixed save for the tests of layout. The last tests
 * work on sample files and let other programs judge the result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "builders.h"
#include "support/system.h"
#include "support/tools.h"
#include "vorbis/flac_tag.h"

namespace quendra {
namespace {

// The top bit of a block's first byte marks the last metadata block; the other seven bits hold the
// type.
constexpr uint8_t kLast = 0x80;

// The length has 24 bits, so a body may have at most 0xFFFFFF bytes.
Bytes Block(uint8_t type, const Bytes& body) { return ByteWriter().U8(type).U24BE(body.size()).Put(body).Finish(); }
// Last by default, since padding usually ends the test input. Pass 0 when another block follows.
Bytes Padding(size_t size, uint8_t flag = kLast) { return Block(1 | flag, Bytes(size)); }
Bytes Comments(std::initializer_list<std::string_view> fields, uint8_t flag = 0) {
  return Block(4 | flag, CommentList("v", fields));
}
// The 24 zero bytes are six 32-bit fields: empty MIME type and description, width, height, depth
// and colours.
Bytes Picture(uint8_t type) { return Block(6, Bytes{0, 0, 0, type} + Bytes(24) + Hex("00000003 'pic'")); }
// 44100 Hz, stereo, 16 bits, 2^32 + 10 samples.
Bytes Head(uint8_t flag = 0) { return Ascii("fLaC") + Block(flag, Bytes(10) + Hex("0AC442F1 0000000A") + Bytes(16)); }
Bytes Audio() { return Hex("FFF8") + Noise(300); }
// The 12 bytes of ID3 tag in front put the FLAC marker off the start, so a save that compares
// equal to Native() has kept them.
Bytes Native(const Bytes& blocks) { return Hex("'ID3' 03 00 00 00000002 0000") + Head() + blocks + Audio(); }
// `packets` is the number of header packets that the first page announces behind itself. It must
// match the blocks that follow, and a save that adds a block has to raise it.
Bytes OggHead(uint8_t packets, uint8_t version = 1) {
  return Page({0, kOggFirstPage}, Hex("7F 'FLAC'") + Bytes{version, 0, 0, packets} + Head());
}

TEST(Flac, LoadsFieldsAndAttributes) {
  TMemoryStream stream(Native(Comments({"title=a\tb", "NOVALUE", "A=B=C"}) + Picture(3) + Padding(9)));
  TFlacTag tag;
  ASSERT_EQ(tag.LoadFromStream(stream, true), FlacResult::Ok);
  // The field without '=' has no name, and is kept for the save.
  EXPECT_EQ(tag.Count(), 3);
  EXPECT_EQ(tag.Tags()[1].Name, u"");
  EXPECT_FALSE(tag.Tags()[1].IsText());
  EXPECT_EQ(tag.FrameExists(u"title"), -1);
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"title"), u"a b");
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"A"), u"B=C");
  EXPECT_EQ(AsChars(tag.MetaBlocksCoverArts[0].CoverArtInfo.PictureData), "pic");
  // The count has 36 bits. Its top four are the low digit of F1 in Head(), which gives 2^32, and
  // 0000000A adds 10.
  EXPECT_EQ(tag.SampleCount(), 4294967306);
  EXPECT_EQ(tag.AudioSize(), Audio().size());
  EXPECT_EQ(tag.CalculateTagSize(true), tag.BuildVorbisCommentBlock().size() + Picture(3).size() + 9);

  // An empty text removes the field, and "a" finds "A=B=C" because names match in any case.
  tag.SetTextFrameText(u"a", u"");
  // The name comes from the very field that the call replaces. The empty value is skipped, and the
  // new fields go to the end, behind "NOVALUE".
  tag.SetMultipleValues(tag.Tags()[0].Name, {u"x", u"", u"y"});
  EXPECT_EQ(tag.AddTextTag(u"X", u""), -1);
  EXPECT_EQ(tag.GetMultipleValues(u"Title"), (StringList{u"x", u"y"}));
  EXPECT_EQ(tag.Count(), 3);
  EXPECT_EQ(tag.BuildVorbisCommentBlock(), CommentList("v", {"NOVALUE", "TITLE=x", "TITLE=y"}));
}

TEST(Flac, NeverSavesWhereTheStartOfTheAudioIsUncertain) {
  // A row without `loaded` expects false. "cut in STREAMINFO" keeps 30 of the 42 bytes of Head().
  // In the last row the padding claims 0x12E = 302 bytes, exactly the size of Audio() on the next
  // page, so its length alone would pass the audio off as padding.
  const struct {
    const char* name;
    Bytes content;
    FlacResult load;
    bool loaded;
  } cases[] = {
      {"empty", {}, FlacResult::CannotOpen},
      {"foreign", Noise(99), FlacResult::NotFlac},
      {"version 2", OggHead(1, 2), FlacResult::UnsupportedVersion},
      {"no tag", Head(kLast) + Audio(), FlacResult::NoTag},
      {"forbidden block", Native(Comments({}) + Block(127, {1}) + Padding(9)), FlacResult::Ok},
      {"no last block", Head() + Comments({}), FlacResult::Ok},
      {"long padding", Native(Comments({}) + Hex("81 00FFFF")), FlacResult::Ok, true},
      {"long block", Native(Hex("82 00FFFF")), FlacResult::Ok},
      {"cut in STREAMINFO", Slice(Head(), 0, 30), FlacResult::Ok},
      {"padding over a page of audio", OggHead(1) + Page({1}, Hex("81 00012E")) + Page({2}, Audio()), FlacResult::Ok,
       true},
  };
  for (const auto& [name, content, load, loaded] : cases) {
    SCOPED_TRACE(name);
    TMemoryStream stream(content);
    TFlacTag tag;
    EXPECT_EQ(tag.LoadFromStream(stream, false), load);
    EXPECT_EQ(tag.Loaded, loaded);
    // Ok does not mean that the tag was read to its end: in this table the report is incomplete
    // exactly where the load returns Ok.
    EXPECT_EQ(tag.Report.Complete(), load != FlacResult::Ok);
    EXPECT_EQ(tag.SaveToStream(stream, false), FlacResult::Unexpected);
    EXPECT_EQ(stream.Memory(), content);
  }
}

TEST(Flac, ReportsCommentsThatItCouldNotReadAndKeepsOtherBlocks) {
  // The second field claims 9 bytes where 3 are left. "A=b" before it must still be readable.
  const Bytes longField = Hex("01000000 'v' 02000000 03000000 'A=b' 09000000 'B=c'");
  // Behind a count that is too low stands a whole field, which counts as damage; two stray bytes
  // cannot even hold a field's length and do not. Rows without `others` expect 0.
  const struct {
    const char* name;
    Bytes blocks;
    LoadStop stop;
    int others;
  } cases[] = {
      {"long field", Block(4, longField) + Picture(3) + Padding(9), LoadStop::Damaged},
      {"count short of the fields", Block(4, Hex("01000000 'v' 01000000 03000000 'A=b' 03000000 'B=c'")) + Padding(9),
       LoadStop::Damaged},
      {"count beyond the fields", Block(4, Hex("01000000 'v' 03000000 03000000 'A=b' 03000000 'B=c'")) + Padding(9),
       LoadStop::None},
      {"junk behind the fields", Block(4, Hex("01000000 'v' 01000000 03000000 'A=b' 0102")) + Padding(9),
       LoadStop::None},
      {"long picture", Block(6, Hex("00000003")) + Comments({"A=b"}) + Picture(3) + Padding(9), LoadStop::None},
      {"reserved blocks", Comments({"A=b"}) + Block(7, {1}) + Picture(3) + Block(126 | kLast, {2}), LoadStop::None, 2},
  };
  for (const auto& [name, blocks, stop, others] : cases) {
    SCOPED_TRACE(name);
    TMemoryStream stream(Native(blocks));
    TFlacTag tag;
    EXPECT_EQ(tag.LoadFromStream(stream, false), FlacResult::Ok);
    EXPECT_TRUE(tag.Loaded);
    EXPECT_EQ(tag.Report.Why(), stop);
    EXPECT_EQ(tag.ReadFrameByNameAsText(u"A"), u"b");
    if (stop != LoadStop::None) continue;
    // What the load did not understand is written back as it was.
    const auto blocksOf = [](const TFlacTag& flac) {
      std::vector<Bytes> bodies;
      // Pictures come first and the other blocks after them, so the comparison covers the order
      // within a list but not between the two lists.
      for (const auto* list : {&flac.MetaBlocksCoverArts, &flac.aMetaBlockOther})
        for (const TMetaData& block : *list) bodies.push_back(block.Data);
      return bodies;
    };
    const auto before = blocksOf(tag);
    EXPECT_EQ(tag.aMetaBlockOther.Count(), others);
    ASSERT_EQ(tag.SaveToStream(stream, false), FlacResult::Ok);
    TFlacTag saved;
    EXPECT_EQ(saved.LoadFromStream(stream, false), FlacResult::Ok);
    EXPECT_TRUE(saved.Report.Complete());
    EXPECT_EQ(blocksOf(saved), before);
  }
}

// Saves with the field "A=12345", a picture of the given type or none, and 20 bytes of padding for a rewrite.
Bytes Saved(const Bytes& content, uint32_t pictureType = 0) {
  TMemoryStream stream(content);
  TFlacTag tag;
  tag.PaddingSizeToWrite = 20;
  tag.VendorString = u"loses against the file's";
  tag.AddTextTag(u"a", u"12345");
  // The fields left out are zero, so the block equals Picture(pictureType) byte for byte.
  if (pictureType != 0) tag.SetCoverArt(tag.AddMetaDataCoverArt(), AsBytes("pic"), {pictureType});
  EXPECT_EQ(tag.SaveToStream(stream, true), FlacResult::Ok);
  return stream.Memory();
}

// Where a length or the last flag of the blocks is damaged, the audio begins with the first frame header that is whole:
// its sync code, the number 0 and its CRC-8. A header whose CRC is wrong stands in a block.
TEST(Flac, RemovesADamagedTagUpToTheFirstAudioFrame) {
  TMemoryStream sample(Sample("song.flac"));
  TFlacTag loaded;
  ASSERT_EQ(loaded.LoadFromStream(sample, false), FlacResult::Ok);
  // The sample's real audio is needed here, because Audio() is noise behind a sync code and has no
  // valid frame header to find.
  const Bytes audio = Slice(sample.Memory(), loaded.AudioOffset(), sample.Size() - loaded.AudioOffset());
  Bytes wrongCRC = Slice(audio, 0, 16);
  // The sync code and the frame number 0 in byte 4 stay, so the checksum alone gives this header
  // away.
  wrongCRC[5] ^= 1;
  const Bytes table = Block(3, Noise(18));
  const Bytes look = Block(2, wrongCRC);
  // Its last field runs past it, and the next header is taken from inside it.
  Bytes shortComments = Comments({"A=1", "B=2"});
  // The body has 23 bytes and now claims 19, which cuts the second field's length after three of
  // its four bytes. The next header is then read from 00 'B=2': type 0 with the length 0x423D32.
  shortComments[3] -= 4;
  const struct {
    const char* name;
    Bytes blocks;
    // What stays besides STREAMINFO, the empty comments and the padding.
    Bytes kept;
  } cases[] = {
      {"comments short", table + look + shortComments + Padding(9), {}},
      {"no last flag", table + look + Comments({"A=1"}) + Padding(9, 0), table + look},
  };
  for (const auto& [name, blocks, kept] : cases) {
    SCOPED_TRACE(name);
    // Without a last flag the walk runs into the audio, whose first byte FF reads as a last block
    // of the forbidden type 127.
    TMemoryStream stream(Head() + blocks + audio);
    ASSERT_EQ(RemoveFlacTagFromStream(stream, 4), FlacResult::Ok);
    EXPECT_EQ(stream.Memory(), Head() + kept + Block(4, CommentList("v")) + Padding(4) + audio);
  }
}

TEST(Flac, StaysInPlaceWhereThePaddingAllows) {
  const Bytes old = Comments({"A=1"});
  const Bytes now = Comments({"A=12345"});
  const Bytes table = Block(3, Noise(18));
  // "A=12345" is 4 bytes longer than "A=1". A save in place takes them from the padding, 5 to 1 or
  // 9 to 5, while Padding(20) shows a rewrite. In "fragments" the two paddings merge and the
  // second one's header is gained: 9 + 4 + 3 - 4 = 12. In "apart" the comments move behind the
  // table, next to the padding.
  const struct {
    const char* name;
    Bytes before;
    Bytes after;
    uint32_t pictureType;
  } cases[] = {
      {"fits", old + Padding(5, 0) + Block(3 | kLast, {1}), now + Padding(1, 0) + Block(3 | kLast, {1})},
      {"fills the padding", old + Padding(4), now + Padding(20)},
      {"apart", old + table + Padding(9), table + now + Padding(5)},
      {"fragments", old + Padding(9, 0) + Padding(3), now + Padding(12)},
      {"two lists", old + old + Padding(9), now + Padding(20)},
      {"same picture", Picture(3) + table + old + Padding(9), Picture(3) + table + now + Padding(5), 3},
      {"other picture", table + Picture(3) + old + Padding(9), Picture(4) + table + now + Padding(5), 4},
      {"no picture", Picture(3) + old + Padding(9), now + Padding(20)},
  };
  for (const auto& [name, before, after, pictureType] : cases)
    EXPECT_EQ(Saved(Native(before), pictureType), Native(after)) << name;
}

TEST(OggFlac, FillsItsOldPagesOrRenumbersItsOwnStream) {
  const Bytes other = Page({0, kOggFirstPage, 8}, Noise(9));
  const Bytes now = Page({1}, Comments({"A=12345"}));
  // The 4 bytes that page 1 gains are taken from the padding on page 2, so the audio page keeps
  // its place and number.
  EXPECT_EQ(Saved(OggHead(2) + Page({1}, Comments({"A=1"})) + Page({2}, Padding(5)) + Page({3}, Audio())),
            OggHead(2) + now + Page({2}, Padding(1)) + Page({3}, Audio()));
  // Without padding a new page is needed: the first page now announces 2 packets and the audio
  // page becomes number 3. The pages of the other stream, serial 8, keep their bytes and their
  // order.
  EXPECT_EQ(Saved(OggHead(1) + other + Page({1}, Comments({}, kLast)) + other + Page({2}, Audio())),
            OggHead(2) + other + now + Page({2}, Padding(20)) + other + Page({3}, Audio()));
}

TEST(Flac, RefusesAMIMETypeBeyondLatin1) {
  TFlacTag tag;
  const int index = tag.AddMetaDataCoverArt();
  // U+0160 does not fit in one Latin-1 byte, while U+00EA below does. The refused call must leave
  // the block empty.
  EXPECT_FALSE(tag.SetCoverArt(index, AsBytes("pic"), {3, u"image/\u0160"}));
  EXPECT_TRUE(tag.MetaBlocksCoverArts[index].Data.empty());
  ASSERT_TRUE(tag.SetCoverArt(index, AsBytes("pic"), {3, u"image/\u00EA"}));
  EXPECT_EQ(tag.GetCoverArtInfo(index)->MIMEType, u"image/\u00EA");
}

TEST(Flac, RefusesABlockThatIsTooLargeButCutsPadding) {
  const Bytes content = Native(Comments({}, kLast));
  TMemoryStream stream(content);
  TFlacTag tag;
  // 2^24 bytes of picture are one more than the 24-bit length can state, even before the block's
  // other fields.
  ASSERT_TRUE(tag.SetCoverArt(tag.AddMetaDataCoverArt(), Bytes(1 << 24), {}));
  EXPECT_EQ(tag.SaveToStream(stream, false), FlacResult::Unexpected);
  EXPECT_EQ(stream.Memory(), content);
  // Padding has no content to lose, so the request is cut to the largest block, 0xFFFFFF bytes,
  // instead of being refused.
  ASSERT_EQ(RemoveFlacTagFromStream(stream, 0xFFFFFFFF), FlacResult::Ok);
  EXPECT_TRUE(stream.Memory() == Native(Comments({}) + Padding(0xFFFFFF)));
}

TEST(Flac, LeavesTheModeOfAReadOnlyFileAsItIs) {
  for (const std::string name : {"song.flac", "song.ogg"}) {
    const TestFile song = TestFile::FromSample(name);
    RunTool(song, "chmod a-w \"$f\"");
    // Only a user who may write the file anyway, such as root, gets it saved.
    const bool own = name == "song.flac" && TryTool(song, "test -w \"$f\"").succeeded;
    EXPECT_EQ(RemoveFlacTagFromFile(song.Name(), 0) == FlacResult::Ok, own);
    // Windows clears the read-only attribute for a save, and puts it back only when the save fails.
    const bool cleared = own && std::filesystem::path::preferred_separator == '\\';
    // stat prints the mode as "-r--r--r--", where index 2 is the owner's right to write.
    EXPECT_EQ(RunTool(song, "stat -c %A \"$f\"")[2], cleared ? 'w' : '-');
  }
}

TEST(Flac, NeedsTheFileToItselfForARewriteOnly) {
  const TestFile song = TestFile::FromSample("song.flac");
  // The lock lasts as long as this variable, so it must have a name and live to the end of the
  // test.
  const auto player = HoldOpen(song, Holder::Player);
  TFlacTag tag;
  tag.PreserveDate = true;
  const auto date = GetFileDate(song.Name());
  EXPECT_EQ(tag.SaveToFile(song.Name(), true), FlacResult::Ok);
  EXPECT_EQ(GetFileDate(song.Name()), date);
  // Removal without padding changes the file's size and so needs a rewrite, unlike the save above,
  // which succeeds beside the player.
  EXPECT_EQ(RemoveFlacTagFromFile(song.Name(), 0), FlacResult::NeedsExclusiveAccess);
  EXPECT_EQ(tag.SaveToFile(u"missing.flac", true), FlacResult::CannotOpen);
}

TEST(Flac, IsAcceptedByTheFormatsTools) {
  for (const std::string name : {"song.flac", "song.oga"}) {
    SCOPED_TRACE(name);
    const TestFile song = TestFile::FromSample(name);
    const std::string audio = AudioDigest(song);
    const auto check = [&](const std::string& title) {
      // With -w a mere warning of flac fails the check as well. ogginfo also looks at the Ogg
      // pages.
      RunTool(song, name == "song.oga" ? "flac -stw \"$f\" && ogginfo \"$f\"" : "flac -stw \"$f\"");
      EXPECT_EQ(ProbeTag(song, "title"), title);
      EXPECT_EQ(AudioDigest(song), audio);
    };
    TFlacTag tag;
    ASSERT_EQ(tag.LoadFromFile(song.Name(), true), FlacResult::Ok);
    EXPECT_EQ(tag.ReadFrameByNameAsText(u"ARTIST"), u"Old artist");
    EXPECT_EQ(tag.Playtime(), 2);
    // Bits per second over 1000 for 2 seconds: size * 8 / 2 / 1000 = size / 250.
    EXPECT_EQ(tag.Bitrate(), Round(tag.AudioSize() / 250.0));

    // With more than 90000 bytes the picture cannot fit on one Ogg page, whose body ends at 255 *
    // 255 = 65025 bytes, so its packet has to span pages.
    const Bytes cover = Sample("cover.jpg") + Noise(90000);
    tag.SetTextFrameText(u"TITLE", u"Größer");
    tag.SetCoverArt(tag.AddMetaDataCoverArt(), cover, {3, u"image/jpeg"});
    ASSERT_EQ(tag.SaveToFile(song.Name(), true), FlacResult::Ok);
    check("Größer");
    if (name == "song.flac") {
      EXPECT_EQ(ProbePicture(song), cover);
    }
    const Bytes saved = song.Content();
    ASSERT_EQ(tag.LoadFromFile(song.Name(), true), FlacResult::Ok);
    EXPECT_EQ(tag.GetCoverArt(0).value().Data, cover);
    ASSERT_EQ(tag.SaveToFile(song.Name(), true), FlacResult::Ok);
    // Saving a tag just as it was loaded must give the same bytes.
    EXPECT_EQ(song.Content(), saved);

    ASSERT_EQ(RemoveFlacTagFromFile(song.Name(), 0), FlacResult::Ok);
    check("");
    EXPECT_LT(song.Content().size(), Sample(name).size());
    EXPECT_TRUE(song.Siblings().empty());
  }
}

TEST(Flac, KeepsBlocksOfReservedTypes) {
  const Bytes sample = Sample("song.flac");
  const Bytes reserved = Block(100, Ascii("reserved"));
  // The block goes directly behind STREAMINFO and has no last flag, because the sample's own
  // blocks follow it.
  const TestFile song("song.flac", Slice(sample, 0, kFlacHeaderSize) + reserved + Slice(sample, kFlacHeaderSize));
  // Shows that the tool accepts the block before a save, so that a later failure points to the
  // save.
  RunTool(song, "flac -st \"$f\"");
  const std::string audio = AudioDigest(song);
  // The second round starts from the file that the first one saved, so the block has to survive
  // both ways of saving in turn.
  for (const bool rewrite : {false, true}) {
    SCOPED_TRACE(rewrite);
    TFlacTag tag;
    ASSERT_EQ(tag.LoadFromFile(song.Name(), true), FlacResult::Ok);
    EXPECT_TRUE(tag.Report.Complete());
    EXPECT_EQ(tag.ReadFrameByNameAsText(u"ARTIST"), u"Old artist");
    tag.SetTextFrameText(u"TITLE", u"New title");
    tag.ForceReWrite = rewrite;
    ASSERT_EQ(tag.SaveToFile(song.Name(), true), FlacResult::Ok);
    RunTool(song, "flac -st \"$f\"");
    EXPECT_EQ(ProbeTag(song, "title"), "New title");
    EXPECT_EQ(AudioDigest(song), audio);
    // The search includes the block's header, so its type, length and cleared last flag must be
    // unchanged too.
    EXPECT_NE(AsChars(song.Content()).find(AsChars(reserved)), std::string_view::npos);
  }
}

}  // namespace
}  // namespace quendra
