// The library-wide options that a new handle starts with.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "model/tag_type.h"
#include "streams/integers.h"

namespace quendra {

// Each value may be set on one thread while a handle is created on another; the set as a whole is not guarded.
struct LibraryDefaults {
  std::atomic<uint32_t> PaddingSize = 4096;
  std::atomic<ByteBool> ParseOggPlayTime = true;
  std::atomic<ByteBool> MP4KeepPadding = true;
  std::atomic<ByteBool> ParseWavPackAudioAttributes = false;
  std::atomic<ByteBool> ParseMusePackAudioAttributes = false;
  std::atomic<ByteBool> ParseAudioAttributes = true;
  std::atomic<ByteBool> ParseCoverArts = true;
  std::array<std::atomic<TTagType>, 9> TagLoadPriority = {ttFlac,  ttOpusVorbis, ttMP4,   ttWMA, ttID3v2,
                                                          ttAPEv2, ttWAV,        ttID3v1, ttNone};
};

inline constinit LibraryDefaults libraryDefaults;

}  // namespace quendra
