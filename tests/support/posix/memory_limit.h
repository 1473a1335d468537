// Runs work in a child process whose address space may grow by no more than a budget, as on a machine with little
// memory to spare.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <string_view>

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

// Whether the heap that earlier work in the process freed may serve the work. It is mapped already, so work takes it
// without growing the address space, and a tag of many small fields would seem to cost less than in a fresh process.
enum class FreedHeap { Reused, TakenUp };

// Allocates, and never frees, what the heap can give without growing: blocks of every size, from the largest down.
inline void TakeUpFreedHeap() {
  for (size_t size = size_t{1} << 20; size >= 16; size /= 2) {
    // Volatile, so that the compiler keeps allocations whose blocks are never used.
    void* volatile block = nullptr;
    do block = malloc(size);
    while (block != nullptr);
  }
}

// Whether `work` ran to its end, with no more than `budget` bytes beyond what the process had mapped before it. Work
// that runs out of memory has failed; so has work that returns false.
template <class Work>
bool RunsWithin(int64_t budget, Work work, FreedHeap freed = FreedHeap::Reused) {
  const pid_t child = fork();
  if (child == 0) {
    int64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto mapped = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE));
    const auto limit = static_cast<rlim_t>(mapped + budget);
    if (freed == FreedHeap::TakenUp) {
      const rlimit none{mapped, limit};
      setrlimit(RLIMIT_AS, &none);
      TakeUpFreedHeap();
    }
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

// How far the address space of a child process grew beyond what it had mapped before `work` ran in it, at the most;
// -1 when the work returned false.
template <class Work>
int64_t PeakGrowth(Work work) {
  const auto mapped = [](std::string_view field) {
    std::ifstream status("/proc/self/status");
    int64_t kiB = 0;
    for (std::string line; std::getline(status, line);)
      if (line.starts_with(field)) kiB = std::stoll(line.substr(field.size()));
    return kiB << 10;
  };
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const int64_t before = mapped("VmSize:");
    const int64_t growth = work() ? mapped("VmPeak:") - before : -1;
    _exit(write(ends[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
  }
  close(ends[1]);
  int64_t growth = -1;
  if (child > 0 && read(ends[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(ends[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return growth;
}

}  // namespace quendra
