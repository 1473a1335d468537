// The names of the exports, as QuendraDefs.h lists them.
#pragma once

#include <quendra/QuendraDefs.h>

#include <set>
#include <string>

namespace quendra {

// Sorted, one to a line.
inline std::string ExportNames() {
#define QUENDRA_NAME(name) "Quendra_" #name,
  const std::set<std::string> names = {QUENDRA_FOR_EACH_EXPORT(QUENDRA_NAME)};
#undef QUENDRA_NAME
  std::string lines;
  for (const std::string& name : names) lines += (lines.empty() ? "" : "\n") + name;
  return lines;
}

}  // namespace quendra
