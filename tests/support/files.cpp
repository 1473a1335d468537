/*
 * Gives a test file a scratch folder with a random name and removes the folder with the object.
 * Paths are held as UTF-8 for commands and as UTF-16 for the library.
 */
#include "support/files.h"

#include <filesystem>
#include <random>

#include "platform/unicode.h"
#include "streams/file_stream.h"

namespace quendra {

std::u16string Widen(std::string_view utf8) { return FromUTF8(AsBytes(utf8)); }

std::string Narrow(std::u16string_view text) { return std::string(AsChars(ToUTF8(text))); }

std::string BuiltFile(std::string_view name) { return std::string(QUENDRA_BINARY_DIR "/").append(name); }

Bytes Sample(std::string_view name) { return ReadWholeFile(Widen(BuiltFile("samples/").append(name))); }

TestFile::TestFile(std::string_view name) {
  std::random_device random;
  folder_ = BuiltFile("scratch/") + std::to_string(random()) + std::to_string(random());
  name_ = Widen(folder_ + "/" + std::string(name));
  std::filesystem::create_directories(NativePath(Widen(folder_)));
}

// The folder exists before the write. Since the delegated constructor has finished by then, the
// destructor removes the folder even if the write throws.
TestFile::TestFile(std::string_view name, ByteView content) : TestFile(name) { WriteWholeFile(name_, content); }

TestFile::~TestFile() {
  // With an error code the removal does not throw, which in a destructor would end the test
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(NativePath(Widen(folder_)), ignored);
}

Bytes TestFile::Content() const { return ReadWholeFile(name_); }

std::vector<std::string> TestFile::Siblings() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(NativePath(Widen(folder_))))
    if (const std::u16string name = entry.path().filename().u16string(); name != BaseName(name_))
      names.push_back(Narrow(name));
  return names;
}

}  // namespace quendra
