// The most that the library takes from one input, each with its reason. They lie far above any real tag, and keep a
// small hostile file from costing gigabytes or hours. A load stops at a count limit as it does at damage, and says so
// in its LoadReport, so that the save of that handle is refused.
#pragma once

#include <cstdint>

namespace quendra {

// Frames, items, comments or atoms of one tag. A real tag has dozens; each field costs a few hundred bytes of
// bookkeeping beyond its own bytes, so a tag of tiny fields would otherwise cost far more memory than it has bytes.
inline constexpr int kMaxFieldsInTag = 100'000;

// What the compressed ID3v2 frames of one tag may inflate to, together: as much as a tag can hold, since a few KiB
// of zlib data can claim gigabytes. Text gets less: once it is decoded and split into values, it takes up to a hundred
// times its size.
inline constexpr int64_t kMaxInflatedID3v2Bytes = (int64_t{1} << 28) - 1;
inline constexpr int64_t kMaxInflatedID3v2TextBytes = int64_t{1} << 20;

// A bitmap that FreeImage is asked to make. Larger sides overflow its arithmetic, and larger bitmaps its allocations.
inline constexpr int64_t kMaxBitmapSide = 65'535;
inline constexpr int64_t kMaxBitmapBytes = int64_t{256} << 20;

}  // namespace quendra
