/*
 * Tests loading, saving and removing the comments of Opus, Vorbis and Theora files, first on small
 * streams built page by page and then on files that command line tools make and judge. The small
 * streams are compared byte for byte, because a save may change the comment packet and the headers
 * of pages behind it, but not audio, other streams or foreign data. The tests on files take a
 * digest of the copied packets and the output of a checking tool before the change, and expect
 * both to be the same afterwards. Whether a save wrote in place is read from the inode.
 */
#include <gtest/gtest.h>

#include "builders.h"
#include "streams/byte_reader.h"
#include "support/system.h"
#include "support/tools.h"
#include "vorbis/opus_tag.h"

namespace quendra {
namespace {

// The numbers are little endian: 3801 is a pre-skip of 312 and 44AC0000 a rate of 44100.
Bytes OpusHead() { return Page({0, kOggFirstPage}, Hex("'OpusHead' 01 02 3801 44AC0000 0000 00")); }
Bytes OpusTags(std::initializer_list<std::string_view> fields = {}) {
  return Ascii("OpusTags") + CommentList("v", fields);
}
// The default 00F40100 is 128000 bits per second, and FFFFFFFF leaves the rate unset. The packet
// has 30 bytes and its page 58.
Bytes VorbisHead(const std::string& nominalBitRate = "00F40100") {
  return Page({0, kOggFirstPage},
              Hex("01 'vorbis' 00000000 02 44AC0000 00000000 " + nominalBitRate + " 00000000 B8 01"));
}
// Unlike the Opus packet, the Vorbis one ends with a framing byte of 1 behind the fields.
Bytes VorbisTags(std::initializer_list<std::string_view> fields = {}) {
  return Hex("03 'vorbis'") + CommentList("v", fields) + Bytes{1};
}
// Opus counts granules at 48000 per second, so 480000 stands for about ten seconds.
Bytes Audio(uint32_t number, uint8_t flags = 0) { return Page({number, flags, 7, 480000}, Noise(500)); }
// A packet that zeros draw out over a second page, with something else between the two.
Bytes TwoPages(Bytes packet, const Bytes& between = {}) {
  // The packet must not be longer than 255 bytes, or this cuts it. With the 9 zeros of the second
  // page it comes to 264.
  packet.resize(255);
  return Page({1}, {255}, packet) + between + Page({2, kOggContinued}, Bytes(9));
}

TEST(Ogg, LoadsFieldsAndAttributes) {
  // A tag of ten header bytes and two content bytes stands in front of the first page, and loading
  // has to get past it.
  const Bytes id3 = Hex("'ID3' 03 00 00 00000002 0000");
  // This is the largest page the format allows, 27 + 255 + 65025 = 65307 bytes. A search for the
  // last granule position must reach back that far from the end.
  const Bytes largestPage = Page({2, 0, 7, 480000}, Bytes(255, 255), Bytes(65025));
  TMemoryStream stream(id3 + OpusHead() + Page({1}, OpusTags({"title=a=b", "NOVALUE", "coverart=AAAA"})) + largestPage);
  TOpusTag tag;
  tag.ParsePlayTime = true;
  ASSERT_EQ(tag.LoadFromStream(stream), OggResult::Ok);
  // The field without '=' has no name, and is kept for the save.
  EXPECT_EQ(tag.Count(), 3);
  EXPECT_EQ(tag.Frames[0].Name, u"TITLE");
  EXPECT_EQ(tag.Frames[1].Name, u"");
  // The name ends at the first '=', so the second one belongs to the value. Names are found
  // whatever their case.
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"title"), u"a=b");
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"COVERART"), u"COVER ART BINARY 4 Byte");
  EXPECT_FALSE(tag.GetCoverArtFromFrame(2));
  EXPECT_EQ(tag.Info.OpusParameters.PreSkip, 312);
  EXPECT_EQ(tag.Info.PlayTime, 10);
  // 65307 bytes are 522456 bits, which over ten seconds gives 52 kbit/s.
  EXPECT_EQ(tag.Info.BitRate, 52);

  // The zeros belong to no page. If the deep scan counted them, the rate would double to about
  // 104.
  stream.WriteAt(stream.Size(), Bytes(65000));
  stream.WriteAt(stream.Size(), Audio(3));
  tag.DeepOpusBitRateScan = true;
  tag.LoadFromStream(stream);
  EXPECT_EQ(tag.Info.BitRate, 52);

  TMemoryStream vorbis(VorbisHead() + Page({1}, VorbisTags()) + Bytes(16000 - 58 - 45));
  ASSERT_EQ(tag.LoadFromStream(vorbis), OggResult::Ok);
  // No page here gives a length, so it follows from the size: 16000 bytes are 128000 bits, one
  // second at the nominal rate.
  EXPECT_EQ(tag.Info.BitRate, 128);
  EXPECT_EQ(tag.Info.PlayTime, 1);
  // One second, and 5000 bytes behind the comment page.
  TMemoryStream unset(VorbisHead("FFFFFFFF") + Page({1}, VorbisTags()) + Page({2, 0, 7, 44100}, Bytes(4953)));
  ASSERT_EQ(tag.LoadFromStream(unset), OggResult::Ok);
  // The page has 27 + 20 + 4953 = 5000 bytes. With no nominal rate to go by, 40000 bits in one
  // second give 40.
  EXPECT_EQ(tag.Info.BitRate, 40);

  TMemoryStream foreign(Noise(99));
  EXPECT_EQ(tag.LoadFromStream(foreign), OggResult::Unexpected);
  // A failed load must not leave the play time of the stream loaded before it.
  EXPECT_EQ(tag.Info.PlayTime, 0);
}

TEST(Ogg, ReplacesTheCommentPacketAndNothingElse) {
  const Bytes opus = Page({1}, OpusTags({"A=1"}));
  // A packet that is no longer than the old one of TwoPages takes its length with zeros, and its two pages.
  Bytes padded = OpusTags({"A=1"});
  // The packet itself has 24 bytes, and the other 240 are zeros.
  padded.resize(255 + 9);
  const Bytes twoPages =
      Page({1, 0, 7, -1}, {255}, Slice(padded, 0, 255)) + Page({2, kOggContinued}, {9}, Slice(padded, 255, 9));
  // More than a page holds, in pages of 17 full segments and a last one.
  const Bytes longPacket = OpusTags({"A=" + std::string(70000, 'x')});
  constexpr uint32_t kLongPages = 17;
  Bytes longPages;
  for (uint32_t page = 0; page < kLongPages; ++page) {
    // The packet has 70023 bytes. Sixteen pages take 69360 of them, and the last gets 663 as
    // segments of 255, 255 and 153.
    const size_t rest = longPacket.size() - page * 4335;
    const bool last = page + 1 == kLongPages;
    Bytes lacing(last ? rest / 255 : 17, 255);
    if (last) lacing.push_back(rest % 255);
    // Only the last page ends the packet, so the ones before it have the granule position -1.
    longPages = longPages + Page({page + 1, uint8_t(page > 0 ? kOggContinued : 0), 7, last ? 0 : -1}, lacing,
                                 Slice(longPacket, page * 4335, last ? rest : 4335));
  }
  // Serial 8 makes this a page of another stream, whose number 5 must survive a renumbering.
  const Bytes other = Page({5, 0, 8}, Noise(9));
  // At exactly 255 bytes the setup packet needs a closing 0 to end on its page; without one it
  // stays open.
  const Bytes setup = Noise(255);
  const auto withSetup = [&](const Bytes& packet, const Bytes& lacing) {
    // Bytes(1, n) is a single segment length with the value n, so the comment packet has to stay
    // below 255 bytes.
    return VorbisHead() + Page({1}, Bytes(1, packet.size()) + lacing, packet + setup) + Audio(2);
  };
  const auto spoilt = [](Bytes page) {
    // One flipped bit in the data makes the checksum wrong, and a save must pass such a page on as
    // it is.
    page.back() ^= 1;
    return page;
  };
  const auto unsummed = [](Bytes page) {
    // The checksum takes bytes 22 to 25 of the page header.
    std::fill_n(page.begin() + 22, 4, 0);
    return page;
  };
  const Bytes chained = OpusHead() + TwoPages(OpusTags()) + Audio(3, kOggLastPage);
  // When the comment packet is rewritten, its pages come to lie together, so a page of another
  // stream between them moves behind them. Rows with "chained" repeat the same serial, and the
  // second stream must stay untouched even where the first has no last page. Behind Opus fields,
  // an odd first byte such as 01 marks data to keep, while an even one such as 02 is padding and
  // is dropped. In "damaged" the field claims 0x110 = 272 bytes, more than the whole packet has.
  const struct {
    const char* name;
    Bytes before;
    Bytes after;
    std::string value = "1";
  } cases[] = {
      {"multiplexed", OpusHead() + TwoPages(OpusTags(), other) + other + Audio(3) + Ascii("TAG"),
       OpusHead() + twoPages + other + other + Audio(3) + Ascii("TAG")},
      {"chained", chained + chained, OpusHead() + twoPages + Audio(3, kOggLastPage) + chained},
      {"chained after a cut", OpusHead() + TwoPages(OpusTags()) + chained, OpusHead() + twoPages + chained},
      {"wrong checksum", OpusHead() + TwoPages(OpusTags()) + spoilt(Audio(3)),
       OpusHead() + twoPages + spoilt(Audio(3))},
      // A packet that its old pages cannot hold renumbers the later pages of its own stream.
      {"renumbered", OpusHead() + Page({1}, OpusTags()) + other + Audio(2) + Ascii("TAG"),
       OpusHead() + longPages + other + Audio(1 + kLongPages) + Ascii("TAG"), std::string(70000, 'x')},
      {"no checksums", OpusHead() + unsummed(Page({1}, OpusTags())) + unsummed(other) + unsummed(Audio(2)),
       OpusHead() + opus + unsummed(other) + Audio(2)},
      {"no checksum and no page behind", OpusHead() + unsummed(Page({1}, OpusTags())) + Noise(99),
       OpusHead() + opus + Noise(99)},
      {"extension", OpusHead() + Page({1}, OpusTags() + Hex("01 00")),
       OpusHead() + Page({1}, OpusTags({"A=1"}) + Hex("01 00"))},
      {"padding", OpusHead() + Page({1, kOggLastPage}, OpusTags() + Hex("02 01")),
       OpusHead() + Page({1, kOggLastPage}, OpusTags({"A=1"}))},
      {"audio on the page", OpusHead() + Page({1, 0, 7, 960}, {17, 3}, OpusTags() + Noise(3)),
       OpusHead() + Page({1, 0, 7, 960}, {24, 3}, OpusTags({"A=1"}) + Noise(3))},
      {"closed setup", withSetup(VorbisTags(), {255, 0}), withSetup(VorbisTags({"A=1"}), {255, 0})},
      {"open setup", withSetup(VorbisTags(), {255}), withSetup(VorbisTags({"A=1"}), {255})},
      {"setup inside the packet", VorbisHead() + Page({1}, VorbisTags() + Hex("0000 05 'vorbis' 00")),
       VorbisHead() + Page({1}, VorbisTags({"A=1"}) + Hex("05 'vorbis' 00"))},
      {"damaged", withSetup(Hex("03 'vorbis' 01000000 'v' 01000000 10010000"), {255, 0}),
       withSetup(VorbisTags({"A=1"}), {255, 0})},
  };
  for (const auto& [name, before, after, value] : cases) {
    TMemoryStream stream(before);
    TOpusTag tag;
    // The tag is not loaded first, so the new field is the whole list and the old fields go.
    tag.AddTextFrame(u"a", Widen(value));
    EXPECT_EQ(tag.SaveToStream(stream), OggResult::Ok) << name;
    EXPECT_EQ(stream.Memory(), after) << name;
  }
}

// Bytes behind the fields are damage where they begin with a field that the count leaves out.
TEST(Ogg, TakesAFieldBehindTheCountForDamage) {
  // The count follows the vendor string "v".
  const auto counted = [](uint32_t count, std::initializer_list<std::string_view> fields) {
    Bytes list = CommentList("v", fields);
    // Four length bytes and the one character of the vendor put the count at offset 5. Overwriting
    // it leaves the fields as they are.
    std::ranges::copy(ByteWriter().U32LE(count).View(), list.begin() + 5);
    return list;
  };
  const Bytes opus = Ascii("OpusTags"), vorbis = Hex("03 'vorbis'");
  // The uncounted "B=cd" begins with its length 4 and "B=c" with 3. Judged by the lowest bit
  // alone, the first would pass for padding and the second for data to keep, so a field has to be
  // recognised before that bit is used. 01 'data' read as a length is far beyond the packet, and
  // so is no field.
  const struct {
    const char* name;
    Bytes head;
    Bytes packet;
    LoadStop stop;
  } cases[] = {
      {"Opus, one short with an even length", OpusHead(), opus + counted(1, {"A=b", "B=cd"}), LoadStop::Damaged},
      {"Opus, one short with an odd length", OpusHead(), opus + counted(1, {"A=b", "B=c"}), LoadStop::Damaged},
      {"Opus, padding", OpusHead(), opus + counted(1, {"A=b"}) + Bytes(20), LoadStop::None},
      {"Opus, data", OpusHead(), opus + counted(1, {"A=b"}) + Hex("01 'data'"), LoadStop::None},
      {"Opus, a count beyond the fields", OpusHead(), opus + counted(3, {"A=b", "B=c"}), LoadStop::None},
      {"Vorbis, one short", VorbisHead(), vorbis + counted(1, {"A=b", "B=c"}) + Bytes{1}, LoadStop::Damaged},
      {"Vorbis, a count beyond the fields", VorbisHead(), vorbis + counted(3, {"A=b"}) + Bytes{1}, LoadStop::None},
  };
  for (const auto& [name, head, packet, stop] : cases) {
    SCOPED_TRACE(name);
    TMemoryStream stream(head + Page({1}, packet) + Audio(2));
    TOpusTag tag;
    // Damage behind the fields does not fail the load. The counted field can be read, and only the
    // report tells of the rest.
    EXPECT_EQ(tag.LoadFromStream(stream), OggResult::Ok);
    EXPECT_EQ(tag.ReadFrameByNameAsText(u"A"), u"b");
    EXPECT_EQ(tag.Report.Why(), stop);
  }
}

TEST(Ogg, DoesNotGuessWhereAPacketEnds) {
  // The single full segment leaves the packet open, and the audio page behind it does not continue
  // it. Field A is complete and B is cut, hence a count of 1.
  const Bytes cutPacket = Slice(OpusTags({"A=1", "B=" + std::string(300, 'x')}), 0, 255);
  Bytes wrongLacing = Page({1}, OpusTags({"A=1"}));
  // The first segment length grows from 24 to 124, so the page seems to reach 100 bytes into the
  // audio page behind it.
  wrongLacing[kOggFixedHeaderSize] += 100;
  const std::pair<Bytes, OggResult> cases[] = {{Page({1}, {255}, cutPacket), OggResult::Corrupt},
                                               {wrongLacing, OggResult::Ok}};
  for (const auto& [page, load] : cases) {
    const Bytes content = OpusHead() + page + Audio(2);
    TMemoryStream stream(content);
    TOpusTag tag;
    EXPECT_EQ(tag.LoadFromStream(stream), load);
    EXPECT_EQ(tag.Count(), 1);
    // Even where the load is Ok, a save that cannot tell the end of the packet must refuse and
    // write nothing.
    EXPECT_EQ(tag.SaveToStream(stream), OggResult::Unexpected);
    EXPECT_EQ(stream.Memory(), content);
  }
}

TEST(Ogg, PaddingKeepsTheSizeOfTheFile) {
  for (const char* name : {"song.opus", "song.ogg"}) {
    TMemoryStream stream(Sample(name));
    TOpusTag tag;
    tag.WritePadding = true;
    std::vector<int64_t> sizes;
    // The first save leaves 500 bytes of padding. The title of 3100 takes 100 of them and that of
    // 2990 gives 110 back, so the later setting of 600 must not make the file grow.
    for (const size_t length : {3000, 3100, 2990}) {
      ASSERT_EQ(tag.LoadFromStream(stream), OggResult::Ok);
      tag.SetTextFrameText(u"TITLE", std::u16string(length, u'x'));
      tag.PaddingSizeToWrite = sizes.empty() ? 500 : 600;
      ASSERT_EQ(tag.SaveToStream(stream), OggResult::Ok);
      sizes.push_back(stream.Size());
    }
    EXPECT_EQ(sizes, std::vector(3, sizes[0])) << name;
  }
}

TEST(Ogg, CreatesAMissingFileAndLeavesOthersAlone) {
  TOpusTag tag;
  const TestFile missing("new.opus");
  ASSERT_EQ(tag.SaveToFile(missing.Name()), OggResult::Ok);
  EXPECT_EQ(missing.Content(), Page({0, 0, 0}, Ascii("OpusHead") + Bytes(11)) +
                                   Page({1, 0, 0}, Ascii("OpusTags") + CommentList("Unknown vendor")));

  const TestFile foreign = TestFile::FromSample("song.oga");
  // Being read-only must survive the refused save and removal, so neither may change the mode on
  // its way to failing.
  RunTool(foreign, "chmod a-w \"$f\"");
  EXPECT_EQ(tag.SaveToFile(foreign.Name()), OggResult::UnsupportedFormat);
  EXPECT_EQ(RemoveOpusTagFromFile(foreign.Name(), 0), OggResult::Unexpected);
  // Index 2 of a mode such as "-r--r--r--" is the owner's right to write.
  EXPECT_EQ(RunTool(foreign, "stat -c %A \"$f\"")[2], '-');

  const TestFile held = TestFile::FromSample("song.ogg");
  const auto player = HoldOpen(held, Holder::Player);
  // It lets a change in place through, but not a copy that takes the file's place.
  TOpusTag grown;
  ASSERT_EQ(grown.LoadFromFile(held.Name()), OggResult::Ok);
  // This much text does not fit the old pages, so the save needs a copy.
  grown.AddTextFrame(u"LYRICS", std::u16string(100'000, u'x'));
  EXPECT_EQ(grown.SaveToFile(held.Name()), OggResult::CannotOpenForWriting);
  EXPECT_EQ(held.Content(), Sample("song.ogg"));
  // Removing the fields makes the packet shorter, which works in place and keeps the size although
  // the player still holds the file.
  EXPECT_EQ(RemoveOpusTagFromFile(held.Name(), 0), OggResult::Ok);
  EXPECT_EQ(held.Content().size(), Sample("song.ogg").size());
}

struct RealFile {
  std::string name;
  // Makes it from the sample of that name.
  std::string command;
  TOggFormat format;
};

class OggTools : public testing::TestWithParam<RealFile> {};

TEST_P(OggTools, AcceptWhatWasWritten) {
  const RealFile& file = GetParam();
  const TestFile song = TestFile::FromSample(file.name);
  RunTool(song, file.command);
  const std::string validate = file.format == ofOpus ? "opusinfo -q \"$f\"" : "ogginfo -q \"$f\"";
  // The packets are copied and not decoded. "V" leaves out attached pictures, so a new cover does
  // not change the digest, and "?" allows for files without audio or video.
  const std::string digest = "ffmpeg -v fatal -i \"$f\" -map 0:a? -map 0:V? -c copy -f md5 -";
  const std::string packets = RunTool(song, digest);
  // A sample may draw warnings before it is changed, so the output is compared with this and not
  // with an empty one.
  const std::string warnings = TryTool(song, validate).output;
  const auto check = [&](const std::string& comment) {
    EXPECT_EQ(TryTool(song, validate).output, warnings);
    EXPECT_EQ(ProbeTag(song, "subtitle"), comment);
    EXPECT_EQ(RunTool(song, digest), packets);
  };
  TOpusTag tag;
  ASSERT_EQ(tag.LoadFromFile(song.Name()), OggResult::Ok);
  EXPECT_EQ(tag.Format, file.format);
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"TITLE"), u"Old title");

  // ffmpeg reads no Theora header of 64 KiB or more.
  const Bytes cover = Sample("cover.jpg") + Noise(file.format == ofTheora ? 40000 : 90000);
  tag.SetTextFrameText(u"SUBTITLE", u"Größer");
  // The encoder field is set to a value of its own to show below that removal spares it.
  tag.SetTextFrameText(u"encoder", u"Kept");
  const int index = tag.AddCoverArtFrame(cover, {3, u"IMAGE/JPEG", u"Front"});
  ASSERT_EQ(tag.SaveToFile(song.Name()), OggResult::Ok);
  check("Größer");
  if (file.format != ofTheora) {
    EXPECT_EQ(ProbePicture(song), cover);
  }
  const Bytes saved = song.Content();
  ASSERT_EQ(tag.LoadFromFile(song.Name()), OggResult::Ok);
  EXPECT_EQ(tag.GetCoverArtFromFrame(index).value().Data, cover);
  // Saving what was just loaded must give the same bytes, or files would change with each save.
  ASSERT_EQ(tag.SaveToFile(song.Name()), OggResult::Ok);
  EXPECT_EQ(song.Content(), saved);

  ASSERT_EQ(RemoveOpusTagFromFile(song.Name(), 0), OggResult::Ok);
  check("");
  ASSERT_EQ(tag.LoadFromFile(song.Name()), OggResult::Ok);
  ASSERT_EQ(tag.Count(), 1);
  EXPECT_EQ(tag.Frames[0].GetAsText(), u"Kept");
}

// The granule positions of the pages up to the first with audio, with whether a packet ends on each.
std::vector<std::pair<int64_t, bool>> HeaderGranules(const Bytes& file) {
  std::vector<std::pair<int64_t, bool>> granules;
  // The file must begin with a page and have nothing between pages, since each step goes from the
  // end of one to the next.
  for (size_t page = 0; page + 27 <= file.size();) {
    ByteReader in(ByteView(file).subspan(page));
    in.Skip(6);
    // The cast turns a field of all ones into -1, so that a page without a position does not count
    // as audio.
    const auto granule = static_cast<int64_t>(in.U64LE());
    in.Skip(12);
    const ByteView lacing = in.Take(in.U8());
    if (granule > 0) break;
    // Segments of 255, 255 and 0 end a packet, but 255 and 255 alone do not.
    granules.emplace_back(granule, std::ranges::any_of(lacing, [](uint8_t value) { return value < 255; }));
    page += 27 + lacing.size() + OggLacedSize(lacing);
  }
  return granules;
}

// Files of the encoders: a retitle whose comment packet fits the old pages keeps their layout, and a shorter packet
// takes the old length with zeros. The change is made in place where it keeps to one page of the file, which a kill
// cannot tear. Pages on which no packet ends have no granule position.
TEST(OggEncoders, RetitleInPlaceWhereTheOldPagesHoldTheComments) {
  const TestFile wave = TestFile::FromSample("plain.wav");
  const TestFile cover = TestFile::FromSample("cover.jpg");
  // A picture of 400 KB, whose packet takes several pages of 255 segments.
  const TestFile largeCover("large.png");
  RunTool(largeCover,
          "ffmpeg -v error -f lavfi -i color=c=gray:s=400x400,format=rgb24,noise=alls=100:allf=u "
          "-frames:v 1 \"$f\"");
  // "New" is as long as "Old", so no byte behind it moves. The second title is 36 bytes longer,
  // and the last one shorter again.
  const std::string titles[] = {"New", "A title that is longer than the old one", "Old"};
  const struct {
    const char* name;
    std::string command;
    const char* check;
    // For each title: whether it is saved in place. A longer packet fits where the encoder left padding, and a
    // change of the length moves the bytes behind the title, up to the end of a large picture.
    const char* inPlace;
  } files[] = {
      {"cover.opus", "opusenc --quiet --title Old --picture \"" + cover.Path() + "\" \"" + wave.Path() + "\" \"$f\"",
       "opusinfo -q \"$f\"", "yyy"},
      {"large cover.opus",
       "opusenc --quiet --title Old --picture \"" + largeCover.Path() + "\" \"" + wave.Path() + "\" \"$f\"",
       "opusinfo -q \"$f\"", "ynn"},
      {"plain.opus", "opusenc --quiet --title Old \"" + wave.Path() + "\" \"$f\"", "opusinfo -q \"$f\"", "yyy"},
      {"plain.ogg", "oggenc -Q -t Old -o \"$f\" \"" + wave.Path() + "\"", "ogginfo -q \"$f\"", "yny"},
  };
  for (const auto& [name, command, check, inPlace] : files) {
    SCOPED_TRACE(name);
    const TestFile song(name);
    RunTool(song, command);
    const std::string digest = RunTool(song, "ffmpeg -v fatal -i \"$f\" -map 0:a -c copy -f md5 -");
    const std::string warnings = TryTool(song, check).output;
    for (size_t round = 0; round < std::size(titles); ++round) {
      const std::string& title = titles[round];
      SCOPED_TRACE(title);
      const Bytes before = song.Content();
      // A copy that takes the place of the file has another inode, while a write in place keeps
      // it.
      const std::string inode = RunTool(song, "stat -c %i \"$f\"");
      TOpusTag tag;
      ASSERT_EQ(tag.LoadFromFile(song.Name()), OggResult::Ok);
      tag.SetTextFrameText(u"TITLE", Widen(title));
      ASSERT_EQ(tag.SaveToFile(song.Name()), OggResult::Ok);
      const bool keeps = inPlace[round] == 'y';
      EXPECT_EQ(RunTool(song, "stat -c %i \"$f\"") == inode, keeps);
      if (keeps || round == 0) {
        EXPECT_EQ(song.Content().size(), before.size());
      }
      EXPECT_EQ(ProbeTag(song, "title"), title);
      EXPECT_EQ(RunTool(song, "ffmpeg -v fatal -i \"$f\" -map 0:a -c copy -f md5 -"), digest);
      EXPECT_EQ(TryTool(song, check).output, warnings);
      for (const auto& [granule, endsPacket] : HeaderGranules(song.Content())) EXPECT_EQ(granule, endsPacket ? 0 : -1);
    }
  }
}

// Commands such as "true" leave the sample as it is. The fourth file has its audio dropped, and
// the last gets a second stream appended, which makes it a chained file.
INSTANTIATE_TEST_SUITE_P(
    , OggTools,
    testing::Values(
        RealFile{"song.ogg", "ogginfo \"$f\"", ofVorbis}, RealFile{"song.opus", "opusinfo \"$f\"", ofOpus},
        RealFile{"song.ogv", "true", ofTheora},
        RealFile{"song.ogv", "ffmpeg -v error -i \"$f\" -an -c copy mute.ogv && mv mute.ogv \"$f\"", ofTheora},
        RealFile{"song.ogg", "ffmpeg -v error -f lavfi -i sine=d=1:r=44100 -ac 2 -f ogg - >>\"$f\"", ofVorbis}));

}  // namespace
}  // namespace quendra
