// Replacing the header pages of one logical Ogg stream, and renumbering the pages behind them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "streams/splice.h"
#include "vorbis/ogg_packets.h"

namespace quendra {

// Gives a page its number, or says with false to stop in front of it.
using OggNumbering = std::function<bool(const TOggHeader& header, std::span<uint8_t> page)>;

// Copies pages from `offset` on to the position of `out`, up to the first bytes that are no whole page. Returns the
// offset at which it stopped.
int64_t CopyRenumberedOggPages(TStream& source, int64_t offset, TStream& out, const OggNumbering& numbering);

// The change that puts `pages` in the place of `old`. Where their counts differ, the later pages of the same logical
// stream are renumbered; every other byte stays as it is. Raises when it is not certain where `old` ends.
Splice ReplaceOggPages(TStream& source, const OggPageRun& old, OggPageWriter pages);

}  // namespace quendra
