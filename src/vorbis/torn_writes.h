// Changes in place that a kill could tear. The kernel stops a long write between two pages of the file, and a header
// page or a metadata block torn there could take the audio with it: a decoder needs them whole.
#pragma once

#include <cstdint>

#include "streams/stream.h"

namespace quendra {

// Whether putting `bytes` at `offset` changes bytes within one page of the file alone, so that a kill leaves the old
// bytes or the new ones. A larger change in place is made on a copy.
bool ChangesWithinOnePage(TStream& source, int64_t offset, ByteView bytes);

}  // namespace quendra
