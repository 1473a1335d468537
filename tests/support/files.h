// Files for tests: each in a folder of its own, which goes with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace quendra {

std::u16string Widen(std::string_view utf8);
std::string Narrow(std::u16string_view text);

// A path in the build folder, where the libraries and the stand-in modules are.
std::string BuiltFile(std::string_view name);
// One of the files that make_samples.sh makes.
Bytes Sample(std::string_view name);

class TestFile {
 public:
  // A name only: the file does not exist yet.
  explicit TestFile(std::string_view name);
  TestFile(std::string_view name, ByteView content);
  static TestFile FromSample(std::string_view name) { return {name, Sample(name)}; }
  TestFile(TestFile&&) = delete;
  ~TestFile();

  // For the library.
  const std::u16string& Name() const { return name_; }
  // For command lines.
  std::string Path() const { return Narrow(name_); }
  const std::string& Folder() const { return folder_; }

  Bytes Content() const;
  // The names of the other files in the folder, such as a temporary file that was left behind.
  std::vector<std::string> Siblings() const;

 private:
  std::string folder_;
  std::u16string name_;
};

}  // namespace quendra
