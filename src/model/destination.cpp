#include "model/destination.h"

#include <algorithm>

#include "streams/save_target.h"
#include "streams/staged_stream.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

// False when the file cannot be opened for writing; the codecs then say so, each in its own code.
bool Open(std::optional<SaveTarget>& target, const Destination& destination) try {
  if (destination.stream != nullptr) {
    target.emplace(*destination.stream);
  } else {
    target.emplace(destination.fileName, IfMissing::Create);
  }
  return true;
} catch (const SaveError&) {
  return false;
}

bool HoldsOggPages(TStream& stream) { return stream.Matches(GetLeadingID3v2Size(stream), "OggS"); }

Result Commit(SaveTarget& target, const Splice& splice) try {
  target.Apply(splice);
  return Result::Ok;
} catch (const SaveError& error) {
  return error.failure == SaveFailure::NotExclusive ? Result::NoExclusiveAccess : Result::WriteFailed;
}

}  // namespace

Result ChangeAtOnce(const Destination& destination, std::span<const TTagType> formats,
                    const std::function<Result(const Destination&)>& change) {
  std::optional<SaveTarget> target;
  if (formats.size() < 2 || std::ranges::count(formats, ttWMA) > 0 || !Open(target, destination) ||
      HoldsOggPages(target->Source())) {
    target.reset();
    return change(destination);
  }
  StagedStream staged(target->Source());
  const Result result = change({.stream = &staged, .buffered = destination.buffered});
  return result == Result::Ok ? Commit(*target, staged.Combined()) : result;
}

}  // namespace quendra
