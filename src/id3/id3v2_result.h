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

// The code for each step that can fail; saves and removals differ in some.
struct ID3v2FailureCodes {
  ID3v2Result open = ID3v2Result::CannotOpen;
  ID3v2Result notExclusive = ID3v2Result::NotExclusive;
  ID3v2Result createTemporary = ID3v2Result::WriteFailed;
  ID3v2Result write = ID3v2Result::WriteFailed;
  ID3v2Result other = ID3v2Result::Unexpected;
};

// Runs a change and turns what it raises into its code.
template <class Change>
ID3v2Result ID3v2ResultOf(Change change, const ID3v2FailureCodes& codes = {}) {
  try {
    change();
    return ID3v2Result::Ok;
  } catch (const ID3v2Refusal& refusal) {
    return refusal.result;
  } catch (const SaveError& error) {
    if (error.failure == SaveFailure::Open) return codes.open;
    if (error.failure == SaveFailure::NotExclusive) return codes.notExclusive;
    if (error.failure == SaveFailure::CreateTemporary) return codes.createTemporary;
    return error.failure == SaveFailure::Write ? codes.write : ID3v2Result::WriteFailed;
  } catch (const std::exception&) {
    return codes.other;
  }
}

}  // namespace quendra
