/*
 * Tests reading tags from a channel of the BASS library, which the loader uses only if the process
 * has already loaded it. The tests load a small library under the same module name; the number
 * passed as the channel selects which kinds of tag data it offers. Each Module object must live as
 * long as the calls that need it.
 */
#include "model/model_support.h"
#include "platform/module.h"

namespace quendra {
namespace {

// All bits set, so that every kind of data is offered at once.
constexpr uint32_t kAllKinds = 0xFFFFFFFF;

Module LoadStandIn(const std::string& folder) { return Module::Load(BuiltFile(folder + kBassModuleName).c_str()); }

// The failed call must also clear what the object held before, so that nobody takes old tags for
// those of the channel.
TEST(BASS, IsUsedOnlyWhenTheProgramHasLoadedIt) {
  TTags tags;
  tags.SetTag(u"TITLE", u"Earlier");
  EXPECT_EQ(tags.LoadFromBASS(1), Result::BassNotLoaded);
  EXPECT_EQ(tags.Count(), 0);
  // This library lacks a function that the loader needs, which is reported differently from an
  // absent library.
  const Module bass = LoadStandIn("incomplete/");
  EXPECT_EQ(tags.LoadFromBASS(1), Result::BassFunctionMissing);
}

TEST(BASS, GivesEachKindOfData) {
  const Module bass = LoadStandIn("");
  const std::pair<uint32_t, const char*> cases[] = {{0, "TITLE=First version"},
                                                    {1, "TITLE=Second"},
                                                    {2, "TITLE=Söng; OGG TAG=no name"},
                                                    {3, ""},
                                                    {5, "StreamTitle='Now';"},
                                                    {10, "LYRICS3 TAG=LYRICSBEGIN"},
                                                    {0x100, "ARTIST=Band"},
                                                    {0x101, ""},
                                                    {0x103, "RIFF DISP TAG=Shown"},
                                                    {0x10000, "MOD MUSIC NAME=Module"},
                                                    {0x13100, "RECORDINGDATE=2021-3-4 7:8; COMMENT=Note"},
                                                    {0x13000, "ARTIST=Café"}};
  TTags tags;
  for (const auto& [kind, listed] : cases) {
    EXPECT_EQ(tags.LoadFromBASS(kind), Result::Ok);
    EXPECT_EQ(Listed(tags), listed);
    // A channel without usable tags is no error: the result is Ok, and only this flag tells that
    // nothing was found.
    EXPECT_EQ(tags.Loaded, tags.Count() > 0);
  }

  tags.LoadFromBASS(kAllKinds);
  // Kinds 0 and 1 both carry a title; the listing must show one of them only.
  EXPECT_EQ(Listed(tags, u"TITLE"), "TITLE=Second");
  EXPECT_EQ(tags.GetTag(u"BEXT CodingHistory"), u"A=PCM");
  EXPECT_EQ(tags.GetTag(u"CART Title"), u"Cart title");
  ASSERT_EQ(tags.CoverArtCount(), 1);
  EXPECT_EQ(tags.CoverArts[0].Stream, Ascii("abc"));
  EXPECT_EQ(tags.CoverArts[0].PictureFormat, tpfPNG);
  EXPECT_EQ(tags.CoverArts[0].Height, 2U);
}

}  // namespace
}  // namespace quendra
