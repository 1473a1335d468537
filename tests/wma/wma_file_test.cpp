// Real files through the system's editor: under Wine, that is the binding to the runtime and its stand-in.
#include <gtest/gtest.h>

#include "streams/file_stream.h"
#include "support/bytes.h"
#include "support/system.h"
#include "support/tools.h"
#include "wma/wma_tag.h"

namespace quendra {
namespace {

// The output options drop section wrappers and keys, leaving bare values that can be compared as
// they are or passed to std::stod.
std::string Probe(const TestFile& file, const std::string& entries) {
  return RunTool(file, "ffprobe -v error -show_entries " + entries + " -of default=nw=1:nk=1 \"$f\"");
}

// Each test gets its own copy of the sample and a tag already loaded from it, so expectations can
// start from the sample's attributes.
class WMASong : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(tag.LoadFromFile(song.Name()), WMAResult::Ok); }

  // Afterwards the tag holds what was read back, so later checks see the file and not what was set
  // in memory. A failed ASSERT leaves only this helper; the calling test goes on.
  void SaveAndLoad() {
    ASSERT_EQ(tag.SaveToFile(song.Name()), WMAResult::Ok);
    ASSERT_EQ(tag.LoadFromFile(song.Name()), WMAResult::Ok);
    EXPECT_EQ(tag.GetReportedFileSize(), tag.FileSize());
  }

  const TestFile song = TestFile::FromSample("song.wma");
  TWMATag tag;
};

TEST_F(WMASong, HasTheAttributesThatFfprobeShows) {
  EXPECT_TRUE(tag.Loaded);
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"Title"), u"Old title");
  EXPECT_EQ(tag.FrameTypeCount(u"Author"), 1);
  // Duration counts milliseconds and ffprobe prints seconds; the tolerance of one covers rounding.
  EXPECT_NEAR(tag.Duration(), 1000 * std::stod(Probe(song, "format=duration")), 1);
  EXPECT_EQ(tag.BitRate(), 125);
  EXPECT_EQ(tag.CodecInfo(), u"Windows Media Audio V8");
  EXPECT_TRUE(tag.HasAudio() && tag.Seekable() && tag.ContainerFormat());
  EXPECT_FALSE(tag.HasVideo() || tag.Broadcast() || tag.IsProtected() || tag.HasAttachedImages());

  const auto editor = CreateWMAEditor().editor;
  ASSERT_TRUE(editor->Open(song.Name(), WMAAccess::Read));
  // The editor's index and the tag's frame index must agree, so loading has to keep the file's
  // order.
  EXPECT_EQ(TWMATag::GetAttribIndex(*editor, u"Author"), tag.FrameExists(u"Author"));
  EXPECT_EQ(TWMATag::GetAttribIndex(*editor, u"None"), -1);
}

TEST_F(WMASong, ShowsItsChangesToFfmpegWithTheSameAudio) {
  const std::string audio = AudioDigest(song);
  const std::string duration = Probe(song, "format=duration");
  // The lower-case name has to replace the sample's Title, and the note sign needs a surrogate
  // pair in UTF-16.
  tag.SetTextFrameText(u"title", u"Žluťoučký 🎵");
  tag.SetTextFrameText(u"WM/AlbumTitle", u"Album");
  // 70000 does not fit in 16 bits, so a value cut to a WORD would show.
  tag.SetAsInteger(u"Plays", 70000, WMT_TYPE_DWORD);
  // An attribute named like a property of the file must not alter the real duration, which is
  // compared below.
  tag.SetAsInteger(u"Duration", 1, WMT_TYPE_QWORD);
  tag.AddCoverArtFrame(Sample("cover.png"), u"image/png", 3, u"Front");
  TWMATag copy;
  copy.Assign(tag);
  ASSERT_EQ(copy.SaveToFile(song.Name()), WMAResult::Ok);

  EXPECT_EQ(Probe(song, "format_tags=title"), "Žluťoučký 🎵");
  EXPECT_EQ(ProbeTag(song, "artist"), "Old artist");
  EXPECT_EQ(ProbeTag(song, "album"), "Album");
  EXPECT_EQ(ProbeTag(song, "Plays"), "70000");
  EXPECT_EQ(ProbePicture(song), Sample("cover.png"));
  EXPECT_EQ(AudioDigest(song), audio);
  EXPECT_EQ(Probe(song, "format=duration"), duration);

  const size_t size = song.Content().size();
  tag.SetTextFrameText(u"WM/Lyrics", std::u16string(1000, u'x'));
  SaveAndLoad();
  // The lyrics add over 2000 bytes, yet the file keeps its size: the save before must have left
  // room that this one uses.
  EXPECT_EQ(song.Content().size(), size);
  EXPECT_TRUE(tag.HasAttachedImages());
}

TEST_F(WMASong, TakesALargePictureAndGivesItsRoomBack) {
  const std::string audio = AudioDigest(song);
  const Bytes large = Sample("cover.jpg") + Noise(90'000);
  tag.AddCoverArtFrame(large, u"image/jpeg", 3, u"Front");
  // Two frames share a name but not a type, and neither may replace the other.
  tag.AddFrame(u"ID").SetAsGUID(MakeGuid(1, 2, 3, 4));
  tag.AddTextFrame(u"ID", u"In the library");
  SaveAndLoad();
  EXPECT_EQ(tag.GetCoverArtFromFrame(tag.GetFrameIndexOfCoverArtIndex(0)).value().PictureStream, large);
  // FFmpeg 5.1 reads no value over 64 KiB, so the library's record is spelled out.
  const Bytes record = Hex("00 00 00 00 16 00 01 00") + ToWMAInteger(large.size() + 39, WMT_TYPE_DWORD) +
                       ToWMAString(u"WM/Picture") + Hex("03") + ToWMAInteger(large.size(), WMT_TYPE_DWORD) +
                       ToWMAString(u"image/jpeg") + ToWMAString(u"Front") + large;
  // The record's 39 extra bytes are 1 for the picture type, 4 for the size, 22 for image/jpeg and
  // 12 for Front, both with terminators. The 16 hex in its head is 22, the length of WM/Picture
  // with its terminator.
  EXPECT_NE(AsChars(song.Content()).find(AsChars(record)), std::string_view::npos);
  EXPECT_EQ(ProbeTag(song, "ID"), "In the library");
  EXPECT_EQ(AudioDigest(song), audio);

  tag.Clear();
  SaveAndLoad();
  EXPECT_EQ(Probe(song, "format_tags"), "");
  EXPECT_EQ(AudioDigest(song), audio);
  // The picture took over 90,000 bytes, so this bound fails if the emptied room stays in the file.
  EXPECT_LT(song.Content().size(), Sample("song.wma").size() + 5000);
}

TEST_F(WMASong, KeepsEveryKindOfValueInItsOrder) {
  tag.Clear();
  tag.AddTextFrame(u"Author", u"First");
  tag.AddTextFrame(u"Rating", u"PG");
  tag.SetAsInteger(u"Flag", 1, WMT_TYPE_BOOL);
  tag.SetAsInteger(u"Word", 2, WMT_TYPE_WORD);
  tag.SetAsInteger(u"Long", -3, WMT_TYPE_QWORD);
  tag.AddTextFrame(u"Parted", u"a-b");
  // Byte 2 is the low half of the hyphen in UTF-16LE. Zeroing it puts a null inside the text, and
  // the bytes behind it must survive the round trip.
  tag.FindFrame(u"Parted")->Stream[2] = 0;
  // From here on they need the Metadata Library.
  tag.AddTextFrame(u"Author", u"First");
  // With its terminator the text takes 32768 * 2 = 65536 bytes, one more than a 16-bit length can
  // hold.
  tag.AddTextFrame(u"Title", std::u16string(32767, u'x'));
  tag.AddFrame(u"ID").SetAsGUID(MakeGuid(1, 2, 3, 4));
  tag.AddFrame(u"ID").SetAsInteger(1, WMT_TYPE_BOOL);
  TWMATag written;
  // Taken before the list, the pictures and the empty frame are added; those are left to the
  // separate checks below.
  written.Assign(tag);
  tag.SetListFrameText(u"WM/TIPL", {u"a=1", u"b=2"});
  tag.AddCoverArtFrame(Noise(70'000), u"image/jpeg", 3, u"Large");
  tag.AddCoverArtFrame({}, u"", 4, u"Small");
  tag.AddFrame(u"No value");
  SaveAndLoad();

  const Bytes once = song.Content();
  SaveAndLoad();
  // Saving what was just loaded must reproduce the file byte for byte, so repeated saves neither
  // reorder nor grow it.
  EXPECT_TRUE(song.Content() == once);

  EXPECT_EQ(tag.FrameExists(u"No value"), -1);
  EXPECT_EQ(tag.ReadFrameByNameAsList(u"WM/TIPL"), (StringList{u"a=1", u"b=2"}));
  EXPECT_EQ(tag.GetCoverArtInfo(tag.GetFrameIndexOfCoverArtIndex(1)).value().Description, u"Small");
  for (const TWMATagFrame& expected : written.Frames) {
    TWMATagFrame* frame = tag.FindFrame(expected.Name);
    ASSERT_NE(frame, nullptr) << Narrow(expected.Name);
    EXPECT_EQ(frame->Format, expected.Format);
    EXPECT_EQ(frame->Stream, expected.Stream);
    // Deleting the frame lets the next search find the following one of that name. So the GUID
    // must come back ahead of the flag, both named ID.
    frame->Delete();
  }
}

TEST_F(WMASong, TakesTenThousandAttributes) {
  const int before = tag.Count();
  // Odd numbers give 5,000 values under the one name Author, even ones 5,000 names of their own.
  for (int i = 0; i < 10'000; ++i) tag.AddTextFrame(i % 2 ? u"Author" : ToDecimal(i), ToDecimal(i));
  SaveAndLoad();
  // The second round starts from a file that already holds them all.
  SaveAndLoad();
  EXPECT_EQ(tag.Count(), before + 10'000);
}

TEST_F(WMASong, ScalesTheRatingOnRequest) {
  constexpr std::u16string_view kRating = u"WM/SharedUserRating";
  // Scaling drops fractions: 50 * 255 / 99 is 128.8 and shows as 128, and 128 * 99 / 255 is 49.7
  // and is saved as 49. Only the ends of the range are sure to return unchanged.
  const int64_t cases[][3] = {{99, 255, 99}, {50, 128, 49}};
  for (const auto& [stored, shown, saved] : cases) {
    tag.SetAsInteger(kRating, stored, WMT_TYPE_DWORD);
    SaveAndLoad();
    TWMATag scaled;
    scaled.NormalizeRatingTo255 = true;
    scaled.LoadFromFile(song.Name());
    ASSERT_EQ(scaled.SaveToFile(song.Name()), WMAResult::Ok);
    EXPECT_EQ(scaled.ReadAsInteger(kRating), shown);
    // This tag does not scale, so it reads the number that is really stored.
    tag.LoadFromFile(song.Name());
    EXPECT_EQ(tag.ReadAsInteger(kRating), saved);
  }
}

TEST_F(WMASong, StaysAsItIsWhenAnAttributeIsRefused) {
  // In turn: a DWORD one byte short, an unknown type, no name, a name of 80,000 bytes where a
  // 16-bit length ends at 65,535, and a picture whose bytes do not form one.
  const WMAAttribute cases[] = {{u"Short", WMT_TYPE_DWORD, Bytes(3)},
                                {u"Type", static_cast<WMT_ATTR_DATATYPE>(99), Bytes(4)},
                                {u"", WMT_TYPE_BINARY, Bytes(4)},
                                {std::u16string(40'000, u'n'), WMT_TYPE_BINARY, Bytes(4)},
                                {u"WM/Picture", WMT_TYPE_BINARY, Bytes(100, 0xFF)}};
  for (const auto& [name, type, value] : cases) {
    TWMATagFrame& frame = tag.AddFrame(name);
    frame.Format = type;
    frame.Stream = value;
    EXPECT_EQ(tag.SaveToFile(song.Name()), WMAResult::Unexpected);
    EXPECT_EQ(song.Content(), Sample("song.wma"));
    // Without this, the next case would fail because of this frame and prove nothing about its
    // own.
    frame.Delete();
  }
}

TEST_F(WMASong, StaysAsItIsWhileAnotherProgramHasIt) {
  tag.SetTextFrameText(u"WM/Lyrics", std::u16string(1000, u'x'));
  for (const Holder holder : {Holder::Player, Holder::Exclusive}) {
    // The holder must live through the save; it ends with the iteration, before the next kind of
    // holder opens the song.
    const auto held = HoldOpen(song, holder);
    EXPECT_EQ(tag.SaveToFile(song.Name()), WMAResult::Unexpected);
  }
  EXPECT_EQ(song.Content(), Sample("song.wma"));
  EXPECT_TRUE(song.Siblings().empty());
}

TEST_F(WMASong, LoadsWhenItCannotBeWritten) {
  RunTool(song, "chmod a-w \"$f\"");
  // Loading has to manage with read access and share the file with a reader that is already there.
  const auto reader = OpenForReading(song.Name());
  EXPECT_EQ(tag.LoadFromFile(song.Name()), WMAResult::Ok);
  RunTool(song, "chmod u+w \"$f\"");
}

TEST_F(WMASong, LeavesNothingBehindAfterAFileThatIsNotAsf) {
  const auto other = TestFile::FromSample("song.mp3");
  EXPECT_EQ(tag.SaveToFile(other.Name()), WMAResult::Unexpected);
  EXPECT_EQ(other.Content(), Sample("song.mp3"));
  // The tag still holds the song's frames from SetUp, so a failed load has to drop them instead of
  // leaving another file's data.
  EXPECT_EQ(tag.LoadTags(other.Name()), WMAResult::ReadFailed);
  EXPECT_FALSE(tag.Loaded);
  EXPECT_EQ(tag.Count(), 0);

  const TestFile missing("missing.wma");
  EXPECT_EQ(tag.LoadFromFile(missing.Name()), WMAResult::FileNotFound);
  EXPECT_EQ(tag.LoadTags(missing.Name()), WMAResult::FileNotFound);
  EXPECT_EQ(tag.SaveToFile(missing.Name()), WMAResult::FileNotFound);
}

TEST(WMAFile, KeepsVideosAndBroadcastsPlayable) {
  for (const bool broadcast : {false, true}) {
    const TestFile film("film.wmv");
    // Through the pipe ffmpeg cannot go back to complete the header, so that film stays marked as
    // a broadcast without a duration. A 64x32 picture shown at 4:3 needs pixels of 2:3, a ratio
    // the save must keep.
    RunTool(film, "ffmpeg -v error -f lavfi -i testsrc=s=64x32:d=3 -f lavfi -i sine=d=3 -aspect 4:3 -f asf " +
                      std::string(broadcast ? "- | cat >" : "") + "\"$f\"");
    // Joins the pixel shape, a digest of the packets after seeking to second 2, and the audio
    // digest, so a save that harms seeking shows up too.
    const auto describe = [&] {
      return Probe(film, "stream=sample_aspect_ratio") +
             RunTool(film, "ffmpeg -v error -ss 2 -i \"$f\" -c copy -f md5 -") + AudioDigest(film);
    };
    const std::string before = describe();
    TWMATag tag;
    ASSERT_EQ(tag.LoadFromFile(film.Name()), WMAResult::Ok);
    EXPECT_TRUE(tag.HasVideo());
    EXPECT_EQ(tag.Broadcast(), broadcast);
    EXPECT_EQ(tag.Duration() == 0, broadcast);
    tag.SetTextFrameText(u"Title", u"Film");
    ASSERT_EQ(tag.SaveToFile(film.Name()), WMAResult::Ok);
    EXPECT_EQ(ProbeTag(film, "title"), "Film");
    EXPECT_EQ(describe(), before);
  }
}

}  // namespace
}  // namespace quendra
