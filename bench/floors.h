// The least that the system must do for each kind of work, in plain system calls. Failures raise.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace quendra::bench {

// Reads the first 128 KiB and the last 4 KiB.
void ReadBothEnds(const std::filesystem::path& file);
// The same, then opens the file again and writes its first 100 KiB back.
void ReadAndWriteInPlace(const std::filesystem::path& file);
struct Range {
  off_t offset;
  std::vector<char> bytes;
};
// Opens the file, writes each range with one call, and closes it.
void WriteRanges(const std::filesystem::path& file, const std::vector<Range>& ranges);
// Copies into a sibling of `to`, flushes that, and renames it.
void CopyFlushRename(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace quendra::bench
