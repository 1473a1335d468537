// The one set of result codes that the model and the exports report, and the translation of each codec's own.
#pragma once

#include <cstdint>

#include "model/tag_type.h"

namespace quendra {

enum class Result : int32_t {
  Ok = 0,
  NoTag = 1,
  NoInput = 2,
  NoFrames = 3,
  FramesEmpty = 4,
  CannotOpen = 5,
  ReadFailed = 6,
  WriteFailed = 7,
  Corrupt = 8,
  UnsupportedVersion = 9,
  WrongFormat = 10,
  BassNotLoaded = 11,
  BassFunctionMissing = 12,
  TooLarge = 13,
  NoExclusiveAccess = 14,
  WMARuntimeMissing = 15,
  WMAEditorFailed = 16,
  WMANoHeaderInfo = 17,
  WMACountFailed = 18,
  MP4StcoFailed = 19,
  MP4Co64Failed = 20,
  MemoryCopyFailed = 21,
  Unexpected = 0xFFFF,
};

// A code that the format's codec does not have gives Unexpected.
Result TranslateResult(TTagType format, int32_t codecResult);

}  // namespace quendra
