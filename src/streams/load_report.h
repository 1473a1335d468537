// How far a load got. A codec that stops before the end of what its tag holds says so here; the model then refuses to
// save the handle over the input that it was loaded from, since that would drop every field that nobody has seen.
//
//   if (size > in.Remaining()) { Report.Stop(LoadStop::Damaged); break; }
#pragma once

#include <cstdint>

namespace quendra {

enum class LoadStop : uint8_t {
  None,         // Everything that the tag holds was read, or is kept as bytes for the save.
  Damaged,      // A size, count or name broke the format's rules or ran past its bounds.
  TooMany,      // A count went beyond the limits of streams/limits.h.
  ReadFailed,   // The input was there but could not be read.
  OutOfMemory,  // A field was too large to be held.
};

// A codec that keeps what it could not parse, and writes it back unchanged, has nothing to report. An exception that
// ends a load unexpectedly counts as damage, since nobody knows what stood behind it.
class LoadReport {
 public:
  // The first reason is the one that counts.
  void Stop(LoadStop why) noexcept {
    if (stop_ == LoadStop::None) stop_ = why;
  }
  void Reset() noexcept { stop_ = LoadStop::None; }
  bool Complete() const noexcept { return stop_ == LoadStop::None; }
  LoadStop Why() const noexcept { return stop_; }

 private:
  LoadStop stop_ = LoadStop::None;
};

}  // namespace quendra
