#include "platform/memory.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace quendra {

// The system reads our own memory for us, and says EFAULT where a read of ours would fault. One byte of each page
// speaks for the page, and one call asks for many pages.
bool IsReadableMemory(const void* address, size_t size) {
  if (size == 0) return true;
  const auto start = reinterpret_cast<uintptr_t>(address);
  if (start + (size - 1) < start) return false;
  const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t lastPage = (start + (size - 1)) / pageSize;

  constexpr size_t kPagesPerCall = 1024;
  std::array<iovec, kPagesPerCall> pages{};
  std::array<uint8_t, kPagesPerCall> sink{};
  for (uintptr_t page = start / pageSize; page <= lastPage;) {
    size_t count = 0;
    for (; count < kPagesPerCall && page <= lastPage; ++count, ++page)
      pages[count] = {reinterpret_cast<void*>(std::max(start, page * pageSize)), 1};
    iovec into{sink.data(), count};
    const ssize_t read = process_vm_readv(getpid(), &into, 1, pages.data(), count, 0);
    if (read < 0) return errno != EFAULT;
    if (static_cast<size_t>(read) != count) return false;
  }
  return true;
}

}  // namespace quendra
