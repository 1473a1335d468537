// What the process may do with memory that a caller hands in.
#pragma once

#include <cstddef>

namespace quendra {

// Whether every byte of the range can be read, which the system tells without a fault. True when the system will not
// say, as reading it then was before.
bool IsReadableMemory(const void* address, size_t size);

}  // namespace quendra
