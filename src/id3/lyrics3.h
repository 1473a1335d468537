// Where a Lyrics3 v2 block lies: "LYRICSBEGIN", the fields, their size in six digits, "LYRICS200".
#pragma once

#include <cstdint>

#include "streams/stream.h"

namespace quendra {

// The start of the block that ends at `end`, or `end` when no whole block does. Raises when its size is no number.
int64_t FindLyrics3Start(TStream& stream, int64_t end);

}  // namespace quendra
