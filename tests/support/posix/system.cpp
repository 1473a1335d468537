/*
 * Runs scripts through the shell and plays another program by locking a file that it keeps open.
 */
#include "support/system.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstdio>
#include <cstdlib>

namespace quendra {

void RunShellScript(const std::string& path) { EXPECT_NE(std::system(("/bin/sh '" + path + "'").c_str()), -1); }

std::shared_ptr<void> HoldOpen(const TestFile& file, Holder holder) {
  const std::shared_ptr<FILE> held(std::fopen(file.Path().c_str(), "rbe"), [](FILE* open) { std::fclose(open); });
  // LOCK_NB makes a conflicting lock fail the test at once instead of hanging it.
  EXPECT_EQ(flock(fileno(held.get()), (holder == Holder::Player ? LOCK_SH : LOCK_EX) | LOCK_NB), 0);
  return held;
}

}  // namespace quendra
