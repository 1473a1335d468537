// Runs work in a child process whose address space may grow by no more than a budget, as on a machine with little
// memory to spare.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <new>

namespace quendra {

// AddressSanitizer reserves terabytes of shadow memory, so a limit of the address space means nothing under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// Whether `work` ran to its end, with no more than `budget` bytes beyond what the process had mapped before it. Work
// that runs out of memory has failed; so has work that returns false.
template <class Work>
bool RunsWithin(int64_t budget, Work work) {
  const pid_t child = fork();
  if (child == 0) {
    int64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto limit = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + budget);
    const rlimit space{limit, limit};
    setrlimit(RLIMIT_AS, &space);
    try {
      _exit(work() ? 0 : 1);
    } catch (const std::bad_alloc&) {
      _exit(2);
    }
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quendra
