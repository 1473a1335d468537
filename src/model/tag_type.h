// The kinds of tag, and the order in which they are preferred.
#pragma once

#include <array>
#include <cstdint>

namespace quendra {

enum TTagType : int32_t {
  ttNone,
  // The unified lists.
  ttAutomatic,
  ttAPEv2,
  ttFlac,
  ttID3v1,
  ttID3v2,
  ttMP4,
  ttOpusVorbis,
  ttWAV,
  ttWMA,
  // The attributes of the MP4 codec's Xtra atom.
  ttMP4Xtra,
};

// The tag types that have a codec of their own, in the order in which they are loaded, saved and removed.
inline constexpr TTagType kFormats[] = {ttAPEv2, ttFlac, ttID3v1, ttID3v2, ttMP4, ttOpusVorbis, ttWAV, ttWMA};

constexpr bool IsFormat(TTagType type) { return type >= ttAPEv2 && type <= ttWMA; }

// The highest priority comes first.
using TTagPriority = std::array<TTagType, 9>;

}  // namespace quendra
