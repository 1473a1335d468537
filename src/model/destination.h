// Where a save or a removal goes, and how the changes of several formats become one.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "model/result.h"
#include "streams/stream.h"

namespace quendra {

// The stream when there is one, else the file.
struct Destination {
  std::u16string_view fileName;
  TStream* stream = nullptr;
  bool buffered = true;
};

// Runs `change`, which changes the tags of these formats. Where it can be done, the destination gets all of that or,
// after a failure, none of it. It cannot for WMA, which needs the file itself, nor for Ogg pages, which do not fit
// into memory.
Result ChangeAtOnce(const Destination& destination, std::span<const TTagType> formats,
                    const std::function<Result(const Destination&)>& change);

// The result of a failed change of the file, in the same code for every format where the file cannot be opened for
// writing: 14 when another program holds it, 5 for anything else. The codecs tell it each in a code of their own.
Result WithOpenFailure(Result result, std::u16string_view fileName);

}  // namespace quendra
