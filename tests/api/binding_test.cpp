/*
 * Checks the table of function pointers through which a program reaches the library. A second
 * source file, in C, counts tags through the same table, which shows that the binding is shared.
 * Loading, freeing and loading again must follow each other in this order, as the entry points are
 * null in between.
 */
#include <gtest/gtest.h>
#include <quendra/QuendraDefs.h>

extern "C" int CountTagsInC(QuendraHandle handle);

namespace quendra {
namespace {

TEST(Binding, IsMadeAtTheStartAndSharedByAllFiles) {
  ASSERT_EQ(QuendraLibraryLoaded(), QUENDRA_TRUE);
  QuendraHandle handle = Quendra_Create();
  Quendra_SetTag(handle, QUENDRA_TEXT("TITLE"), QUENDRA_TEXT("Bound"), QUENDRA_TAG_AUTOMATIC);
  EXPECT_EQ(CountTagsInC(handle), 1);
  Quendra_Free(handle);

  int count = 0;
// Adds 1 for each export whose name stands for its slot in the shared table and is filled.
#define QUENDRA_CHECK(name) count += &Quendra_##name == &quendraBinding.entryPoints.name && Quendra_##name != nullptr;
  QUENDRA_FOR_EACH_EXPORT(QUENDRA_CHECK)
  EXPECT_EQ(count, 49);
}

TEST(Binding, FreeingUnloadsTheLibraryWithItsState) {
  // Loading twice does not count twice: the single free below unloads the library.
  EXPECT_EQ(LoadQuendraLibrary(), QUENDRA_TRUE);
  Quendra_SetConfig(nullptr, 1, QUENDRA_OPTION_PADDING_SIZE, QUENDRA_TAG_NONE);
  // An exception on the way must not keep the library either.
  Quendra_TagCount(nullptr, QUENDRA_TAG_NONE);

  EXPECT_EQ(FreeQuendraLibrary(), QUENDRA_TRUE);
  EXPECT_EQ(CountTagsInC(nullptr), -1);
  EXPECT_EQ(Quendra_Create, nullptr);
  EXPECT_EQ(FreeQuendraLibrary(), QUENDRA_FALSE);

  ASSERT_EQ(LoadQuendraLibrary(), QUENDRA_TRUE);
  // The 1 set above is gone, so the option is back at its default.
  EXPECT_EQ(Quendra_GetConfig(nullptr, QUENDRA_OPTION_PADDING_SIZE, QUENDRA_TAG_NONE), 4096);
}

}  // namespace
}  // namespace quendra
