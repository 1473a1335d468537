// Saves and removals on a disk that fills or fails, in a process that dies, and through a symbolic link.
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "api/songs.h"
#include "support/posix/size_limit.h"

namespace quendra {
namespace {

// File sizes from the first byte that a change writes to the last.
std::vector<size_t> Limits(const Song& song, const Bytes& changed) {
  const size_t size = changed.size();
  return {0, 20, size / 2, std::min(size, song.content.size()) - 1, (size + song.content.size()) / 2, size - 1};
}

// Makes the change in a process of its own, and tells whether the limit has killed that.
bool DiesAt(size_t limit, Change change, const TestFile& file) {
  const pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_DUMPABLE, 0);
    const FileSizeLimit deadly(limit, SIG_DFL);
    _exit(change(file));
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// Every read of a file by this thread fails from now on.
bool BreakReading() {
  sock_filter rules[] = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                         BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pread64, 0, 1),
                         BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
                         BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
  const sock_fprog filter{std::size(rules), rules};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

TEST(Interruption, TagsThatAFailingDiskHasHiddenAreNotReplaced) {
  const TestFile file = TestFile::FromSample("song.mp3");
  const Handle tags;
  bool broken = false;
  std::thread([&] {
    broken = BreakReading();
    Quendra_Load(tags, Text(file), QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE);
  }).join();
  if (!broken) GTEST_SKIP() << "This system filters no calls.";
  tags.Set("TITLE", "New title");
  EXPECT_EQ(Quendra_Save(tags, Text(file), QUENDRA_TAG_AUTOMATIC), QUENDRA_ERROR_CANNOT_OPEN);
  EXPECT_EQ(Handle(file).Get("ARTIST"), "Old artist");
}

TEST(Interruption, AFullDiskIsAFailureThatLeavesNoTrace) {
  ForEachChange([](const Song& song, Change change, const Bytes& changed) {
    for (const size_t limit : Limits(song, changed)) {
      SCOPED_TRACE(limit);
      const TestFile file(song.name, song.content);
      const bool succeeded = (FileSizeLimit(limit), change(file)) == QUENDRA_OK;
      // A removal may need no room at all.
      EXPECT_FALSE(succeeded && change == Retitle);
      EXPECT_TRUE(file.Content() == (succeeded ? changed : song.content));
      EXPECT_TRUE(file.Siblings().empty());
    }
  });
}

TEST(Interruption, ADeathLeavesTheOldBytesAndTheNextTrySucceeds) {
  ForEachChange([](const Song& song, Change change, const Bytes& changed) {
    // Only a change that takes a copy is cut off before it has touched an old byte. One in place is one write, which
    // the limit cuts short: a kill before that write is the kill table's.
    const bool takesCopy =
        changed.size() < song.content.size() || (!song.inPlace && changed.size() != song.content.size());
    if (!takesCopy) return;
    for (const size_t limit : Limits(song, changed)) {
      if (limit >= changed.size()) continue;
      SCOPED_TRACE(limit);
      const TestFile file(song.name, song.content);
      EXPECT_TRUE(DiesAt(limit, change, file));
      EXPECT_TRUE(file.Content() == song.content);
      EXPECT_EQ(change(file), QUENDRA_OK);
      EXPECT_TRUE(file.Content() == changed);
    }
  });
}

// Makes the change as another user, who belongs to `group`, and gives its result; nothing without root.
std::optional<QuendraResult> AsUser(uid_t user, gid_t group, Change change, const TestFile& file) {
  if (geteuid() != 0) return std::nullopt;
  std::filesystem::permissions(file.Folder(), std::filesystem::perms::all);
  const pid_t child = fork();
  if (child == 0) {
    const bool became = setgroups(1, &group) == 0 && setgid(group) == 0 && setuid(user) == 0;
    _exit(became ? change(file) & 0xFF : 0xFE);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0xFE);
  return WEXITSTATUS(status);
}

struct stat StatusOf(const TestFile& file) {
  struct stat status {};
  EXPECT_EQ(stat(file.Path().c_str(), &status), 0);
  return status;
}

constexpr uid_t kOwner = 4001;
constexpr uid_t kOtherUser = 4002;
constexpr gid_t kGroup = 4003;

TEST(Permissions, AReadOnlyFileKeepsItsModeWhenTheSaveFails) {
  for (const char* name : {"song.flac", "song.oga", "song.ogg", "song.opus", "song.mp3", "song.m4a", "song.wv",
                           "song.wav", "song.aiff", "song.wma", "song.mpc"}) {
    SCOPED_TRACE(name);
    const TestFile file = TestFile::FromSample(name);
    ASSERT_EQ(chown(file.Path().c_str(), kOwner, kGroup) == 0 && chmod(file.Path().c_str(), 0444) == 0, geteuid() == 0);
    const auto result = AsUser(kOwner, kGroup, Retitle, file);
    if (!result) GTEST_SKIP() << "Only root can save as another user.";
    // The same refusal in every format; another program's lock would be QUENDRA_ERROR_NO_EXCLUSIVE_ACCESS.
    EXPECT_EQ(*result, QUENDRA_ERROR_CANNOT_OPEN);
    EXPECT_EQ(AsUser(kOwner, kGroup, Strip, file), QUENDRA_ERROR_CANNOT_OPEN);
    EXPECT_EQ(StatusOf(file).st_mode & 07777, 0444U);
    EXPECT_TRUE(file.Content() == Sample(name));
  }
}

TEST(Permissions, AReplacementKeepsTheGroupOfTheFile) {
  const TestFile file = TestFile::FromSample("song.mp3");
  ASSERT_EQ(chown(file.Path().c_str(), kOwner, kGroup) == 0 && chmod(file.Path().c_str(), 0664) == 0, geteuid() == 0);
  // Another member of the group may write the file, but cannot give the copy away.
  const auto result = AsUser(kOtherUser, kGroup, Retitle, file);
  if (!result) GTEST_SKIP() << "Only root can save as another user.";
  EXPECT_EQ(*result, QUENDRA_OK);
  const struct stat status = StatusOf(file);
  EXPECT_EQ(status.st_gid, kGroup);
  EXPECT_EQ(status.st_uid, kOtherUser);
  EXPECT_EQ(status.st_mode & 07777, 0664U);
  EXPECT_EQ(Handle(file).Get("TITLE"), kLongTitle);
}

TEST(Names, ANameThatUTF8CannotHoldTouchesNoOtherFile) {
  // "\uFFFD" is what the unpaired surrogate would become.
  const TestFile other("song\uFFFD.mp3", Sample("song.mp3"));
  std::basic_string<QuendraChar> lone(Text(other.Folder() + "/song"));
  lone += QuendraChar{0xD800};
  lone += static_cast<const QuendraChar*>(Text(".mp3"));
  const Handle tags(other);
  tags.Set("TITLE", "New title");
  EXPECT_EQ(Quendra_Load(tags, lone.c_str(), QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE), QUENDRA_ERROR_CANNOT_OPEN);
  EXPECT_EQ(Quendra_Save(tags, lone.c_str(), QUENDRA_TAG_AUTOMATIC), QUENDRA_ERROR_CANNOT_OPEN);
  EXPECT_EQ(Quendra_RemoveTag(lone.c_str(), QUENDRA_TAG_AUTOMATIC), QUENDRA_ERROR_NO_INPUT);
  EXPECT_TRUE(other.Content() == Sample("song.mp3"));
  EXPECT_EQ(other.Siblings().size(), 0U);
}

TEST(SymbolicLink, StaysOneAndItsFileIsChanged) {
  namespace fs = std::filesystem;
  constexpr fs::perms kPermissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  ForEachChange([&](const Song& song, Change change, const Bytes& changed) {
    const TestFile file("real", song.content);
    const TestFile link(song.name);
    fs::permissions(file.Path(), kPermissions);
    fs::create_symlink(fs::relative(file.Path(), link.Folder()), link.Path());
    EXPECT_EQ(change(link), QUENDRA_OK);
    EXPECT_TRUE(fs::is_symlink(link.Path()));
    EXPECT_TRUE(file.Content() == changed);
    EXPECT_EQ(fs::status(file.Path()).permissions(), kPermissions);
    EXPECT_TRUE(file.Siblings().empty() && link.Siblings().empty());
  });
}

}  // namespace
}  // namespace quendra
