/*
 * Does with bare system calls the file traffic that the library's jobs are timed against. Each
 * function holds its descriptors in OpenFile, which closes them on every exit, and Checked turns a
 * negative result into an exception built from errno. The read buffers are shared, so the
 * functions must not run concurrently.
 */
#include "floors.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace quendra::bench {
namespace {

namespace fs = std::filesystem;

std::array<char, 128 << 10> head;
std::array<char, 4 << 10> tail;

template <class Result>
Result Checked(Result result) {
  if (result < 0) throw std::system_error(errno, std::generic_category());
  return result;
}

struct OpenFile {
  OpenFile(const fs::path& path, int flags) : descriptor(Checked(open(path.c_str(), flags, 0666))) {}
  OpenFile(OpenFile&&) = delete;
  ~OpenFile() { close(descriptor); }

  int descriptor;
};

}  // namespace

void ReadBothEnds(const fs::path& file) {
  const OpenFile in(file, O_RDONLY);
  Checked(pread(in.descriptor, head.data(), head.size(), 0));
  const off_t size = Checked(lseek(in.descriptor, 0, SEEK_END));
  // A file shorter than 4 KiB makes this offset negative, which pread refuses, so the call raises.
  Checked(pread(in.descriptor, tail.data(), tail.size(), size - std::ssize(tail)));
}

void ReadAndWriteInPlace(const fs::path& file) {
  ReadBothEnds(file);
  const OpenFile out(file, O_WRONLY);
  // Puts back what ReadBothEnds has just left in the buffer, so the file must hold at least 100
  // KiB.
  Checked(pwrite(out.descriptor, head.data(), 100 << 10, 0));
}

void WriteRanges(const fs::path& file, const std::vector<Range>& ranges) {
  const OpenFile out(file, O_WRONLY);
  for (const Range& range : ranges)
    Checked(pwrite(out.descriptor, range.bytes.data(), range.bytes.size(), range.offset));
}

void CopyFlushRename(const fs::path& from, const fs::path& to) {
  // In the same folder as the target, because a rename cannot cross file systems.
  const fs::path sibling = fs::path(to) += ".copy";
  const OpenFile in(from, O_RDONLY);
  const OpenFile out(sibling, O_WRONLY | O_CREAT | O_TRUNC);
  while (Checked(copy_file_range(in.descriptor, nullptr, out.descriptor, nullptr, 1 << 30, 0)) > 0) continue;
  Checked(fsync(out.descriptor));
  fs::rename(sibling, to);
}

}  // namespace quendra::bench
