// The repair of WAVE files whose size fields disagree with their content, such as recordings that were cut short.
#pragma once

#include <cstdint>
#include <string_view>

#include "streams/stream.h"

namespace quendra {

enum TFixWAVEResult : int32_t {
  fwrFalse,        // Nothing to repair.
  fwrTrue,         // Repaired.
  fwrUnsupported,  // Not WAVE, or damaged in another way. Nothing was written.
};

// These work in place. They raise SaveError when opening or writing fails, and then the old content is there.
// The form starts at the stream's position, which stays.
TFixWAVEResult FixWAVEStream(TStream& stream);
// A missing file gives fwrFalse.
TFixWAVEResult FixWAVEFile(std::u16string_view fileName);

}  // namespace quendra
