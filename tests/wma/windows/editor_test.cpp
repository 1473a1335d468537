#include <gtest/gtest.h>
#include <windows.h>

#include "support/files.h"
#include "wma/wma_tag.h"

namespace quendra {
namespace {

TEST(WMARuntime, ReportsTheCallThatFailed) {
  using enum WMAResult;
  // The last three calls change the file, so loading never meets them and only saving reports
  // them.
  const struct {
    const char* call;
    WMAResult load, save;
  } cases[] = {{"WMCreateEditor", NoEditor, NoEditor},
               {"QueryInterface", NoHeaderInfo, NoHeaderInfo},
               {"GetAttributeCountEx", ReadFailed, Unexpected},
               {"DeleteAttribute", Ok, Unexpected},
               {"AddAttribute", Ok, Unexpected},
               {"Flush", Ok, Unexpected}};
  const auto song = TestFile::FromSample("song.wma");
  for (const auto& [call, load, save] : cases) {
    SetEnvironmentVariableA("QUENDRA_WMVCORE_FAILS", call);
    TWMATag tag;
    EXPECT_EQ(tag.LoadFromFile(song.Name()), load) << call;
    tag.SetTextFrameText(u"Title", u"New");
    EXPECT_EQ(tag.SaveToFile(song.Name()), save) << call;
    EXPECT_EQ(song.Content(), Sample("song.wma")) << call;
  }
  // A null value deletes the variable, which would otherwise fail later tests of this process.
  SetEnvironmentVariableA("QUENDRA_WMVCORE_FAILS", nullptr);
}

// Runs in a process in which Wine does not load the module.
TEST(DISABLED_WMAWithoutRuntime, SaysSo) {
  const auto song = TestFile::FromSample("song.wma");
  TWMATag tag;
  EXPECT_EQ(tag.LoadFromFile(song.Name()), WMAResult::NoRuntime);
  EXPECT_EQ(tag.SaveToFile(song.Name()), WMAResult::NoRuntime);
  // The missing file is reported ahead of the missing runtime.
  EXPECT_EQ(tag.LoadFromFile(song.Name() + u".missing"), WMAResult::FileNotFound);
}

}  // namespace
}  // namespace quendra
