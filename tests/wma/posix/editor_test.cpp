/*
 * Caps how large a file may grow at the song's own size, so saving a 9000-byte picture must fail,
 * and checks that the song keeps its bytes and gains no siblings.
 */
#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/files.h"
#include "support/posix/size_limit.h"
#include "wma/wma_tag.h"

namespace quendra {
namespace {

TEST(WMAFile, SurvivesAFullDisk) {
  const auto song = TestFile::FromSample("song.wma");
  const Bytes before = song.Content();
  TWMATag tag;
  tag.AddCoverArtFrame(Noise(9000), u"image/jpeg", 3, u"");
  {
    const FileSizeLimit limit(before.size());
    EXPECT_EQ(tag.SaveToFile(song.Name()), WMAResult::Unexpected);
  }
  EXPECT_EQ(song.Content(), before);
  EXPECT_TRUE(song.Siblings().empty());
}

}  // namespace
}  // namespace quendra
