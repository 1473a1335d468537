// Saves and removals that find other programs or other files in their way.
#include "api/songs.h"
#include "streams/file_stream.h"
#include "support/system.h"

namespace quendra {
namespace {

TEST(Obstacles, AFileThatIsLockedElsewhereStaysAsItIs) {
  ForEachChange([](const Song& song, Change change, const Bytes&) {
    const TestFile file(song.name, song.content);
    const Handle loadedBefore(file);
    loadedBefore.Set("TITLE", "New title");
    {
      const auto lock = HoldOpen(file, Holder::Exclusive);
      EXPECT_NE(change(file), QUENDRA_OK);
      EXPECT_EQ(Quendra_Load(Handle(), Text(file), QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE),
                QUENDRA_ERROR_NO_EXCLUSIVE_ACCESS);
      EXPECT_NE(Quendra_Save(loadedBefore, Text(file), QUENDRA_TAG_AUTOMATIC), QUENDRA_OK);
    }
    EXPECT_TRUE(file.Content() == song.content);
    EXPECT_TRUE(file.Siblings().empty());
  });
}

TEST(Obstacles, AudioDoesNotMoveUnderAPlayer) {
  ForEachChange([](const Song& song, Change change, const Bytes& changed) {
    const TestFile file(song.name, song.content);
    const bool succeeded = (HoldOpen(file, Holder::Player), change(file)) == QUENDRA_OK;
    // A removal may leave padding in the place of the tag. A file that becomes shorter takes a copy too: cut in place,
    // it would be left too long by a death before the cut.
    const bool takesCopy =
        changed.size() < song.content.size() || (!song.inPlace && changed.size() != song.content.size());
    EXPECT_EQ(succeeded, !takesCopy);
    EXPECT_TRUE(file.Content() == (succeeded ? changed : song.content));
    EXPECT_TRUE(file.Siblings().empty());
  });
}

TEST(Obstacles, TheUsersFilesOfTheTemporaryNamesAreLeftAlone) {
  ForEachChange([](const Song& song, Change change, const Bytes& changed) {
    const TestFile file(song.name, song.content);
    const std::u16string& name = file.Name();
    const std::u16string taken[] = {name + u"~", name + u".tmp", name.substr(0, name.rfind(u'.')) + u".tmp"};
    for (const std::u16string& own : taken) WriteWholeFile(own, Ascii("mine"));
    EXPECT_EQ(change(file), QUENDRA_OK);
    EXPECT_TRUE(file.Content() == changed);
    EXPECT_EQ(file.Siblings().size(), std::size(taken));
    for (const std::u16string& own : taken) EXPECT_EQ(ReadWholeFile(own), Ascii("mine"));
  });
}

}  // namespace
}  // namespace quendra
