#include "platform/heap.h"

#include <atomic>
#include <cstdlib>

namespace quendra {

// glibc gives all but 128 KiB of free memory back to the system, and the page faults of taking it again cost more than
// a whole load. Once a larger block has been freed it keeps twice that size, unless the program has set its own limits.
void PrepareHeapForPictures() {
  static std::atomic_flag prepared;
  if (prepared.test_and_set()) return;
  void* volatile block = std::malloc(1 << 20);
  std::free(block);
}

}  // namespace quendra
