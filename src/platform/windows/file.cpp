/*
 * Implements File and the functions on file names with Win32 handles. Share modes do the locking:
 * a reader admits other readers, and a writer wants the file to itself but settles for sharing it
 * with readers. Reads and writes carry their own offset, so they do not depend on the handle's
 * position. CreateLike makes a file that resembles its model, and Replace closes both before it
 * moves the new one over the old. Failures inside File mostly throw the system's error, while the
 * functions on names answer with an empty optional or false.
 */
#include "platform/file.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <string>
#include <system_error>
#include <utility>

namespace quendra {
namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr size_t kLargestTransfer = 16 << 20;
// A change in place is one write, which only a range beyond this would split.
constexpr size_t kLargestWrite = size_t{1} << 30;

// Reads the thread's last error, so no other system call may come between the one that failed and
// this.
[[noreturn]] void Fail() { throw std::system_error(static_cast<int>(GetLastError()), std::system_category()); }

void Check(BOOL succeeded) {
  if (!succeeded) Fail();
}

HANDLE Native(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Does not throw, so that a caller can look at GetLastError() and try again or choose the
// exception.
intptr_t Open(const std::filesystem::path& path, DWORD access, DWORD share, DWORD disposition,
              DWORD attributes = FILE_ATTRIBUTE_NORMAL, SECURITY_ATTRIBUTES* security = nullptr) {
  return reinterpret_cast<intptr_t>(
      CreateFileW(path.c_str(), access, share, security, disposition, attributes, nullptr));
}

DWORD DispositionOf(FileMode mode) {
  if (mode == FileMode::CreateNew) return CREATE_NEW;
  return mode == FileMode::Overwrite ? CREATE_ALWAYS : OPEN_EXISTING;
}

// The handles are opened without FILE_FLAG_OVERLAPPED, so the structure only gives the position
// and the call still waits. Offset 0x100000010 becomes 0x10 with a high part of 1.
OVERLAPPED At(int64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

// The limit comes before the cast, which would turn a request of 4 GiB into 0.
DWORD TransferSize(size_t left) { return static_cast<DWORD>(std::min(left, kLargestTransfer)); }

// Empty on a file system without access control lists.
Bytes AccessListOf(HANDLE file) {
  DWORD size = 0;
  // This call is expected to fail; it is made for the size that it stores.
  GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  Bytes descriptor(size);
  if (!GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)) descriptor.clear();
  return descriptor;
}

// The volume and the index on it, which only one file has at a time.
std::optional<std::pair<DWORD, uint64_t>> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
  return std::pair(information.dwVolumeSerialNumber,
                   uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow);
}

// Whether the name leads to the open file. Opening for no access at all conflicts with no share mode.
bool Names(const std::wstring& name, HANDLE file) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // FILE_FLAG_BACKUP_SEMANTICS lets the open succeed for a folder as well.
  const HANDLE named =
      CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const auto identity = IdentityOf(named);
  CloseHandle(named);
  // The first test is needed because two empty identities would compare equal.
  return identity && identity == IdentityOf(file);
}

std::optional<WIN32_FILE_ATTRIBUTE_DATA> AttributesOf(std::u16string_view name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(NativePath(name).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return data;
}

}  // namespace

File::File(const std::filesystem::path& path, FileMode mode) {
  if (mode == FileMode::Read) {
    handle_ = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  } else {
    // A share mode of 0 keeps everybody else out. When somebody has the file open already, the
    // second try admits readers; it succeeds if the others only read and themselves admit a
    // writer, and exclusive_ stays false.
    handle_ = Open(path, kReadWrite, 0, DispositionOf(mode));
    exclusive_ = handle_ != kClosed;
    if (!exclusive_ && GetLastError() == ERROR_SHARING_VIOLATION)
      handle_ = Open(path, kReadWrite, FILE_SHARE_READ, DispositionOf(mode));
  }
  // As on POSIX, where the locks tell it.
  if (handle_ == kClosed && (GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION))
    throw std::system_error(std::make_error_code(std::errc::device_or_resource_busy));
  // Any other failure keeps its Windows error code.
  Check(handle_ != kClosed);
}

File File::CreateLike(const std::filesystem::path& path, const File& model) {
  BY_HANDLE_FILE_INFORMATION information;
  Check(GetFileInformationByHandle(Native(model.handle_), &information));
  // The read-only attribute is not among those carried over.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ENCRYPTED;
  Bytes accessList = AccessListOf(Native(model.handle_));
  // Without a list to copy, the null descriptor gives the file the default access rights.
  SECURITY_ATTRIBUTES security{sizeof security, accessList.empty() ? nullptr : accessList.data(), FALSE};

  File file;
  file.handle_ =
      Open(path, kReadWrite, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE | (information.dwFileAttributes & kKept), &security);
  Check(file.handle_ != kClosed);
  file.exclusive_ = true;
  // Carries over the creation time alone. The result is not looked at, so a failure here does not
  // stop the save.
  SetFileTime(Native(file.handle_), &information.ftCreationTime, nullptr, nullptr);
  return file;
}

size_t File::ReadAt(int64_t offset, std::span<uint8_t> buffer) const {
  size_t done = 0;
  while (done < buffer.size()) {
    OVERLAPPED position = At(offset + done);
    DWORD count = 0;
    // A read at an offset beyond the end fails with ERROR_HANDLE_EOF instead of returning no
    // bytes. Both cases leave the count at 0, which ends the loop with a short result.
    Check(ReadFile(Native(handle_), &buffer[done], TransferSize(buffer.size() - done), &count, &position) ||
          GetLastError() == ERROR_HANDLE_EOF);
    if (count == 0) break;
    done += count;
  }
  return done;
}

void File::WriteAt(int64_t offset, ByteView bytes) {
  for (size_t done = 0; done < bytes.size();) {
    OVERLAPPED position = At(offset + done);
    DWORD count = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size() - done, kLargestWrite));
    // A write that succeeded without taking a byte would repeat for ever, so it counts as a
    // failure.
    Check(WriteFile(Native(handle_), &bytes[done], size, &count, &position) && count > 0);
    done += count;
  }
}

// Windows copies whole files only.
int64_t File::CopyRangeFrom(const File&, int64_t, int64_t, int64_t) { return 0; }

int64_t File::Size() const {
  LARGE_INTEGER size;
  Check(GetFileSizeEx(Native(handle_), &size));
  return size.QuadPart;
}

void File::SetSize(int64_t size) {
  FILE_END_OF_FILE_INFO end;
  end.EndOfFile.QuadPart = size;
  // Sets the end directly, without moving the handle's position there first.
  Check(SetFileInformationByHandle(Native(handle_), FileEndOfFileInfo, &end, sizeof end));
}

void File::FlushToDisk() { Check(FlushFileBuffers(Native(handle_))); }

void File::Replace(const std::filesystem::path& path, File& old, const std::filesystem::path& oldPath) {
  // An open file can be neither moved nor replaced.
  Close();
  old.Close();
  // The flags let the move take the place of the old file and return only when it has reached the
  // disk. Without MOVEFILE_COPY_ALLOWED, both paths must be on one volume.
  Check(MoveFileExW(path.c_str(), oldPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

std::filesystem::path File::RealPath(const std::filesystem::path& path) const {
  // Without a buffer the call returns the size including the final null, or 0 on failure; the
  // added one keeps the buffer from being empty.
  std::wstring name(GetFinalPathNameByHandleW(Native(handle_), nullptr, 0, 0) + 1, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(Native(handle_), name.data(), static_cast<DWORD>(name.size()), 0);
  // Some drivers cannot tell; they have no links either.
  if (length == 0 || length >= name.size()) return path;
  // On success the length leaves out the null, so this cuts off the spare characters.
  name.resize(length);
  // The final name of "\\?\C:\song.mp3." may lack the dot, and so be another file's.
  return Names(name, Native(handle_)) ? std::filesystem::path(name) : path;
}

void File::Close() noexcept {
  // The handle is marked closed as it is taken, so a second Close does nothing.
  if (handle_ != kClosed) CloseHandle(Native(std::exchange(handle_, kClosed)));
}

// Windows names are UTF-16 as they come, unpaired surrogates and all.
std::filesystem::path NativePath(std::u16string_view name) { return std::wstring(name.begin(), name.end()); }

bool IsNativeName(std::u16string_view) { return true; }

std::optional<int64_t> FileSizeByName(std::u16string_view name) {
  const auto data = AttributesOf(name);
  if (!data || (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  // A file of 5 GiB has a high part of 1 and a low part of 0x40000000.
  return int64_t{data->nFileSizeHigh} << 32 | data->nFileSizeLow;
}

bool IsSameFileName(std::u16string_view a, std::u16string_view b) {
  // Folds A to Z only: "Song.MP3" equals "song.mp3", but "Ä" and "ä" differ.
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c | 0x20 : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

// The colon ends a drive prefix, so "C:song.mp3" gives "song.mp3". Without a separator, npos + 1
// wraps to 0 and the whole name is returned.
std::u16string_view BaseName(std::u16string_view name) { return name.substr(name.find_last_of(u"\\/:") + 1); }

FileAttributesReset::FileAttributesReset(std::u16string_view name) : path_(NativePath(name)) {
  const DWORD attributes = GetFileAttributesW(path_.c_str());
  // The old attributes are kept only when the change succeeded, so the destructor restores nothing
  // that was not changed here.
  if (attributes != INVALID_FILE_ATTRIBUTES && SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL))
    old_ = attributes;
}

FileAttributesReset::~FileAttributesReset() {
  if (old_) SetFileAttributesW(path_.c_str(), *old_);
}

std::optional<FileDate> GetFileDate(std::u16string_view name) {
  const auto data = AttributesOf(name);
  if (!data) return std::nullopt;
  // Holds the bits of the FILETIME unchanged, which SetFileDate casts back; on POSIX the same type
  // counts nanoseconds.
  return std::bit_cast<FileDate>(data->ftLastWriteTime);
}

bool SetFileDate(std::u16string_view name, FileDate date) {
  // Asks for access to the attributes but not to the data, so the open does not conflict with a
  // program that refuses to share the data.
  const HANDLE file =
      Native(Open(NativePath(name), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  if (file == INVALID_HANDLE_VALUE) return false;
  const auto time = std::bit_cast<FILETIME>(date);
  const bool set = SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
  return set;
}

bool RemoveFile(const std::filesystem::path& path) noexcept { return DeleteFileW(path.c_str()); }

}  // namespace quendra
