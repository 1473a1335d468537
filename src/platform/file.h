// Files by UTF-16 name, with 64-bit positions and share modes. Failures raise std::system_error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/bytes.h"

namespace quendra {

// The share modes are Windows' own; on POSIX they are non-blocking flock() locks.
enum class FileMode {
  // Others may read, but not write.
  Read,
  // Reading and writing. The file is taken exclusively when nobody else has it open; otherwise others may read.
  Update,
  // As Update, for a file that must not exist yet.
  CreateNew,
  // Writing to a file that is created, or emptied when it exists.
  Overwrite,
};

class File {
 public:
  // A file that somebody else's mode keeps us out of raises std::errc::device_or_resource_busy.
  File(const std::filesystem::path& path, FileMode mode);
  // Creates a file that is to take another's place, with the permissions and attributes of `model`, and its group and
  // owner where the process may give them. Where the system allows, the file has no name until Replace gives it
  // `path`, so that nothing of it is left when the process dies; otherwise it is created as `path`, which must not
  // exist yet. A file that cannot have the permissions is removed again, and this raises.
  static File CreateLike(const std::filesystem::path& path, const File& model);

  File(File&& other) noexcept
      : handle_(std::exchange(other.handle_, kClosed)), exclusive_(other.exclusive_), named_(other.named_) {}
  File& operator=(File&&) = delete;
  ~File() { Close(); }

  // Whether nobody else had the file open when it was opened for writing.
  bool IsExclusive() const { return exclusive_; }
  // False for a file made by CreateLike that has no name yet.
  bool HasName() const { return named_; }

  // Gives fewer bytes only at the end of the file.
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) const;
  void WriteAt(int64_t offset, ByteView bytes);
  // Copies by the system's own means as far as they go, and returns the number of bytes that this was.
  int64_t CopyRangeFrom(const File& source, int64_t sourceOffset, int64_t offset, int64_t count);
  int64_t Size() const;
  void SetSize(int64_t size);
  void FlushToDisk();

  // Renames this file, which is at `path` or gets that name now, over `old`, which is at `oldPath`, in one step, and
  // flushes the folder, so that the new name outlasts a power loss. Both end up closed.
  void Replace(const std::filesystem::path& path, File& old, const std::filesystem::path& oldPath);
  // The place of this file, which was opened as `path`, with every symbolic link followed; `path` itself where the
  // system tells that it names no link. Windows asks the open file, since its std::filesystem may not tell a link, and
  // takes the final name only where it leads to the same file.
  std::filesystem::path RealPath(const std::filesystem::path& path) const;
  void Close() noexcept;

 private:
  static constexpr intptr_t kClosed = -1;

  File() = default;

  intptr_t handle_ = kClosed;
  bool exclusive_ = false;
  bool named_ = true;
};

// Raises for a name that the system cannot hold: on POSIX, one with an unpaired surrogate, which UTF-8 cannot say.
std::filesystem::path NativePath(std::u16string_view name);
bool IsNativeName(std::u16string_view name);

// Nothing for a name that is missing or a folder.
std::optional<int64_t> FileSizeByName(std::u16string_view name);
inline bool FileExists(std::u16string_view name) { return FileSizeByName(name).has_value(); }

// Compares the names only; ASCII case is ignored on Windows.
bool IsSameFileName(std::u16string_view a, std::u16string_view b);
// The name without its folder.
std::u16string_view BaseName(std::u16string_view name);
// With its dot; empty when there is none.
inline std::u16string_view FileExtension(std::u16string_view name) {
  const std::u16string_view base = BaseName(name);
  const size_t dot = base.rfind(u'.');
  return dot == base.npos ? u"" : base.substr(dot);
}

// Clears the read-only, hidden and system attributes of a file for a save, and puts them back unless the save keeps
// them cleared. On POSIX it changes nothing: opening a read-only file for writing refuses it, as for every codec.
class FileAttributesReset {
 public:
  explicit FileAttributesReset(std::u16string_view name);
  FileAttributesReset(const FileAttributesReset&) = delete;
  FileAttributesReset& operator=(const FileAttributesReset&) = delete;
  ~FileAttributesReset();

  // False when the file is missing or its attributes cannot be cleared.
  bool Succeeded() const { return old_.has_value(); }
  // For a save that has succeeded.
  void Keep() { old_.reset(); }

 private:
  std::filesystem::path path_;
  std::optional<uint32_t> old_;
};

// A last-write time in the system's own unit.
enum class FileDate : int64_t {};
std::optional<FileDate> GetFileDate(std::u16string_view name);
bool SetFileDate(std::u16string_view name, FileDate date);

bool RemoveFile(const std::filesystem::path& path) noexcept;

}  // namespace quendra
