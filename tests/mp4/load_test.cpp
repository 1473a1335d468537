/*
 * Checks what a load reports and keeps for sound, odd and damaged input. Files are assembled in
 * memory from atom builders, loaded into a TMP4Tag, and judged by three things together: the
 * result code, the items kept, and the reason in Report why reading stopped. The later tests check
 * the positions, sizes and audio figures gathered on the way, the last of them on files that
 * ffmpeg encodes.
 */
#include <gtest/gtest.h>

#include "mp4/atom_builders.h"
#include "streams/limits.h"
#include "support/tools.h"

namespace quendra {
namespace {

Bytes Mood() { return Atom("Xtra", XtraEntry("WM/Mood", {Hex("0008 6100")})); }

TEST(MP4Load, GivesTheCodeAndTheItemsThatItFound) {
  const Bytes item = Title("a");
  constexpr LoadStop kWhole = LoadStop::None;
  constexpr LoadStop kDamaged = LoadStop::Damaged;
  // Damage inside the item list ends the list but keeps what came before it, so the result is
  // still Ok if an item was found. Damage among the children of "moov", or in "Xtra", gives
  // ReadFailed. Zeros are accepted as filling only if nothing else follows them in their parent.
  // In "child too long" the file does have enough bytes, so the size must be checked against the
  // parent.
  const struct {
    const char* what;
    Bytes file;
    MP4Result result;
    int items;
    LoadStop stop;
  } cases[] = {
      {"empty", {}, MP4Result::NotMP4, 0, kWhole},
      {"no ftyp", Atom("moov", Udta(item)), MP4Result::NotMP4, 0, kWhole},
      {"no moov", Ftyp(), MP4Result::NoTag, 0, kWhole},
      {"empty list", Movie(Udta({})), MP4Result::NoTag, 0, kWhole},
      {"list outside meta", Movie(Atom("udta", FullAtom("meta", {}) + Atom("ilst", item))), MP4Result::NoTag, 0,
       kWhole},
      {"large header", Ftyp() + LargeAtom("moov", Udta(item)), MP4Result::Ok, 1, kWhole},
      {"moov to the end", Ftyp() + Hex("00000000 'moov'") + Udta(item), MP4Result::Ok, 1, kWhole},
      {"terminator", Movie(Atom("udta", Meta(item) + U32(0))), MP4Result::Ok, 1, kWhole},
      {"QuickTime meta", Movie(Atom("udta", Atom("meta", Handler() + Atom("ilst", item)))), MP4Result::Ok, 1, kWhole},
      {"zeros in the list", Movie(Udta(item + Bytes(20))), MP4Result::Ok, 1, kWhole},
      {"zeros in an item", Movie(Udta(Atom("\xA9nam", Value(1, Ascii("a")) + U32(0)))), MP4Result::Ok, 1, kWhole},
      {"item of size 0", Movie(Udta(item + Hex("00000000 'desc'") + item)), MP4Result::Ok, 1, kDamaged},
      {"item too small", Movie(Udta(item + Hex("00000004 'desc'") + item)), MP4Result::Ok, 1, kDamaged},
      {"item past the list", Movie(Udta(item + Hex("00000100 'desc'") + item)), MP4Result::Ok, 1, kDamaged},
      {"zeros before an item", Movie(Udta(U32(0) + item)), MP4Result::NoTag, 0, kDamaged},
      {"half a header", Movie(Udta(item + Hex("0001"))), MP4Result::Ok, 1, kDamaged},
      {"damaged child", Movie(Udta(Atom("desc", Hex("00000000 'what'")) + item)), MP4Result::Ok, 2, kDamaged},
      {"value too long", Movie(Udta(Atom("desc", Hex("7FFFFFFF 'data' 00000001")) + item)), MP4Result::Ok, 2, kDamaged},
      {"value too short", Movie(Udta(Atom("desc", Atom("data", Hex("00000001"))) + item)), MP4Result::Ok, 2, kDamaged},
      {"size too small", Movie(Hex("00000004 'mvhd'") + Udta(item)), MP4Result::ReadFailed, 0, kDamaged},
      {"child too long", Movie(Hex("00000010 'udta'")) + Free(100), MP4Result::ReadFailed, 0, kDamaged},
      {"damaged Xtra", Movie(Atom("udta", Meta(item) + Atom("Xtra", Bytes(18)))), MP4Result::ReadFailed, 1, kDamaged},
  };
  // One tag serves all rows, so each load has to drop the items and the report of the previous
  // one. The missing file below relies on this too, since the last row leaves an item and a damage
  // report.
  TMP4Tag tag;
  for (const auto& [what, file, result, items, stop] : cases) {
    EXPECT_EQ(Load(tag, file), result) << what;
    EXPECT_EQ(tag.Count(), items) << what;
    EXPECT_EQ(tag.Loaded(), items > 0) << what;
    EXPECT_EQ(tag.GetText(u"\u00A9nam"), items > 0 ? u"a" : u"") << what;
    EXPECT_EQ(tag.Report.Why(), stop) << what;
  }
  EXPECT_EQ(tag.LoadFromFile(TestFile("missing.m4a").Name()), MP4Result::CannotOpen);
  EXPECT_EQ(tag.Count(), 0);
  EXPECT_TRUE(tag.Report.Complete());
}

TEST(MP4Load, StopsAtTheLimitOfFields) {
  const Bytes empty = Atom("desc");
  // Items, their values and attributes draw on one common limit. An item with kMaxFieldsInTag
  // values already exceeds it by one, so the item behind it is not loaded. A title costs two, the
  // item and its value, which leaves kMaxFieldsInTag - 2 attributes.
  const struct {
    const char* what;
    Bytes file;
    int items;
    int attributes;
  } cases[] = {
      {"items", Movie(Udta(Repeated(empty, kMaxFieldsInTag + 1))), kMaxFieldsInTag, 0},
      {"values", Movie(Udta(Atom("desc", Repeated(Value(1, {}), kMaxFieldsInTag)) + empty)), 1, 0},
      {"attributes",
       Movie(Atom("udta", Meta(Title("a")) + Atom("Xtra", Repeated(XtraEntry("A", {}), kMaxFieldsInTag)))), 1,
       kMaxFieldsInTag - 2},
  };
  for (const auto& [what, file, items, attributes] : cases) {
    TMP4Tag tag;
    Load(tag, file);
    EXPECT_EQ(tag.Count(), items) << what;
    EXPECT_EQ(tag.Xtras.Count(), attributes) << what;
    EXPECT_EQ(tag.Report.Why(), LoadStop::TooMany) << what;
  }
}

// Says that it holds more than it can give.
class ShortStream : public TReadMemoryStream {
 public:
  ShortStream(const Bytes& bytes, int64_t missing) : TReadMemoryStream(bytes), missing_(missing) {}
  int64_t Size() const override { return TReadMemoryStream::Size() + missing_; }

 private:
  int64_t missing_;
};

TEST(MP4Load, TakesAHeaderThatCannotBeReadForDamage) {
  const Bytes file = Movie(Udta(Title("a")));
  // The surplus covers half a header, exactly one header, and a header with a body.
  for (const int64_t missing : {4, 8, 16}) {
    ShortStream stream(file, missing);
    TMP4Tag tag;
    EXPECT_EQ(tag.LoadFromStream(stream, false), MP4Result::ReadFailed) << missing;
    EXPECT_EQ(tag.Report.Why(), LoadStop::Damaged) << missing;
  }
  ShortStream stream(Ascii("\0\0\0\x08fty"), 1);
  EXPECT_FALSE(IsMP4Stream(stream));
}

TEST(MP4Load, FindsXtraOnEitherSideOfTheItems) {
  for (const Bytes& children : {Mood() + Meta(Title("a")), Meta(Title("a"), Free(20)) + Mood()}) {
    TMP4Tag tag;
    ASSERT_EQ(Load(tag, Movie(Atom("udta", children))), MP4Result::Ok);
    EXPECT_EQ(tag.GetTextXtra(u"WM/Mood"), u"a");
    // The attribute from the load before must vanish as well, not just stay unparsed.
    tag.ParseXtra = false;
    ASSERT_EQ(Load(tag, Movie(Atom("udta", children))), MP4Result::Ok);
    EXPECT_TRUE(tag.Xtras.IsEmpty());
  }
}

TEST(MP4Load, ReportsTimeSizesAndPlaces) {
  // Version 1 of "tkhd" has three 64-bit fields in place of 32-bit ones, hence 12 more bytes in
  // front of the size. Width and height are 16.16 fixed-point numbers, so the pixels sit in the
  // upper half.
  const auto video = [](uint8_t version, uint32_t width, uint32_t height) {
    return Atom("trak",
                Atom("tkhd", Bytes{version} + Bytes(version == 1 ? 87 : 75) + U32(width << 16) + U32(height << 16)));
  };
  const Bytes tracks = video(0, 640, 360) + video(1, 1280, 720) + video(0, 1920, 200);
  // Each duration is divided by its time scale: 441000 / 44100 is 10 seconds, and so is the 64-bit
  // pair, whose duration exceeds 32 bits. A time scale of 0 must give 0 instead of a division.
  // 125,000 bytes in 10 seconds are 100 kbit/s.
  const std::pair<Bytes, double> cases[] = {{Bytes(12) + U32(44100) + U32(441000), 10},
                                            {Hex("01") + Bytes(19) + U32(1U << 30) + U64(10ULL << 30), 10},
                                            {Bytes(12) + U32(0) + U32(441000), 0}};
  for (const auto& [mvhd, seconds] : cases) {
    const Bytes movie = Movie(Udta({}) + Atom("mvhd", mvhd) + tracks);
    TMP4Tag tag;
    ASSERT_EQ(Load(tag, movie + Hex("00000000 'mdat'") + Bytes(125'000)), MP4Result::NoTag);
    EXPECT_EQ(tag.Playtime(), seconds);
    EXPECT_EQ(tag.BitRate(), seconds > 0 ? 100 : 0);
    // The third track is wider, but 1280 x 720 has the largest area.
    EXPECT_EQ(std::pair(tag.VideoWidth(), tag.VideoHeight()), std::pair(1280, 720));
    EXPECT_EQ(tag.mdatAtomPosition(), std::ssize(movie));
    // "ilst" starts at 77 because "meta" at 32 has a 12-byte header and a 33-byte handler in front
    // of it.
    EXPECT_EQ(std::tuple(tag.AtommoovPosition(), tag.AtomudtaPosition(), tag.AtommetaPosition(), tag.AtomilstPosition(),
                         tag.AtomilstSize()),
              std::tuple(16, 24, 32, 77, 8));
  }
}

TEST(MP4Load, ReportsTheAudioOfRealFiles) {
  // A rate of 192000 does not fit the 16 integer bits of the sample entry's rate field, so it has
  // to come from the codec's own data.
  const struct {
    const char* options;
    TMP4AudioFormat format;
    uint32_t rate;
    int bits;
  } cases[] = {{"-c:a aac", mp4afAAC, 44100, 16},
               {"-c:a alac -ar 192000 -sample_fmt s32p", mp4afALAC, 192000, 24},
               {"-c:a ac3 -ar 48000", mpfafAC3, 48000, 16}};
  for (const auto& [options, format, rate, bits] : cases) {
    const TestFile song("song.mp4");
    RunTool(song, std::string("ffmpeg -v error -f lavfi -i sine=d=1 -ac 2 -metadata title=T ") + options + " \"$f\"");
    TMP4Tag tag;
    ASSERT_EQ(tag.LoadFromFile(song.Name()), MP4Result::Ok);
    EXPECT_EQ(tag.GetText(u"\u00A9nam"), u"T");
    EXPECT_EQ(std::tuple(tag.AudioFormat(), tag.AudioSampleRate(), tag.AudioResolution(), tag.AudioChannelCount()),
              std::tuple(format, rate, bits, 2));
    EXPECT_NEAR(tag.Playtime(), 1, 0.05);
  }

  TMP4Tag tag;
  // The rate field holds 0x7700, or 30464, which is what remains of 96000 when its upper bits are
  // cut off: 30464 + 65536 = 96000.
  Load(tag, Movie(Track(FullAtom("stsd", U32(1) + Atom("mp4a", Bytes(24) + Hex("77000000"))))));
  EXPECT_EQ(tag.AudioSampleRate(), 96000U);
}

}  // namespace
}  // namespace quendra
