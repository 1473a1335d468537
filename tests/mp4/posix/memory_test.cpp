#include <gtest/gtest.h>

#include "mp4/atom_builders.h"
#include "streams/limits.h"
#include "support/posix/memory_limit.h"

namespace quendra {
namespace {

// The smallest items that the limit lets through, as many as it lets through, loaded and saved.
TEST(MP4Memory, FollowsTheBytesOfTheItems) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "The address space cannot be limited.";
  const struct {
    const char* what;
    Bytes item;
  } cases[] = {{"without a value", Atom("desc")}, {"with an empty value", Atom("desc", Value(1, {}))}};
  for (const auto& [what, item] : cases) {
    const Bytes file = Movie(Udta(Repeated(item, kMaxFieldsInTag / 2)));
    EXPECT_TRUE(RunsWithin(16 * std::ssize(file) + (4 << 20), [&] {
      TMP4Tag tag;
      TMemoryStream stream(file);
      return tag.LoadFromStream(stream, true) == MP4Result::Ok && tag.SaveToStream(stream, true, true) == MP4Result::Ok;
    })) << what;
  }
}

}  // namespace
}  // namespace quendra
