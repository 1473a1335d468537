// One splice of each kind, for the tests of both systems.
#pragma once

#include <optional>
#include <vector>

#include "streams/save_target.h"
#include "support/bytes.h"
#include "support/files.h"

namespace quendra {

// The head is bytes 0 to 3, the audio 4 to 8, the tail 9 to 12 and .end 13 to 16. The offsets in
// the cases rest on this layout and on the length of 17.
inline constexpr std::string_view kOldContent = "headAUDIOtail.end";

struct SpliceCase {
  Splice splice;
  std::string_view result;
  // Whether the content has to be copied to a new file rather than changed in place.
  bool copies;
};

// Growth at the end stays in place, while shrinking needs a copy. The Replace of tail by longer
// appears twice: .end may be moved in place only when AudioEndsAt says that the audio is over at
// byte 9.
inline std::vector<SpliceCase> SpliceCases() {
  // Takes the audio from its absolute place in the source, not from the start of the replaced
  // range.
  const auto twice = [](TStream& source, TStream& out) {
    out.CopyRange(source, 4, 5);
    out.CopyRange(source, 4, 5);
  };
  return {
      {Splice().Overwrite(9, Ascii("TAIL")).Overwrite(0, Ascii("H")), "HeadAUDIOTAIL.end", false},
      {Splice().Overwrite(0, Ascii("H")).Replace(9, 8, Ascii("a longer tail")), "HeadAUDIOa longer tail", false},
      {Splice().Replace(9, 8, Ascii("t")), "headAUDIOt", true},
      {Splice().Insert(17, Ascii("1")).Insert(17, Ascii("2")), "headAUDIOtail.end12", false},
      {Splice().Replace(9, 4, Ascii("longer")).AudioEndsAt(9), "headAUDIOlonger.end", false},
      {Splice().Replace(9, 4, Ascii("longer")), "headAUDIOlonger.end", true},
      {Splice().Remove(0, 4).Insert(0, Ascii("new head")).AudioEndsAt(9), "new headAUDIOtail.end", true},
      {Splice().Transform(4, 5, twice), "headAUDIOAUDIOtail.end", true},
      {Splice().Overwrite(0, Ascii("H")).AlwaysCopy(), "HeadAUDIOtail.end", true},
  };
}

// Only SaveError becomes a value; any other exception passes through to the test.
template <class Action>
std::optional<SaveFailure> FailureOf(Action action) {
  try {
    action();
    return std::nullopt;
  } catch (const SaveError& error) {
    return error.failure;
  }
}

// The target is a temporary inside the lambda, gone before the caller looks at the file. A missing
// file is reported, not created.
inline std::optional<SaveFailure> Save(const TestFile& file, const Splice& splice) {
  return FailureOf([&] { SaveTarget(file.Name(), IfMissing::Fail).Apply(splice); });
}

}  // namespace quendra
