/*
 * Checks the built DLL from outside, by filtering the export and import tables that objdump
 * prints.
 */
#include <gtest/gtest.h>

#include "api/export_names.h"
#include "support/tools.h"

namespace quendra {
namespace {

std::string Headers(const std::string& filter) {
  return RunTool(TestFile("none"), QUENDRA_OBJDUMP " -p '" + BuiltFile("Quendra.dll") + "' | " + filter);
}

TEST(Library, ExportsTheFunctionsAndNothingElse) {
  // Prints the last field of each row between the heading and the next blank line. The order
  // counts too.
  EXPECT_EQ(Headers("awk '/^.Ordinal.Name Pointer/ { on = 1; next } !NF { on = 0 } on { print $NF }'"), ExportNames());
}

TEST(Library, ImportsOnlyWhatWindowsHas) {
  const std::string imports = "sed -n 's/.*DLL Name: //p'";
  // Without this, a listing with no imports at all would pass the next check.
  EXPECT_NE(Headers(imports), "");
  EXPECT_EQ(Headers(imports + " | sed -E '/^(advapi32|gdi32|kernel32|msvcrt|oleaut32|user32).dll$/Id'"), "");
}

}  // namespace
}  // namespace quendra
