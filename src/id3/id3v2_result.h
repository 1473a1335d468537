// The result codes of the ID3v2 codec, and how a failed save or removal becomes one.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "streams/save_target.h"

namespace quendra {

enum class ID3v2Result : int32_t {
  Ok = 0,
  NoTag = 1,
  // A save of a tag without frames, or a removal from a file without a tag.
  EmptyTag = 2,
  EmptyFrames = 3,
  CannotOpen = 4,
  ReadFailed = 5,
  WriteFailed = 6,
  Corrupt = 7,
  UnsupportedVersion = 8,
  WrongContainer = 9,
  ContainerTooLarge = 10,
  NotExclusive = 11,
  Unexpected = 0xFFFF,
};

// Raised while a change is being planned, before anything is written.
class ID3v2Refusal : public std::runtime_error {
 public:
  explicit ID3v2Refusal(ID3v2Result code) : std::runtime_error("The change is refused."), result(code) {}

  ID3v2Result result;
};

inline constexpr SaveCodes<ID3v2Result> kID3v2SaveCodes{
    .open = ID3v2Result::CannotOpen,
    .notExclusive = ID3v2Result::NotExclusive,
    .createTemporary = ID3v2Result::WriteFailed,
    .write = ID3v2Result::WriteFailed,
    .replace = ID3v2Result::WriteFailed,
    // Whatever else goes wrong does so while the old content is being read.
    .other = ID3v2Result::ReadFailed};

// As ResultOfSave, for a change that returns nothing and may be refused.
template <class Change>
ID3v2Result ID3v2ResultOf(const SaveCodes<ID3v2Result>& codes, Change change) {
  return ResultOfSave(codes, [&] {
    try {
      change();
      return ID3v2Result::Ok;
    } catch (const ID3v2Refusal& refusal) {
      return refusal.result;
    }
  });
}

}  // namespace quendra
