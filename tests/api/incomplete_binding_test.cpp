/*
 * Loads a module that has Quendra_AddCoverArtFromFileAutomatic but lacks Quendra_FixWAVEFile, and
 * checks that the binding then reports failure, leaves Quendra_Create null and does not keep the
 * module loaded.
 */
#include <gtest/gtest.h>
#include <quendra/QuendraDefs.h>

#include "platform/module.h"

namespace quendra {
namespace {

TEST(Binding, IsAllOrNothing) {
  EXPECT_EQ(QuendraLibraryLoaded(), QUENDRA_FALSE);
  EXPECT_EQ(LoadQuendraLibrary(), QUENDRA_FALSE);
  EXPECT_EQ(Quendra_Create, nullptr);
  EXPECT_EQ(FreeQuendraLibrary(), QUENDRA_FALSE);
  EXPECT_FALSE(Module::FindLoaded(QUENDRA_MODULE_NAME));

  // The module was there to be found.
  const Module module = Module::Load(QUENDRA_MODULE_NAME);
  EXPECT_NE(module.Find<void()>("Quendra_AddCoverArtFromFileAutomatic"), nullptr);
  EXPECT_EQ(module.Find<void()>("Quendra_FixWAVEFile"), nullptr);
}

}  // namespace
}  // namespace quendra
