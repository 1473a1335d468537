/*
 * Checks the file and module layer against real files on disk, where shell tools set the scene and
 * report results independently of the code under test. Files opened by the tests and by HoldOpen
 * are released at the end of their scopes, so the blocks decide who holds a file when. One test
 * branches on kPosix, because the two systems disagree on which names can exist.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include <system_error>

#include "platform/module.h"
#include "support/bytes.h"
#include "support/system.h"
#include "support/tools.h"

namespace quendra {
namespace {

constexpr bool kPosix = std::filesystem::path::preferred_separator == '/';

TEST(File, ReachesBeyond4GiBUnderAUnicodeName) {
  const TestFile song("sång 歌.bin");
  // This does not fit in 32 bits: an offset cut to its low half would land at 1 GiB, and the size
  // check would fail.
  constexpr int64_t kFar = 5LL << 30;
  RunTool(song, "truncate -s 5G \"$f\"");
  File file(NativePath(song.Name()), FileMode::Update);
  file.WriteAt(kFar, Ascii("end"));
  Bytes read(8);
  // The file ends at kFar + 3, so a read from kFar - 1 gets one zero of the gap and the three
  // letters. The other four bytes of the buffer stay zero.
  EXPECT_EQ(file.ReadAt(kFar - 1, read), 4U);
  EXPECT_EQ(read, Hex("00 'end' 00 00 00 00"));
  EXPECT_EQ(FileSizeByName(song.Name()), kFar + 3);
}

TEST(File, KeepsToItsShareModes) {
  const TestFile song("song", Ascii("x"));
  const auto path = NativePath(song.Name());
  {
    const File reader(path, FileMode::Read);
    EXPECT_NO_THROW(File(path, FileMode::Read));
    EXPECT_THROW(File(path, FileMode::Update), std::system_error);
  }
  {
    const auto player = HoldOpen(song, Holder::Player);
    const File writer(path, FileMode::Update);
    EXPECT_FALSE(writer.IsExclusive());
    EXPECT_THROW(File(path, FileMode::Read), std::system_error);
    EXPECT_THROW(File(path, FileMode::Update), std::system_error);
  }
  {
    const auto other = HoldOpen(song, Holder::Exclusive);
    // Overwrite must be refused before it empties the file; the content check at the end relies on
    // that.
    for (const FileMode mode : {FileMode::Read, FileMode::Update, FileMode::Overwrite})
      EXPECT_THROW(File(path, mode), std::system_error);
  }
  EXPECT_TRUE(File(path, FileMode::Update).IsExclusive());
  EXPECT_THROW(File(path, FileMode::CreateNew), std::system_error);
  EXPECT_EQ(song.Content(), Ascii("x"));
}

TEST(File, AnswersForNames) {
  const TestFile song("song.tar.mp3", Ascii("x"));
  EXPECT_FALSE(FileExists(Widen(song.Folder())));
  EXPECT_THROW(File(NativePath(Widen(song.Folder())), FileMode::Read), std::system_error);
  EXPECT_EQ(FileExtension(song.Name()), u".mp3");
  EXPECT_EQ(FileExtension(u"a.b/song"), u"");

  RunTool(song, "touch -d 2001-02-03 \"$f\"; chmod 444 \"$f\"");
  const FileDate date = GetFileDate(song.Name()).value();
  {
    // The write depends on this object being alive: the file was made read-only above and must be
    // so again after the block.
    FileAttributesReset attributes(song.Name());
    EXPECT_TRUE(attributes.Succeeded());
    File(NativePath(song.Name()), FileMode::Update).WriteAt(0, Ascii("y"));
  }
  EXPECT_FALSE(FileAttributesReset(song.Name() + u".missing").Succeeded());
  // The write moved the modification time, so the saved date is put back last, when the file is
  // read-only again.
  EXPECT_TRUE(SetFileDate(song.Name(), date));
  // The file is as read-only as before on both systems: Windows puts the attribute back after a failed save.
  EXPECT_EQ(RunTool(song, "date -r \"$f\" +%F; stat -c %A \"$f\" | cut -c3"), "2001-02-03\n-");
}

TEST(File, HoldsOrRefusesANameWithAnUnpairedSurrogate) {
  const TestFile song("song", Ascii("x"));
  const std::u16string lone = Widen(song.Folder()) + u"/song\xD800";
  // POSIX names are UTF-8, which cannot say the surrogate; in its place would be another name, such as "song\uFFFD".
  const TestFile other("song\uFFFD", Ascii("other"));
  EXPECT_EQ(IsNativeName(lone), !kPosix);
  if (kPosix) {
    EXPECT_THROW(NativePath(lone), std::system_error);
    EXPECT_FALSE(FileExists(lone));
    EXPECT_FALSE(GetFileDate(lone).has_value());
    EXPECT_FALSE(FileAttributesReset(lone).Succeeded());
  } else {
    EXPECT_EQ(NativePath(lone).wstring().back(), L'\xD800');
  }
}

TEST(Module, IsFalseWhenMissing) {
  EXPECT_FALSE(Module::Load("no-such-module"));
  // Find on a module that is not loaded gives a null pointer, so the two calls can be chained and
  // only the result tested.
  EXPECT_EQ(Module::FindLoaded(kBassModuleName).Find<void()>("BASS_ChannelGetTags"), nullptr);
}

}  // namespace
}  // namespace quendra
