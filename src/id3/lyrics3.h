// Where a Lyrics3 v2 block lies: "LYRICSBEGIN", the fields, their size in six digits, "LYRICS200".
#pragma once

#include <cstdint>

#include <string>
#include <string_view>

#include "streams/stream.h"

namespace quendra {

class TID3v1Tag;

// The ID3v1 field of which a Lyrics3 field holds the uncut text; null for the other fields.
std::u16string TID3v1Tag::*ExtendedLyricsField(std::u16string_view id);

// The start of the block that ends at `end`, or `end` when no whole block does. Raises when its size is no number.
int64_t FindLyrics3Start(TStream& stream, int64_t end);

}  // namespace quendra
