// The formats' own tools as independent readers. They are the host's, and run from tests under Wine too.
#pragma once

#include <string>

#include "support/files.h"

namespace quendra {

struct ToolResult {
  bool succeeded;
  // Standard output and standard error.
  std::string output;
};

// Runs a shell command in the file's folder, with the file's path in "$f".
ToolResult TryTool(const TestFile& file, const std::string& command);
// The same, failing the test unless the command succeeds. The output comes without its last line break.
std::string RunTool(const TestFile& file, const std::string& command);

// The value that ffprobe shows for a tag of the container or of a stream, in any case; empty when there is none.
std::string ProbeTag(const TestFile& file, const std::string& name);
// The values that mutagen reads under its own key for the item ("TIT2", "COMM::eng", "\xa9nam", "title"), one a
// line, each as Python shows it; every item as "key=value" lines for the key "*". Fails the test where mutagen cannot
// read the file.
std::string MutagenTag(const TestFile& file, const std::string& key);
// A checksum of the audio packets as ffmpeg reads them.
std::string AudioDigest(const TestFile& file);
// The first attached picture as ffmpeg reads it; empty when there is none.
Bytes ProbePicture(const TestFile& file);

}  // namespace quendra
