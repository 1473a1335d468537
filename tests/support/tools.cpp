/*
 * Asks command-line tools what they read in a file. The helpers build a shell command, and TryTool
 * wraps it in a script whose output and success come back as files in the script's own folder,
 * since RunShellScript returns no status.
 */
#include "support/tools.h"

#include <gtest/gtest.h>

#include "streams/file_stream.h"
#include "streams/text.h"
#include "support/system.h"

namespace quendra {

ToolResult TryTool(const TestFile& file, const std::string& command) {
  const TestFile script("tool.sh");
  const std::string folder = script.Folder();
  // The mark "succeeded" appears only after cd and the command's last part succeed. Input from
  // /dev/null keeps a tool from waiting for keys. Paths stand in single quotes, so they must
  // contain none.
  const std::string text = "f='" + file.Path() + "'\n(cd '" + file.Folder() + "' && {\n" + command +
                           "\n}) </dev/null >'" + folder + "/output' 2>&1 && : >'" + folder + "/succeeded'\n";
  WriteWholeFile(script.Name(), AsBytes(text));
  RunShellScript(script.Path());
  return {FileExists(Widen(folder + "/succeeded")), std::string(AsChars(ReadWholeFile(Widen(folder + "/output"))))};
}

std::string RunTool(const TestFile& file, const std::string& command) {
  auto [succeeded, output] = TryTool(file, command);
  EXPECT_TRUE(succeeded) << command << "\n" << output;
  if (output.ends_with('\n')) output.pop_back();
  return output;
}

std::string ProbeTag(const TestFile& file, const std::string& name) {
  const std::string entries = "'format_tags=" + name + ":stream_tags=" + name + "'";
  return RunTool(file, "ffprobe -v error -show_entries " + entries + " -of default=nw=1:nk=1 \"$f\"");
}

std::string MutagenTag(const TestFile& file, const std::string& key) {
  // Debian's own interpreter, which has the python3-mutagen package.
  constexpr const char* kScript = R"(
import sys, mutagen
tags = mutagen.File(sys.argv[1]).tags or {}
key = sys.argv[2]
for name in (sorted(tags.keys()) if key == "*" else [key] if key in tags else []):
    value = tags[name]
    for item in (value if isinstance(value, list) else [value]):
        print(f"{name}={item}" if key == "*" else item)
)";
  // The shell gets the script in single quotes, so neither it nor the key may contain one.
  return RunTool(file, std::string("/usr/bin/python3 -c '") + kScript + "' \"$f\" '" + key + "'");
}

std::string AudioDigest(const TestFile& file) {
  return RunTool(file, "ffmpeg -v fatal -i \"$f\" -map 0:a -c copy -f md5 -");
}

Bytes ProbePicture(const TestFile& file) {
  // Not RunTool, which would fail without a picture and cut a final 0x0A byte from one.
  const auto [succeeded, output] = TryTool(file, "ffmpeg -v quiet -i \"$f\" -map 0:v:0 -c copy -f image2pipe -");
  return succeeded ? ToBytes(AsBytes(output)) : Bytes();
}

}  // namespace quendra
