// Saves and removals that die before one of their writing calls: each is made by a program of its own, which strace
// kills at the call; the file is then byte for byte the old one or the new one, and the next try succeeds.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "api/songs.h"

extern char** environ;

namespace quendra {
namespace {

// Every call that writes to a file or changes one: data, length, room, flushes, names, permissions and owners.
constexpr const char* kWritingCalls =
    "write,pwrite64,writev,pwritev,pwritev2,ftruncate,truncate,fallocate,copy_file_range,sendfile,splice,"
    "sync_file_range,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat,fchmod,fchmodat,chmod,fchown,"
    "fchownat,chown,lchown,fsetxattr,setxattr,utimensat";

// Runs the program and gives its wait status.
int Run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  EXPECT_EQ(posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0) << arguments[0];
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return status;
}

std::vector<std::string> SaveOnce(const std::string& change, const TestFile& file) {
  return {QUENDRA_SAVE_ONCE, change, file.Path()};
}

bool Succeeds(const std::string& change, const TestFile& file) {
  const int status = Run(SaveOnce(change, file));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How often the change makes each writing call.
std::map<std::string, int> CountCalls(const std::string& change, const Song& song) {
  const TestFile file(song.name, song.content);
  const std::string log = file.Folder() + "/calls.log";
  std::vector<std::string> command = {"strace", "-f", "-qq", "-o", log, "-e", std::string("trace=") + kWritingCalls};
  for (std::string& argument : SaveOnce(change, file)) command.push_back(std::move(argument));
  EXPECT_EQ(Run(command), 0) << "strace fails, or the change does";
  std::map<std::string, int> counts;
  std::ifstream lines(log);
  const std::regex call(R"(^\d+\s+(\w+)\()");
  std::smatch match;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, match, call)) ++counts[match[1]];
  return counts;
}

// A readable check of the new file by the format's own tool, which the bytes of every later try are compared with.
std::string ToolCheck(const std::string& name) {
  const std::string extension = std::filesystem::path(name).extension();
  if (extension == ".flac") return "flac -s -t \"$f\"";
  if (extension == ".oga") return "flac -s -t --ogg \"$f\"";
  if (extension == ".ogg") return "ogginfo -q \"$f\"";
  if (extension == ".opus") return "opusinfo -q \"$f\"";
  if (extension == ".wv") return "wvunpack -q -v \"$f\"";
  return "ffprobe -v error -show_streams \"$f\" >/dev/null && test -z \"$(ffprobe -v error \"$f\" 2>&1)\"";
}

// The songs of the other tests, and an ID3v2 tag with room for a short title, which ffmpeg does not leave.
std::vector<Song> KillTable() {
  std::vector<Song> songs = Songs();
  songs.push_back(WithTags("padded.mp3", "song.mp3", {QUENDRA_TAG_ID3V2}));
  return songs;
}

void CheckEveryDeath(const std::string& change) {
  for (const Song& song : KillTable()) {
    SCOPED_TRACE(std::string(song.name) + ", " + change);
    const TestFile expected(song.name, song.content);
    ASSERT_TRUE(Succeeds(change, expected));
    const Bytes changed = expected.Content();
    // Some songs carry tags that the tool takes for damage, such as ID3v1 behind FLAC frames.
    const TestFile old(song.name, song.content);
    if (TryTool(old, ToolCheck(song.name)).succeeded) RunTool(expected, ToolCheck(song.name));

    std::ostringstream torn;
    int deaths = 0;
    for (const auto& [call, count] : CountCalls(change, song)) {
      for (int n = 1; n <= count; ++n) {
        const TestFile file(song.name, song.content);
        const std::string inject = call + ":signal=KILL:when=" + std::to_string(n);
        std::vector<std::string> command = {
            "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e", "inject=" + inject};
        for (std::string& argument : SaveOnce(change, file)) command.push_back(std::move(argument));
        Run(command);
        ++deaths;
        const Bytes left = file.Content();
        if (left != song.content && left != changed) torn << " " << call << "#" << n;
        EXPECT_TRUE(Succeeds(change, file)) << "after a death at " << call << " #" << n;
        EXPECT_TRUE(file.Content() == changed) << "after a death at " << call << " #" << n;
      }
    }
    EXPECT_TRUE(torn.str().empty()) << "neither the old file nor the new one after a death at" << torn.str();
    std::cout << song.name << ", " << change << ": " << deaths << " deaths"
              << (torn.str().empty() ? ", each leaving the old file or the new" : ", torn at" + torn.str()) << "\n";
  }
}

TEST(Kill, AReplacementIsOnDiskBeforeItIsReported) {
  const TestFile file = TestFile::FromSample("song.mp3");
  const std::string calls =
      RunTool(file, "strace -f -qq -y -e trace=rename,renameat,renameat2,fsync " QUENDRA_SAVE_ONCE " long \"$f\" 2>&1");
  const size_t rename = calls.find("rename");
  ASSERT_NE(rename, calls.npos) << calls;
  EXPECT_NE(calls.find("fsync(", rename), calls.npos) << "no flush of the folder after the rename:\n" << calls;
  EXPECT_NE(calls.find("<" + file.Folder() + ">", rename), calls.npos) << calls;
}

TEST(Kill, ASaveThatMovesAudioLeavesTheOldFileOrTheNew) { CheckEveryDeath("long"); }

TEST(Kill, ASaveInPlaceLeavesTheOldFileOrTheNew) { CheckEveryDeath("short"); }

TEST(Kill, ARemovalLeavesTheOldFileOrTheNew) { CheckEveryDeath("strip"); }

}  // namespace
}  // namespace quendra
