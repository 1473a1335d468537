// The least that the system must do for each kind of work, in plain system calls. Failures raise.
#pragma once

#include <filesystem>

namespace quendra::bench {

// Reads the first 128 KiB and the last 4 KiB.
void ReadBothEnds(const std::filesystem::path& file);
// The same, then opens the file again and writes its first 100 KiB back.
void ReadAndWriteInPlace(const std::filesystem::path& file);
// Copies into a sibling of `to`, flushes that, and renames it.
void CopyFlushRename(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace quendra::bench
