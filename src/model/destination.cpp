#include "model/destination.h"

#include <algorithm>
#include <system_error>

#include "platform/file.h"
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

Result WithOpenFailure(Result result, std::u16string_view fileName) {
  // Only these can stand for a file that did not open; a refusal or a damaged tag says more.
  if (result != Result::Unexpected && result != Result::NoExclusiveAccess && result != Result::WriteFailed)
    return result;
  if (!FileExists(fileName)) return result;
  try {
    File(NativePath(fileName), FileMode::Update).Close();
    return result;
  } catch (const std::system_error& error) {
    return error.code() == std::errc::device_or_resource_busy ? Result::NoExclusiveAccess : Result::CannotOpen;
  }
}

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
