// The file or stream that a save or removal changes. This is the only code that writes to a media file.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "streams/file_stream.h"
#include "streams/memory_stream.h"
#include "streams/read_cache.h"
#include "streams/splice.h"

namespace quendra {

// The step at which a save failed; each codec has its own codes for them.
enum class SaveFailure {
  Open,             // The file is missing, or cannot be opened or created for writing.
  NotExclusive,     // A copy has to replace the file, and somebody else has it open.
  CreateTemporary,  // No sibling file can be created.
  Write,            // Reading the old content or writing the new one failed.
  Replace,          // The finished sibling cannot take the file's place.
};

class SaveError : public std::runtime_error {
 public:
  explicit SaveError(SaveFailure step) : std::runtime_error("The save failed."), failure(step) {}

  SaveFailure failure;
};

// A codec's code for each of these steps, and for any other error.
template <class Result>
struct SaveCodes {
  constexpr Result For(SaveFailure failure) const {
    if (failure == SaveFailure::Open) return open;
    if (failure == SaveFailure::NotExclusive) return notExclusive;
    if (failure == SaveFailure::CreateTemporary) return createTemporary;
    return failure == SaveFailure::Write ? write : replace;
  }

  Result open = Result::Unexpected;
  Result notExclusive = Result::Unexpected;
  Result createTemporary = Result::Unexpected;
  Result write = Result::Unexpected;
  Result replace = Result::Unexpected;
  Result other = Result::Unexpected;
};

// The code that a save or removal returns, or the one for what it raises.
template <class Result, class Change>
Result ResultOfSave(const SaveCodes<Result>& codes, Change change) try {
  return change();
} catch (const SaveError& error) {
  return codes.For(error.failure);
} catch (const std::exception&) {
  return codes.other;
}

enum class IfMissing { Fail, Create };

// A codec reads the old content through Source(), describes its change as a Splice, and calls Apply once:
//
//   SaveTarget target(fileName, IfMissing::Fail);
//   target.Apply(Splice().Replace(0, OldTagSize(target.Source()), tag));
class SaveTarget {
 public:
  // Holds the file open against other writers. A missing file reads as empty, and is created by Apply alone.
  SaveTarget(std::u16string_view fileName, IfMissing ifMissing);
  explicit SaveTarget(TStream& stream) : source_(&stream) {}
  SaveTarget(const SaveTarget&) = delete;
  SaveTarget& operator=(const SaveTarget&) = delete;

  TStream& Source() { return *source_; }
  // Whether nobody else has the file open; always true of a stream.
  bool IsExclusive() { return !file_ || file_->Handle().IsExclusive(); }

  // Writes in place where no audio moves; otherwise a complete sibling is flushed to disk and renamed over the file.
  // Raises SaveError, and then the old content is there and no temporary file. A save of a file first removes the
  // sibling that an earlier save of it, killed between naming and renaming its copy, left. A stream ends up at
  // position 0.
  void Apply(const Splice& splice);

 private:
  void ApplyToStream(const Splice& splice);
  void CreateMissingFile(const Splice& splice);
  void ReplaceFileByCopy(const Splice& splice, const std::filesystem::path& realPath);

  std::optional<std::filesystem::path> path_;
  std::optional<TFileStream> file_;
  // The codecs and the change in place read the old tags through this.
  std::optional<ReadCache> reads_;
  TMemoryStream empty_;
  TStream* source_ = &empty_;
};

}  // namespace quendra
