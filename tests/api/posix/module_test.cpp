/*
 * Compares the sorted dynamic symbols that the built shared library defines with the expected
 * names: a lost or extra export fails.
 */
#include <gtest/gtest.h>

#include "api/export_names.h"
#include "support/tools.h"

namespace quendra {
namespace {

TEST(Library, ExportsTheFunctionsAndNothingElse) {
  const std::string symbols =
      QUENDRA_NM " -D --defined-only --format=just-symbols '" + BuiltFile("libquendra.so") + "'";
  EXPECT_EQ(RunTool(TestFile("none"), symbols + " | LC_ALL=C sort"), ExportNames());
}

}  // namespace
}  // namespace quendra
