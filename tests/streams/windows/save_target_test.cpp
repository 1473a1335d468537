#include <windows.h>

#include <gtest/gtest.h>

#include "streams/splice_cases.h"
#include "support/tools.h"

namespace quendra {
namespace {

// A name that Windows' usual rules would cut to another file's, beside that file.
TEST(SaveTarget, SavesTheFileOfANameWithATrailingDot) {
  for (const auto& [splice, result, copies] : SpliceCases()) {
    SCOPED_TRACE(result);
    const TestFile other("song.mp3", Ascii("other"));
    const std::filesystem::path folder = NativePath(Widen(other.Folder()));
    std::wstring full(GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    const std::u16string name = u"\\\\?\\" + std::u16string(full.begin(), full.end()) + u"\\song.mp3.";
    WriteWholeFile(name, Ascii(kOldContent));
    {
      // Behind a link the copy goes beside the file that the final name gives, which must be this one.
      const File file(NativePath(name), FileMode::Read);
      EXPECT_EQ(ReadWholeFile(file.RealPath(NativePath(name)).u16string()), Ascii(kOldContent));
    }

    EXPECT_EQ(FailureOf([&, &change = splice] { SaveTarget(name, IfMissing::Fail).Apply(change); }), std::nullopt);
    EXPECT_EQ(AsChars(ReadWholeFile(name)), result);
    EXPECT_EQ(other.Content(), Ascii("other"));
    // Nothing else may remove it, since every other name of it leads to the other file.
    EXPECT_TRUE(RemoveFile(NativePath(name)));
    EXPECT_TRUE(other.Siblings().empty());
  }
}

// A link that the host makes, which Wine follows as Windows follows a symbolic link, and which std::filesystem there
// does not tell from a file.
TEST(SaveTarget, SavesTheFileThatALinkNames) {
  for (const auto& [splice, result, copies] : SpliceCases()) {
    SCOPED_TRACE(result);
    const TestFile real("real.mp3", Ascii(kOldContent));
    const TestFile link("link.mp3");
    RunTool(link, "ln -s '" + real.Path() + "' \"$f\"");
    EXPECT_EQ(Save(link, splice), std::nullopt);
    EXPECT_EQ(RunTool(link, "readlink \"$f\""), real.Path());
    EXPECT_EQ(AsChars(real.Content()), result);
    EXPECT_TRUE(real.Siblings().empty());
    EXPECT_TRUE(link.Siblings().empty());
  }
}

}  // namespace
}  // namespace quendra
