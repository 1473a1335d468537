#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/unicode.h"

namespace quendra {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr off_t kCopyStep = 8 << 20;

[[noreturn]] void Fail(int error = errno) { throw std::system_error(error, std::generic_category()); }

// Repeats a system call that a signal has interrupted.
template <class Call>
auto Retried(Call call) {
  for (;;)
    if (const auto result = call(); result >= 0 || errno != EINTR) return result;
}

template <class Call>
auto Checked(Call call) {
  const auto result = Retried(call);
  if (result < 0) Fail();
  return result;
}

struct stat StatusOf(int descriptor) {
  struct stat status {};
  Checked([&] { return fstat(descriptor, &status); });
  return status;
}

std::optional<struct stat> StatusOf(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return status;
}

// Nothing for a name that the system cannot hold, as for a missing file.
std::optional<struct stat> StatusOf(std::u16string_view name) {
  if (!IsNativeName(name)) return std::nullopt;
  return StatusOf(NativePath(name));
}

int Open(const std::filesystem::path& path, int flags, mode_t permissions) {
  // Without O_NONBLOCK, opening a named pipe would wait for its other end.
  return Checked([&] { return open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, permissions); });
}

int FlagsOf(FileMode mode) {
  if (mode == FileMode::Read) return O_RDONLY;
  if (mode == FileMode::Update) return O_RDWR;
  return O_RDWR | O_CREAT | (mode == FileMode::CreateNew ? O_EXCL : 0);
}

// A file system without locks lets everybody in.
bool TryLock(int descriptor, int kind) { return flock(descriptor, kind | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

// A writer may share a file with a player, but neither with another writer nor with a load, which would see half a
// tag. These keep each other out by a lock of another family.
bool TryRecordLock(int descriptor, int16_t kind) {
  struct flock whole = {.l_type = kind, .l_whence = SEEK_SET};
  return fcntl(descriptor, F_OFD_SETLK, &whole) == 0 || (errno != EAGAIN && errno != EACCES);
}

bool TryShare(int descriptor, int16_t kind) { return TryLock(descriptor, LOCK_SH) && TryRecordLock(descriptor, kind); }

// Returns whether the lock is exclusive.
bool LockForWriting(int descriptor, const std::filesystem::path& path) {
  const bool exclusive = TryLock(descriptor, LOCK_EX);
  if (!exclusive && !TryShare(descriptor, F_WRLCK)) Fail(EBUSY);

  // Another writer may have replaced the file between the open and the lock.
  const struct stat opened = StatusOf(descriptor);
  const auto named = StatusOf(path);
  if (!named || named->st_ino != opened.st_ino || named->st_dev != opened.st_dev) Fail(EBUSY);
  if (!S_ISREG(opened.st_mode)) Fail(EINVAL);
  return exclusive;
}

// Access control lists are among these. An attribute that we may not set is passed over.
void CopyExtendedAttributes(int from, int to) {
  constexpr size_t kLargest = 65536;
  std::string names(kLargest, '\0');
  std::string value(kLargest, '\0');
  const ssize_t size = flistxattr(from, names.data(), names.size());
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
    const ssize_t length = fgetxattr(from, &names[at], value.data(), value.size());
    if (length >= 0) fsetxattr(to, &names[at], value.data(), length, 0);
  }
}

}  // namespace

File::File(const std::filesystem::path& path, FileMode mode) : File() {
  handle_ = Open(path, FlagsOf(mode), 0666);
  if (mode != FileMode::Read) {
    exclusive_ = LockForWriting(handle_, path);
  } else if (!TryShare(handle_, F_RDLCK)) {
    Fail(EBUSY);
  } else if (!S_ISREG(StatusOf(handle_).st_mode)) {
    Fail(EINVAL);
  }
  if (mode == FileMode::Overwrite) SetSize(0);
}

File File::CreateLike(const std::filesystem::path& path, const File& model) {
  const struct stat status = StatusOf(model.handle_);
  File file;
  // Some file systems cannot make a file without a name.
  file.handle_ = Retried([&] { return open(path.parent_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  file.named_ = file.handle_ < 0;
  if (file.named_) file.handle_ = Open(path, FlagsOf(FileMode::CreateNew), 0600);
  file.exclusive_ = TryLock(file.handle_, LOCK_EX);
  // Any member of a group may give it a file, but only root may give a file away; where neither is allowed, the file
  // is the saving user's, as a file that the user copied would be.
  std::ignore = fchown(file.handle_, -1, status.st_gid);
  std::ignore = fchown(file.handle_, status.st_uid, -1);
  CopyExtendedAttributes(model.handle_, file.handle_);
  // A file system without permissions refuses the change, and gives both files the same ones.
  constexpr mode_t kPermissions = 07777;
  const bool changed = fchmod(file.handle_, status.st_mode & kPermissions) == 0;
  if (!changed && (StatusOf(file.handle_).st_mode & kPermissions) != (status.st_mode & kPermissions)) {
    const int error = errno;
    if (file.named_) unlink(path.c_str());
    Fail(error);
  }
  return file;
}

size_t File::ReadAt(int64_t offset, std::span<uint8_t> buffer) const {
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t count = Checked([&] { return pread(handle_, &buffer[done], buffer.size() - done, offset + done); });
    if (count == 0) break;
    done += count;
  }
  return done;
}

void File::WriteAt(int64_t offset, ByteView bytes) {
  for (size_t done = 0; done < bytes.size();)
    done += Checked([&] { return pwrite(handle_, &bytes[done], bytes.size() - done, offset + done); });
}

int64_t File::CopyRangeFrom(const File& source, int64_t sourceOffset, int64_t offset, int64_t count) {
  off_t from = sourceOffset;
  off_t to = offset;
  const off_t end = offset + count;
  while (to < end) {
    const off_t start = to;
    const off_t step = std::min(end - to, kCopyStep);
    if (Retried([&] { return copy_file_range(source.handle_, &from, handle_, &to, step, 0); }) <= 0) break;
    // The disk writes this step while the next one is copied, which leaves little for the flush.
    if (to < end) sync_file_range(handle_, start, to - start, SYNC_FILE_RANGE_WRITE);
  }
  return to - offset;
}

// Cheaper than fstat(), and nothing else uses the descriptor's position.
int64_t File::Size() const {
  return Checked([&] { return lseek(handle_, 0, SEEK_END); });
}

void File::SetSize(int64_t size) {
  Checked([&] { return ftruncate(handle_, size); });
}

void File::FlushToDisk() {
  Checked([&] { return fsync(handle_); });
}

void File::Replace(const std::filesystem::path& path, File& old, const std::filesystem::path& oldPath) {
  if (!named_) {
    // Linking a descriptor by itself takes a privilege that the name under /proc does not.
    const std::string self = "/proc/self/fd/" + std::to_string(handle_);
    if (linkat(handle_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0)
      Checked([&] { return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW); });
    named_ = true;
  }
  // The locks are held until the new file is in place.
  std::filesystem::rename(path, oldPath);
  old.Close();
  Close();
  // The new file is in place by now, so a folder that cannot be flushed does not make the save a failure.
  if (const int folder = open(oldPath.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    Retried([&] { return fsync(folder); });
    close(folder);
  }
}

std::filesystem::path File::RealPath(const std::filesystem::path& path) const {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error) && !error) return path;
  return std::filesystem::canonical(path);
}

void File::Close() noexcept {
  if (handle_ == kClosed) return;
  // A child process forked meanwhile shares the locks, and would keep them beyond the close.
  if (!exclusive_) TryRecordLock(handle_, F_UNLCK);
  flock(handle_, LOCK_UN);
  close(std::exchange(handle_, kClosed));
}

std::filesystem::path NativePath(std::u16string_view name) {
  const auto bytes = ToValidUTF8(name);
  if (!bytes) Fail(EILSEQ);
  return AsChars(*bytes);
}

bool IsNativeName(std::u16string_view name) { return ToValidUTF8(name).has_value(); }

std::optional<int64_t> FileSizeByName(std::u16string_view name) {
  const auto status = StatusOf(name);
  if (!status || S_ISDIR(status->st_mode)) return std::nullopt;
  return status->st_size;
}

bool IsSameFileName(std::u16string_view a, std::u16string_view b) { return a == b; }

std::u16string_view BaseName(std::u16string_view name) { return name.substr(name.rfind(u'/') + 1); }

FileAttributesReset::FileAttributesReset(std::u16string_view name) {
  if (const auto status = StatusOf(name)) old_ = status->st_mode;
}

FileAttributesReset::~FileAttributesReset() = default;

std::optional<FileDate> GetFileDate(std::u16string_view name) {
  const auto status = StatusOf(name);
  if (!status) return std::nullopt;
  return FileDate{status->st_mtim.tv_sec * kNanosecondsPerSecond + status->st_mtim.tv_nsec};
}

bool SetFileDate(std::u16string_view name, FileDate date) {
  if (!IsNativeName(name)) return false;
  const auto nanoseconds = static_cast<int64_t>(date);
  const timespec times[] = {{0, UTIME_OMIT},
                            {nanoseconds / kNanosecondsPerSecond, nanoseconds % kNanosecondsPerSecond}};
  return utimensat(AT_FDCWD, NativePath(name).c_str(), times, 0) == 0;
}

bool RemoveFile(const std::filesystem::path& path) noexcept { return unlink(path.c_str()) == 0; }

}  // namespace quendra
