// The "fmt " chunk of a WAVE stream.
#pragma once

#include <cstdint>

#include "streams/chunks.h"
#include "streams/guid.h"

namespace quendra {

inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

struct TWaveFmt {
  uint32_t fmtSize = 0;
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
  // The rest is zero unless the format is extensible and the chunk long enough to hold it.
  uint16_t cbSize = 0;
  uint16_t ValidBitsPerSample = 0;
  uint32_t ChannelMask = 0;
  Guid SubFormat{};
};

TWaveFmt ReadWaveFmt(TStream& stream, const Chunk& chunk);

}  // namespace quendra
