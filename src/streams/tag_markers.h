// The tags that may stand in front of and behind any format's data, as far as every codec must know of them.
#pragma once

#include <cstdint>

#include "streams/stream.h"

namespace quendra {

inline constexpr int64_t kID3v1Size = 128;
inline constexpr int64_t kID3v2HeaderSize = 10;
// A header has this size too.
inline constexpr int64_t kAPEFooterSize = 32;
inline constexpr uint32_t kAPEHasHeaderFlag = 1U << 31;

// The size that the ID3v2 header at `offset` declares, the header included; 0 when there is none.
uint32_t ReadID3v2TagSize(TStream& stream, int64_t offset);
// The same at the start of the stream, but 0 also when the stream is too short for that tag.
uint32_t GetLeadingID3v2Size(TStream& stream);

// "TAG" 128 bytes before the end, unless those bytes belong to an APE tag that ends the stream.
bool HasID3v1Tag(TStream& stream);

}  // namespace quendra
