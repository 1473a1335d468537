// Loads on a machine with little memory to spare.
#include "id3/builders.h"
#include "model/model_support.h"
#include "support/posix/memory_limit.h"

namespace quendra {
namespace {

// Loads an MP3 whose picture is larger than the memory allowed, once as a file and once as a
// stream, and expects the same handle to refuse its saves afterwards. A last load with more room
// shows that the limit, not the tag, caused the failure.
constexpr int64_t kMiB = int64_t{1} << 20;

TEST(ScarceMemory, MakesALoadFailAndItsSaveRefused) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "The address space cannot be limited.";
  const Bytes cover = Hex("00 'image/jpeg' 00 03 00 FFD8") + Bytes(40 * kMiB, 0xEE);
  // The small title comes before the 40 MiB picture, so a reader going in order meets the title
  // before the 24 MiB run out.
  const Bytes tag = Tag(3, 0, Frame3("TIT2", Hex("00 'Old title'")) + Frame3("APIC", cover));
  const TestFile song("song.mp3", tag + Sample("song.mp3"));
  const Bytes before = song.Content();

  EXPECT_TRUE(RunsWithin(24 * kMiB, [&] {
    TTags tags;
    if (tags.LoadFromFile(song.Name()) != Result::Unexpected) return false;
    tags.SetTag(u"TITLE", u"New title");
    // Saving after the failed load could replace the tag with one that lacks the picture.
    return tags.SaveToFile(song.Name(), ttAutomatic) == Result::Unexpected &&
           tags.SaveCodec(ttID3v2, {song.Name()}) == Result::Unexpected;
  }));
  EXPECT_TRUE(RunsWithin(24 * kMiB, [&] {
    TTags tags;
    TReadMemoryStream image(before);
    return tags.LoadFromStream(image, true) == Result::Unexpected &&
           tags.SaveToStream(image, true, ttAutomatic) == Result::Unexpected;
  }));
  EXPECT_TRUE(song.Content() == before);
  // With room for the picture, the same file loads.
  EXPECT_TRUE(RunsWithin(200 * kMiB, [&] { return TTags().LoadFromFile(song.Name()) == Result::Ok; }));
}

}  // namespace
}  // namespace quendra
