/*
 * Checks that an edit described by a Splice gives the same content whether it goes to a memory
 * stream, a file or a staged stream, and that a failed save leaves the old content behind. The
 * shared SpliceCases supply the edit, its result and whether a copy is needed. Splice::Render
 * serves as the reference for ApplyInPlace, and StagedStream collects edits that are applied to
 * the original later.
 */
#include "streams/save_target.h"

#include <gtest/gtest.h>

#include "streams/buffered_stream.h"
#include "streams/splice_cases.h"
#include "streams/staged_stream.h"
#include "support/system.h"
#include "support/tools.h"
#include "support/write_log.h"

namespace quendra {
namespace {

// In-place writes keep the inode and a file put in its place has another, so comparing it tells
// which way a save went.
std::string Inode(const TestFile& file) { return RunTool(file, "stat -c %i \"$f\""); }

TEST(SaveTarget, GivesFilesAndStreamsTheSameResult) {
  for (const auto& [splice, result, copies] : SpliceCases()) {
    SCOPED_TRACE(result);
    TMemoryStream stream(Ascii(kOldContent));
    SaveTarget(stream).Apply(splice);
    EXPECT_EQ(AsChars(stream.Memory()), result);

    const TestFile song("song.mp3", Ascii(kOldContent));
    const std::string inode = Inode(song);
    EXPECT_EQ(Save(song, splice), std::nullopt);
    EXPECT_EQ(AsChars(song.Content()), result);
    EXPECT_EQ(Inode(song) != inode, copies);
    EXPECT_TRUE(song.Siblings().empty());
  }
}

TEST(SaveTarget, RestoresAStreamWhereverAWriteFails) {
  for (const auto& [splice, result, copies] : SpliceCases()) {
    for (const bool buffered : {false, true}) {
      // No upper bound is needed: the budget grows until Apply gets through, and that first
      // success ends the loop.
      for (int budget = 0;; ++budget) {
        FailingStream stream(Ascii(kOldContent), budget);
        MaybeBuffered front(stream, buffered);
        const auto failure = FailureOf([&, &change = splice] { SaveTarget(*front).Apply(change); });
        // The wrapper called front is still alive here, so with buffering on, Apply itself must
        // have flushed the result or put the old content back.
        ASSERT_EQ(AsChars(stream.Memory()), failure ? kOldContent : result) << result << " after " << budget;
        if (!failure) break;
      }
    }
  }
}

TEST(Splice, WritesInPlaceOnlyWhatChangesFromTheEndTowardsTheStart) {
  // The gap decides the first two cases: overwrites about 100 KiB apart are written separately,
  // those about 60 KiB apart as one piece with the unchanged bytes between them.
  constexpr int64_t kFar = 100 << 10;
  constexpr int64_t kNear = 60 << 10;
  const struct {
    Splice splice;
    // Offset and length of the writes, in the order in which they reach the stream.
    std::vector<std::pair<int64_t, int64_t>> writes;
  } cases[] = {
      {Splice().Overwrite(0, Ascii("head")).Overwrite(kFar, Ascii("tail")), {{kFar, 4}, {0, 4}}},
      {Splice().Overwrite(0, Ascii("head")).Overwrite(kNear, Ascii("tail")), {{0, kNear + 4}}},
      // The chunk that grows at the end goes before the size in front of it.
      {Splice().Overwrite(4, Ascii("size")).Replace(kFar, 100, Noise(300)).AudioEndsAt(kFar), {{kFar, 300}, {4, 4}}},
      // What follows a range that grows moves with it.
      {Splice().Replace(kFar, 10, Noise(20)).Overwrite(kFar + 50, Ascii("x")).AudioEndsAt(kFar), {{kFar, 110}}},
  };
  // There are 100 bytes after kFar, so replacing 10 of them by 20 leaves 110 to write in the
  // fourth case.
  const Bytes old = Noise(kFar + 100);
  // A whole tag written back with a few bytes changed, or none; and a range that grows, of which the start stays.
  Bytes tag = Slice(old, 0, kNear);
  // The changes at 500 and 510 are close together, hence a single write of 11 bytes from the first
  // to the last.
  tag[500] ^= 1;
  tag[510] ^= 1;
  // The first 5 bytes equal the old ones. Putting these 25 in place of 10 makes the tail 115 bytes
  // long, of which the last 110, from kFar + 5, need writing.
  const Bytes grown = Slice(old, kFar, 5) + Noise(20);
  const std::pair<Splice, std::vector<std::pair<int64_t, int64_t>>> fewBytes[] = {
      {Splice().Overwrite(0, tag), {{500, 11}}},
      {Splice().Overwrite(0, Slice(old, 0, kNear)).Overwrite(kFar, Ascii("tail")), {{kFar, 4}}},
      {Splice().Replace(kFar, 10, grown).Overwrite(0, Slice(tag, 0, 1000)).AudioEndsAt(kFar),
       {{kFar + 5, 110}, {500, 11}}},
  };
  for (const auto& [splice, writes] : fewBytes) {
    WriteLog stream(old);
    splice.ApplyInPlace(stream);
    EXPECT_EQ(stream.writes, writes);
    TMemoryStream expected;
    TMemoryStream source(old);
    splice.Render(source, expected);
    EXPECT_EQ(stream.Memory(), expected.Memory());
  }
  for (const auto& [splice, writes] : cases) {
    ASSERT_FALSE(splice.NeedsCopy(std::ssize(old)));
    TMemoryStream expected;
    TMemoryStream source(old);
    splice.Render(source, expected);
    WriteLog stream(old);
    splice.ApplyInPlace(stream);
    EXPECT_EQ(stream.writes, writes);
    EXPECT_EQ(stream.Memory(), expected.Memory());

    // A full disk in the first write, or in the second.
    for (const int64_t budget : {int64_t{0}, writes[0].second - 1, writes[0].second + 2}) {
      FailingStream failing(old, budget);
      bool failed = false;
      try {
        splice.ApplyInPlace(failing);
      } catch (const EStreamError&) {
        failed = true;
      }
      EXPECT_EQ(failing.Memory(), failed ? old : expected.Memory()) << budget;
      // The third budget passes the first write and has two bytes left for the second. With two
      // writes of 4 bytes the budgets 0, 3 and 6 all fail; with a single write the third one
      // succeeds.
      EXPECT_EQ(failed, budget < writes[0].second || writes.size() > 1) << budget;
    }
  }
}

TEST(StagedStream, CombinesSplicesWithoutTouchingTheOriginal) {
  for (const auto& [splice, result, copies] : SpliceCases()) {
    TMemoryStream original(Ascii(kOldContent));
    StagedStream staged(original);
    SaveTarget(staged).Apply(splice);
    // Offsets here refer to the staged result, not to the original. The result headAUDIOt, for
    // example, becomes hEadAUDIO!?.
    SaveTarget(staged).Apply(Splice().Overwrite(1, Ascii("E")).Replace(staged.Size() - 1, 1, Ascii("!?")));
    const Bytes expected =
        Ascii(result.substr(0, 1)) + Hex("'E'") + Ascii(result.substr(2, result.size() - 3)) + Hex("'!?'");
    EXPECT_EQ(staged.BytesUpTo(0, 100), expected);
    EXPECT_EQ(AsChars(original.Memory()), kOldContent);

    // Growing the end does not by itself call for a copy, so the combined splice needs one exactly
    // when the first did.
    EXPECT_EQ(staged.Combined().NeedsCopy(original.Size()), copies);
    SaveTarget(original).Apply(staged.Combined());
    EXPECT_EQ(original.Memory(), expected);
  }
}

TEST(SaveTarget, RefusesEditsOutsideTheContentAndCleansUpAfterAProducer) {
  const auto failing = [](TStream&, TStream&) { throw EStreamError("damaged"); };
  // The content has 17 bytes. In turn: a start before it, a range past its end, a negative length,
  // two ranges that share byte 3, and a producer that throws.
  for (const Splice& splice : {Splice().Remove(-1, 2), Splice().Remove(10, 100), Splice().Remove(2, -1),
                               Splice().Remove(0, 4).Remove(3, 2), Splice().Transform(4, 5, failing)}) {
    const TestFile song("song.mp3", Ascii(kOldContent));
    EXPECT_EQ(Save(song, splice), SaveFailure::Write);
    EXPECT_EQ(song.Content(), Ascii(kOldContent));
    EXPECT_TRUE(song.Siblings().empty());
  }
}

TEST(SaveTarget, LeavesAUsersFileOfTheTemporaryNameAlone) {
  for (const char* name : {"song.wav", "song.tmp"}) {
    const TestFile song(name, Ascii("audio"));
    // The name song.tmp is either a second file beside song.wav or the song itself, which the test
    // for existence keeps from being overwritten.
    RunTool(song, "[ -e song.tmp ] || printf mine >song.tmp");
    SaveTarget(song.Name(), IfMissing::Fail).Apply(Splice().Insert(0, Ascii("tag")));
    // The shell expands the names in order, so song.tmp comes before song.wav; a temporary file
    // left behind would show up as well.
    EXPECT_EQ(RunTool(song, "cat *"), name == std::string("song.wav") ? "minetagaudio" : "tagaudio");
  }
}

TEST(SaveTarget, CreatesAMissingFileOnlyToFillIt) {
  const TestFile song("song.mp3");
  EXPECT_EQ(Save(song, Splice()), SaveFailure::Open);
  // Reading a missing file gives empty content and must not create it; the file appears with
  // Apply.
  EXPECT_EQ(SaveTarget(song.Name(), IfMissing::Create).Source().Size(), 0);
  EXPECT_FALSE(FileExists(song.Name()));
  SaveTarget(song.Name(), IfMissing::Create).Apply(Splice().Insert(0, Ascii("tag")));
  EXPECT_EQ(song.Content(), Ascii("tag"));
}

TEST(SaveTarget, NeverReplacesAFileThatIsOpenElsewhere) {
  const TestFile song("song.mp3", Ascii("audio"));
  auto other = HoldOpen(song, Holder::Exclusive);
  EXPECT_EQ(Save(song, Splice().Overwrite(0, Ascii("X"))), SaveFailure::Open);
  // Without this the next HoldOpen would run while the exclusive holder is still open, as the
  // assignment drops the old one only afterwards.
  other.reset();
  other = HoldOpen(song, Holder::Player);
  // Inserting at the front needs a new file in place of the old one, which the open player
  // prevents. The overwrite of the same length goes into the existing file.
  EXPECT_EQ(Save(song, Splice().Insert(0, Ascii("tag"))), SaveFailure::NotExclusive);
  EXPECT_EQ(Save(song, Splice().Overwrite(0, Ascii("A"))), std::nullopt);
  EXPECT_EQ(song.Content(), Ascii("Audio"));
}

}  // namespace
}  // namespace quendra
