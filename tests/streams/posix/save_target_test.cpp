/*
 * Saves under real POSIX conditions: a file size limit raised byte by byte until the save
 * succeeds, and a symbolic link whose target has an awkward name.
 */
#include <gtest/gtest.h>

#include "streams/splice_cases.h"
#include "support/posix/size_limit.h"
#include "support/tools.h"

namespace quendra {
namespace {

TEST(SaveTarget, KeepsTheOldFileWhereverTheDiskFills) {
  for (const auto& [splice, result, copies] : SpliceCases()) {
    for (rlim_t limit = 0;; ++limit) {
      const TestFile song("song.mp3", Ascii(kOldContent));
      // The unnamed limit lasts until the end of this full expression, so it covers Save and is
      // gone before the content is read. It has to stay inside a larger expression: as a statement
      // of its own, FileSizeLimit(limit) would declare a variable named limit.
      const auto failure = (FileSizeLimit(limit), Save(song, splice));
      ASSERT_EQ(AsChars(song.Content()), failure ? kOldContent : result) << result << " at " << limit;
      ASSERT_TRUE(song.Siblings().empty());
      if (!failure) break;
      ASSERT_EQ(failure, SaveFailure::Write);
    }
  }
}

TEST(SaveTarget, FollowsALinkAndKeepsThePermissions) {
  const TestFile link("link.mp3");
  // The real name is as long as a name can be, and not UTF-8.
  RunTool(link, R"(n=$(printf '\351%0254d' 0); printf audio >"$n"; chmod 640 "$n"; ln -s "$n" "$f")");
  EXPECT_EQ(Save(link, Splice().Insert(0, Ascii("tag"))), std::nullopt);
  // The two names are the link and its target, so no temporary file is left.
  EXPECT_EQ(RunTool(link, R"(test -L "$f" && stat -L -c %a "$f" && ls | wc -l && cat "$f")"), "640\n2\ntagaudio");
}

}  // namespace
}  // namespace quendra
