#include "model/result.h"

#include <iterator>

namespace quendra {
namespace {

constexpr int32_t kNone = 0xFFFF;

// A row for each format, in the order of kFormats; a column for each of the codec's codes from 0 on.
// clang-format off
constexpr int32_t kTranslations[std::size(kFormats)][13] = {
    {0, 1,     3,     4,  5,  6,  7,     8,     9,     10,    kNone, kNone, kNone},  // APEv2
    {0, 1,     3,     4,  5,  6,  7,     9,     10,    14,    kNone, kNone, kNone},  // FLAC
    {0, kNone, kNone, 5,  6,  7,  kNone, kNone, kNone, kNone, kNone, kNone, kNone},  // ID3v1
    {0, 1,     3,     4,  5,  6,  7,     8,     9,     10,    13,    14,    kNone},  // ID3v2
    {0, 1,     3,     4,  5,  6,  7,     13,    9,     10,    14,    19,    20},     // MP4
    {0, 1,     3,     4,  5,  6,  7,     8,     9,     10,    14,    kNone, kNone},  // Ogg
    {0, 1,     3,     4,  5,  6,  7,     8,     9,     10,    13,    14,    kNone},  // WAV
    {0, 2,     15,    16, 17, 18, kNone, kNone, kNone, kNone, kNone, kNone, kNone},  // WMA
};
// clang-format on

}  // namespace

Result TranslateResult(TTagType format, int32_t codecResult) {
  if (!IsFormat(format) || codecResult < 0 || codecResult >= std::ssize(kTranslations[0])) return Result::Unexpected;
  return Result{kTranslations[format - ttAPEv2][codecResult]};
}

}  // namespace quendra
