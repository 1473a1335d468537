// Saves and removals on a disk that fills or fails, in a process that dies, and through a symbolic link.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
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
    const bool takesCopy = changed.size() < song.content.size() || (!song.inPlace && changed.size() != song.content.size());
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
