// Hostile inputs under a limit of the address space.
#include <gtest/gtest.h>

#include "model/model_support.h"
#include "support/posix/memory_limit.h"
#include "wav/wave_builders.h"

namespace quendra {
namespace {

constexpr int64_t kMiB = 1 << 20;

TEST(HostileMemory, ChunksAroundTheAudioAreCopiedThroughNotHeld) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "The address space cannot be limited here.";
  const Bytes junk(160 * kMiB, 0);
  ByteWriter chunks;
  for (size_t offset = 0; offset < junk.size(); offset += 8) chunks.Put("JUNK").U32LE(0);
  const Bytes empties = chunks.Finish();
  const Bytes audio = Fmt() + empties + Data(4000);
  const Bytes tag = Titled("Old title");
  const TestFile song("song.wav", Wave(tag + audio));

  const bool ran = RunsWithin(16 * std::ssize(tag) + 32 * kMiB, [&] {
    TTags tags;
    if (tags.LoadFromFile(song.Name()) != Result::Ok || tags.GetTag(u"TITLE") != u"Old title") return false;
    // Every codec has walked the chunks: the ID3v2 one for its tag and the audio attributes.
    if (tags.ID3v2Tag.SampleCount() != 1000) return false;
    tags.SetTag(u"TITLE", u"New");
    return tags.SaveToFile(song.Name(), ttAutomatic) == Result::Ok;
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(song.Content() == Wave(Titled("New") + audio));
}

}  // namespace
}  // namespace quendra
