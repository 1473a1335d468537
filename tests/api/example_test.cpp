/*
 * Makes a sample with the example's script, runs the example on it and checks its printout.
 */
#include "api/api_support.h"

namespace quendra {
namespace {

TEST(Example, RetitlesItsSample) {
  const TestFile file("ein Lied – песня 𝄞.mp3");
  RunTool(file, "'" QUENDRA_SOURCE_DIR "/examples/make_sample.sh' >\"$f\"");
  const std::string output = RunExample(file);
  for (const char* line : {"TITLE = Silence\n", "TITLE = Grüße from Quendra ♪\n", "Picture: image/gif, 35 bytes\n",
                           "2 channels, 48000 Hz, 128 kbit/s"})
    EXPECT_NE(output.find(line), output.npos) << output;
  // The new title is read back from the file itself, not from the printout.
  EXPECT_EQ(ProbeTag(file, "title"), "Grüße from Quendra ♪");
}

}  // namespace
}  // namespace quendra
