/*
 * Checks that options, load priorities and vendor texts reach just the handles and formats they
 * should. A null handle stands for the defaults that new handles start from. The tests that change
 * those defaults write the usual values back at their end, since later tests count on them. The
 * table of options drives the first two tests, while the priority and vendor tests load sample
 * songs.
 */
#include <algorithm>

#include "api/api_support.h"

namespace quendra {
namespace {

constexpr QuendraTagType kAuto = QUENDRA_TAG_AUTOMATIC;

struct Option {
  int32_t number;
  int32_t initial;
  // Types through which the option can be read. The first is also used alone, so the list must not
  // be empty.
  std::vector<QuendraTagType> types;
};

const Option kOptions[] = {{1, 4096, {QUENDRA_TAG_FLAC, QUENDRA_TAG_ID3V2, QUENDRA_TAG_MP4, QUENDRA_TAG_OPUS_VORBIS}},
                           {2, 1, {kAuto, QUENDRA_TAG_OPUS_VORBIS}},
                           {3, 1, {kAuto, QUENDRA_TAG_ID3V2}},
                           {4, 1, {QUENDRA_TAG_MP4}},
                           {5, 0, {kAuto}},
                           {6, 0, {kAuto}},
                           {7, 0, {kAuto, QUENDRA_TAG_OPUS_VORBIS}},
                           {8, 1, {kAuto, QUENDRA_TAG_ID3V2, QUENDRA_TAG_MP4}},
                           {9, 1, {kAuto, QUENDRA_TAG_ID3V2}}};

// All but the padding keep the low byte.
constexpr int32_t kValue = 0x1207;
// The low byte of 0x1207 is 7. Neither value is an initial one in the table (4096, 1 or 0), so a
// write that did nothing would show.
int32_t Kept(const Option& option) { return option.number == QUENDRA_OPTION_PADDING_SIZE ? kValue : 7; }

TEST(Options, AreReachedByTheirTagTypesOnly) {
  for (const Option& option : kOptions) {
    for (QuendraTagType type = -1; type <= 11; ++type) {
      SCOPED_TRACE(testing::Message() << option.number << " " << type);
      // A new handle for each pair, so that no earlier write can show through another type.
      const Handle tags;
      const bool listed = std::ranges::count(option.types, type) > 0;
      // The padding cannot be read through the automatic type, yet a write through it succeeds and
      // reaches all four listed formats.
      const bool setsAll = option.number == QUENDRA_OPTION_PADDING_SIZE && type == kAuto;
      // Options 5 to 7 start at 0, which is also what an unlisted type reads, so for them the
      // write tells the two apart.
      EXPECT_EQ(Quendra_GetConfig(tags, option.number, type), listed ? option.initial : 0);
      EXPECT_EQ(Quendra_SetConfig(tags, kValue, option.number, type), listed || setsAll ? QUENDRA_TRUE : QUENDRA_FALSE);
      EXPECT_EQ(Quendra_GetConfig(tags, option.number, type), listed ? Kept(option) : 0);
      for (const QuendraTagType other : setsAll ? option.types : std::vector<QuendraTagType>())
        EXPECT_EQ(Quendra_GetConfig(tags, option.number, other), kValue);
    }
  }
}

TEST(Options, DefaultsReachLaterHandlesOnly) {
  for (const Option& option : kOptions) {
    SCOPED_TRACE(option.number);
    const Handle before;
    // No option lists NONE or WAV: for the defaults the type does not matter.
    EXPECT_EQ(Quendra_GetConfig(nullptr, option.number, QUENDRA_TAG_NONE), option.initial);
    EXPECT_EQ(Quendra_SetConfig(nullptr, kValue, option.number, QUENDRA_TAG_WAV), QUENDRA_TRUE);
    EXPECT_EQ(Quendra_GetConfig(Handle(), option.number, option.types[0]), Kept(option));
    EXPECT_EQ(Quendra_GetConfig(before, option.number, option.types[0]), option.initial);
    Quendra_SetConfig(nullptr, option.initial, option.number, QUENDRA_TAG_NONE);
  }
}

TEST(Options, UnknownOnesAndNegativePaddingsAreRefused) {
  const Handle tags;
  for (QuendraHandle handle : {QuendraHandle{tags}, QuendraHandle{}}) {
    // The table's numbers run from 1 to 9, so 0 and 10 lie just outside.
    for (const int32_t option : {-1, 0, 10})
      EXPECT_FALSE(Quendra_SetConfig(handle, 1, option, kAuto) || Quendra_GetConfig(handle, option, kAuto));
    for (const QuendraTagType type : {kAuto, QuendraTagType{QUENDRA_TAG_FLAC}})
      EXPECT_FALSE(Quendra_SetConfig(handle, -1, QUENDRA_OPTION_PADDING_SIZE, type));
    // A refused write leaves the old value in place.
    EXPECT_EQ(Quendra_GetConfig(handle, QUENDRA_OPTION_PADDING_SIZE, QUENDRA_TAG_FLAC), 4096);
  }
}

TEST(Priority, DecidesWhichFormatWins) {
  const TestFile file = TestFile::FromSample("song.mp3");
  const Handle tags;
  tags.Set("TITLE", "First version", QUENDRA_TAG_ID3V1);
  ASSERT_EQ(Quendra_SaveEx(tags, Text(file), QUENDRA_TAG_ID3V1), QUENDRA_OK);

  // Values that name no format here are accepted and passed over: ID3v1 stands eighth and still
  // wins.
  const QuendraTagType odd[QUENDRA_PRIORITY_COUNT] = {
      -5, 99, kAuto, QUENDRA_TAG_MP4_XTRA, 0, 0, 0, QUENDRA_TAG_ID3V1, QUENDRA_TAG_ID3V2};
  const QuendraTagType usual[QUENDRA_PRIORITY_COUNT] = {QUENDRA_TAG_FLAC, QUENDRA_TAG_OPUS_VORBIS, QUENDRA_TAG_MP4,
                                                        QUENDRA_TAG_WMA,  QUENDRA_TAG_ID3V2,       QUENDRA_TAG_APEV2,
                                                        QUENDRA_TAG_WAV,  QUENDRA_TAG_ID3V1};
  EXPECT_EQ(Quendra_SetTagLoadPriority(tags, odd), QUENDRA_TRUE);
  Quendra_Load(tags, Text(file), kAuto, QUENDRA_TRUE);
  EXPECT_EQ(tags.Get("TITLE"), "First version");
  // The order set on one handle does not reach a new one.
  EXPECT_EQ(Handle(file).Get("TITLE"), "Old title");

  EXPECT_EQ(Quendra_SetTagLoadPriority(nullptr, odd), QUENDRA_TRUE);
  EXPECT_EQ(Handle(file).Get("TITLE"), "First version");
  Quendra_SetTagLoadPriority(nullptr, usual);
}

TEST(Vendor, ComesFromTheLoadedFormatThatStandsFirst) {
  const Handle tags;
  const auto vendor = [&](QuendraTagType type) { return Shown(Quendra_GetVendor(tags, type)); };
  // The text appears once, so the two types do not answer alike on an empty handle.
  EXPECT_EQ(vendor(kAuto) + vendor(QUENDRA_TAG_FLAC), "<null>");
  Quendra_Load(tags, Text(TestFile::FromSample("song.ogg")), QUENDRA_TAG_OPUS_VORBIS, QUENDRA_FALSE);
  EXPECT_NE(vendor(kAuto).find("libVorbis"), std::string::npos);
  // QUENDRA_FALSE keeps the Vorbis comments loaded before. FLAC now answers first although it was
  // loaded last.
  Quendra_Load(tags, Text(TestFile::FromSample("song.flac")), QUENDRA_TAG_FLAC, QUENDRA_FALSE);
  EXPECT_NE(vendor(kAuto).find("libFLAC"), std::string::npos);

  EXPECT_EQ(Quendra_SetVendor(tags, Text("Both"), kAuto), QUENDRA_TRUE);
  // The source starts two characters into the text just read, so "Both" must give "th" even when
  // that very text is being replaced.
  EXPECT_EQ(Quendra_SetVendor(tags, Quendra_GetVendor(tags, kAuto) + 2, QUENDRA_TAG_FLAC), QUENDRA_TRUE);
  EXPECT_EQ(Quendra_SetVendor(tags, Text("None"), QUENDRA_TAG_MP4), QUENDRA_FALSE);
  EXPECT_EQ(vendor(QUENDRA_TAG_OPUS_VORBIS) + " " + vendor(QUENDRA_TAG_FLAC), "Both th");
}

TEST(Vendor, LivesThroughASaveAndIsTheFilesOwn) {
  for (const char* name : {"song.flac", "song.oga", "song.ogg", "song.opus"}) {
    SCOPED_TRACE(name);
    const TestFile song = TestFile::FromSample(name);
    const Handle tags(song);
    const QuendraChar* vendor = Quendra_GetVendor(tags, kAuto);
    const std::string own = Shown(vendor);
    tags.Set("TITLE", "New title");
    ASSERT_EQ(Quendra_Save(tags, Text(song), kAuto), QUENDRA_OK);
    // The pointer taken before the save must still be readable after it.
    EXPECT_EQ(Shown(vendor), own);

    Quendra_SetVendor(tags, Text("Mine"), kAuto);
    ASSERT_EQ(Quendra_Save(tags, Text(song), kAuto), QUENDRA_OK);
    // A vendor set by hand gives way to the file's own once saved.
    EXPECT_EQ(Shown(Quendra_GetVendor(tags, kAuto)), own);
  }
}

}  // namespace
}  // namespace quendra
