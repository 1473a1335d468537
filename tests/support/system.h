// What tests need that differs by system.
#pragma once

#include <memory>
#include <string>

#include "support/files.h"

namespace quendra {

// Runs a script with the host's /bin/sh and waits for it.
void RunShellScript(const std::string& path);

enum class Holder {
  // Has the file open and lets others read and write it, but not replace it.
  Player,
  // Lets nobody else in.
  Exclusive,
};

// Keeps the file open, as another program would, for as long as the result lives.
std::shared_ptr<void> HoldOpen(const TestFile& file, Holder holder);

}  // namespace quendra
