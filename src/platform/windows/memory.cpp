/*
 * Tells whether a whole range of memory can be read, by asking VirtualQuery about one region of
 * pages after another.
 */
#include "platform/memory.h"

#include <windows.h>

#include <cstdint>

namespace quendra {

bool IsReadableMemory(const void* address, size_t size) {
  if (size == 0) return true;
  const auto start = reinterpret_cast<uintptr_t>(address);
  if (start + (size - 1) < start) return false;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  // The last byte, not the one behind it, so that a range ending at the top of the address space
  // does not wrap.
  const uintptr_t end = start + (size - 1);
  for (uintptr_t at = start; at <= end;) {
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region) == 0) return false;
    if (region.State != MEM_COMMIT || (region.Protect & kReadable) == 0 || (region.Protect & PAGE_GUARD) != 0)
      return false;
    const uintptr_t next = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    // The region reaches the top of the address space, so the rest of the range lies inside it.
    if (next <= at) break;
    at = next;
  }
  return true;
}

}  // namespace quendra
