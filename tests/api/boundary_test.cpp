/*
 * Checks that bad arguments at the edge of the C interface end in a failure value and change
 * nothing, and that returned texts stay valid as long as promised. ExpectFailureValues runs the
 * exports that take a tag type, first with a null handle and then with unknown types. Further
 * tests pass null pointers, impossible sizes and unknown numbers. The last one works with several
 * handles at once, one per thread.
 */
#include <limits>
#include <thread>

#include "api/api_support.h"

namespace quendra {
namespace {

constexpr QuendraTagType kAuto = QUENDRA_TAG_AUTOMATIC;

// Every export that takes a handle and a tag type, with good arguments otherwise.
void ExpectFailureValues(QuendraHandle handle, QuendraTagType type) {
  // The file and its image are real and the other arguments are usable, so that a failure can only
  // come from the handle or the type.
  const TestFile file = TestFile::FromSample("song.mp3");
  const Bytes image = file.Content();
  const Text name("TITLE"), path(file);
  QuendraExtTag tag{.Name = name};
  QuendraTagData raw{.Name = name};
  QuendraCoverArtData picture = PictureRecord(image);
  // Both start with other values than those expected later, to show that a failed save clears
  // them.
  const void* data = &tag;
  uint64_t size = 1;
  QuendraSaveHandle saved = nullptr;
  void* bitmap = nullptr;

  // A braced list is evaluated from left to right, so the calls run in the order written.
  EXPECT_EQ((std::vector{Quendra_Load(handle, path, type, QUENDRA_TRUE),
                         Quendra_LoadFromMemory(handle, image.data(), image.size(), type, QUENDRA_TRUE),
                         Quendra_Save(handle, path, type), Quendra_SaveEx(handle, path, type),
                         Quendra_SaveToMemory(handle, image.data(), image.size(), type, &data, &size, &saved),
                         Quendra_SaveToMemoryEx(handle, image.data(), image.size(), type, &data, &size, &saved)}),
            std::vector<int32_t>(6, QUENDRA_ERROR_UNEXPECTED));
  EXPECT_TRUE(data == nullptr && size == 0);
  // These return an index, and as 0 is a valid one, failure is -1.
  EXPECT_EQ((std::vector{Quendra_AddTag(handle, name, name, type), Quendra_AddTagEx(handle, type, &tag),
                         Quendra_AddCoverArt(handle, type, &picture),
                         Quendra_AddCoverArtFromFileAutomatic(handle, type, path, name, name, 3, nullptr)}),
            std::vector<int32_t>(4, -1));
  EXPECT_EQ((std::vector{Quendra_Loaded(handle, type),
                         Quendra_GetTagEx(handle, name, type, &tag),
                         Quendra_GetTagByIndexEx(handle, 0, type, &tag),
                         Quendra_SetTag(handle, name, name, type),
                         Quendra_SetTagEx(handle, type, &tag),
                         Quendra_TagCount(handle, type),
                         Quendra_DeleteTag(handle, name, type),
                         Quendra_DeleteTagByIndex(handle, 0, type),
                         Quendra_SetTagData(handle, 0, type, &raw),
                         Quendra_GetTagData(handle, 0, type, &raw),
                         Quendra_SetVendor(handle, name, type),
                         Quendra_GetTagSize(handle, type),
                         Quendra_CoverArtCount(handle, type),
                         Quendra_GetCoverArt(handle, type, 0, &picture),
                         Quendra_GetCoverArtToFile(handle, type, 0, path),
                         Quendra_DeleteCoverArt(handle, type, 0),
                         Quendra_SetCoverArt(handle, type, 0, &picture),
                         Quendra_SetCoverArtFromFile(handle, type, 0, path, &picture),
                         Quendra_AddCoverArtFromFile(handle, type, path, &picture),
                         Quendra_GetCoverArtBitmapHandle(handle, type, 0, &picture, &bitmap, 0, 0, 0, 0, nullptr)}),
            std::vector<int32_t>(20, 0));
  // The failed read has cleared the name that the record started with. The write comes before it
  // in the list and still had the name.
  EXPECT_EQ(Shown(raw.Name), "<null>");
  EXPECT_EQ(Quendra_GetTag(handle, name, type), nullptr);
  EXPECT_EQ(Quendra_GetVendor(handle, type), nullptr);
  // Several calls above were given this file as their target, and none may have touched it.
  EXPECT_EQ(file.Content(), image);
}

TEST(Boundary, ANullHandleGivesTheFailureValue) {
  ExpectFailureValues(nullptr, kAuto);
  QuendraCARTPostTimer timer{};
  EXPECT_FALSE(Quendra_Free(nullptr));
  EXPECT_FALSE(Quendra_GetCARTPostTimer(nullptr, 0, &timer) || Quendra_SetCARTPostTimer(nullptr, 0, &timer) ||
               Quendra_ClearCARTPostTimer(nullptr, 0));
  EXPECT_EQ(Quendra_LoadFromBASS(nullptr, 0), QUENDRA_ERROR_UNEXPECTED);
  EXPECT_EQ(Quendra_GetAudioAttribute(nullptr, 0), 0);
}

TEST(Boundary, AnUnknownTagTypeGivesTheFailureValue) {
  const TestFile file = TestFile::FromSample("song.mp3");
  const Handle tags(file);
  // 256 + kAuto would pass as the automatic type if the number were cut to one byte.
  for (const QuendraTagType type : {0, 11, -1, 256 + kAuto, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(type);
    ExpectFailureValues(tags, type);
    EXPECT_EQ(Quendra_RemoveTag(Text(file), type), QUENDRA_ERROR_UNEXPECTED);
  }
  // The loads and deletions that failed have left the loaded tags alone.
  EXPECT_EQ(tags.Get("TITLE"), "Old title");
}

TEST(Boundary, NullPointersAreRefusedAndNullTextsAreEmpty) {
  const Handle tags(TestFile::FromSample("song.flac"));
  const Bytes png = Sample("cover.png");
  QuendraCoverArtData picture = PictureRecord(png);
  // With a picture at index 0, the calls below cannot fail merely because there is none.
  ASSERT_EQ(Quendra_AddCoverArt(tags, kAuto, &picture), 0);
  const Text name("TITLE");
  void* bitmap = nullptr;

  EXPECT_EQ(
      (std::vector{Quendra_GetTagEx(tags, name, kAuto, nullptr), Quendra_GetTagByIndexEx(tags, 0, kAuto, nullptr),
                   Quendra_SetTagEx(tags, kAuto, nullptr), Quendra_GetTagData(tags, 0, QUENDRA_TAG_FLAC, nullptr),
                   Quendra_SetTagData(tags, 0, QUENDRA_TAG_FLAC, nullptr), Quendra_GetCoverArt(tags, kAuto, 0, nullptr),
                   Quendra_SetCoverArt(tags, kAuto, 0, nullptr), Quendra_GetCoverArtToFile(tags, kAuto, 0, nullptr),
                   Quendra_SetCoverArtFromFile(tags, kAuto, 0, name, nullptr),
                   Quendra_AddCoverArtFromFile(tags, kAuto, name, nullptr),
                   Quendra_GetCoverArtBitmapHandle(tags, kAuto, 0, nullptr, &bitmap, 0, 0, 0, 0, nullptr),
                   Quendra_GetCoverArtBitmapHandle(tags, kAuto, 0, &picture, nullptr, 0, 0, 0, 0, nullptr),
                   Quendra_GetCARTPostTimer(tags, 0, nullptr), Quendra_SetCARTPostTimer(tags, 0, nullptr),
                   Quendra_SetTagLoadPriority(tags, nullptr), Quendra_GetAudioAttributes(tags, 0, nullptr),
                   Quendra_GetAudioFormat(nullptr), Quendra_GetAudioFormatMemory(nullptr, 9),
                   Quendra_FixWAVEFile(nullptr)}),
      std::vector<int32_t>(19, 0));
  EXPECT_EQ(Quendra_AddTagEx(tags, kAuto, nullptr), -1);
  EXPECT_EQ(Quendra_AddCoverArt(tags, kAuto, nullptr), -1);

  // A null text is taken as an empty one, so this call succeeds, unlike those with a null record.
  EXPECT_EQ(Quendra_SetTag(tags, name, nullptr, kAuto), QUENDRA_TRUE);
  EXPECT_EQ(tags.Get("TITLE"), "");
  // A null file name counts as a name that cannot be opened, and not as a wrong argument.
  EXPECT_EQ(Quendra_Load(tags, nullptr, kAuto, QUENDRA_TRUE), QUENDRA_ERROR_CANNOT_OPEN);
}

TEST(Boundary, AValueSizeBeyondReadableMemoryIsRefused) {
  const Bytes block(1 << 20, 'a');
  // An address that is not mapped in an ordinary process. The other value starts in readable
  // memory but claims about 2 GiB, where the block has 1 MiB.
  const auto* unreadable = reinterpret_cast<const QuendraChar*>(uintptr_t{0x10});
  const std::pair<const QuendraChar*, int32_t> values[] = {
      {reinterpret_cast<const QuendraChar*>(block.data()), std::numeric_limits<int32_t>::max()}, {unreadable, 64}};
  const Handle tags(TestFile::FromSample("song.mp3"));
  // Relies on the tag types being numbered without gaps from the automatic one to the last.
  for (QuendraTagType type = kAuto; type <= QUENDRA_TAG_MP4_XTRA; ++type) {
    for (const auto& [value, size] : values) {
      SCOPED_TRACE(std::to_string(type) + " " + std::to_string(size));
      const QuendraExtTag tag{.Name = QUENDRA_TEXT("TITLE"), .Value = value, .ValueSize = size};
      const int32_t count = Quendra_TagCount(tags, type);
      EXPECT_EQ(Quendra_SetTagEx(tags, type, &tag), QUENDRA_FALSE);
      EXPECT_EQ(Quendra_AddTagEx(tags, type, &tag), -1);
      // A refused value must not leave an entry without content behind.
      EXPECT_EQ(Quendra_TagCount(tags, type), count);
    }
  }
  EXPECT_EQ(tags.Get("TITLE"), "Old title");
}

TEST(Boundary, UnknownNumbersInRecordsAreHarmless) {
  // One sample for each tag format, so that each writer meets the unknown numbers.
  const std::pair<const char*, QuendraTagType> cases[] = {
      {"song.mp3", QUENDRA_TAG_ID3V2}, {"song.wv", QUENDRA_TAG_APEV2},        {"song.flac", QUENDRA_TAG_FLAC},
      {"song.m4a", QUENDRA_TAG_MP4},   {"song.ogg", QUENDRA_TAG_OPUS_VORBIS}, {"song.wav", QUENDRA_TAG_WAV},
      {"song.wma", QUENDRA_TAG_WMA}};
  const Bytes png = Sample("cover.png");
  for (const auto& [sample, type] : cases) {
    SCOPED_TRACE(sample);
    const TestFile file = TestFile::FromSample(sample);
    const Handle tags(file);
    // The four bytes are text, but their data type is a number that no format knows.
    const QuendraTagData raw{QUENDRA_TEXT("TODD"), "abcd", 4, -77};
    QuendraExtTag tag{
        .Name = QUENDRA_TEXT("TODD"), .Value = QUENDRA_TEXT("x"), .ValueSize = 2, .Kind = -77, .DataType = -77};
    QuendraCoverArtData picture = PictureRecord(png);
    picture.PictureFormat = picture.CoverType = -77;

    // The tag is first added in the normal way, because the raw data can only be set at an
    // existing index.
    const int32_t index = Quendra_AddTag(tags, raw.Name, raw.Name, type);
    EXPECT_TRUE(Quendra_SetTagData(tags, index, type, &raw));
    EXPECT_TRUE(Quendra_SetTagEx(tags, kAuto, &tag));
    EXPECT_TRUE(Quendra_GetTagByIndexEx(tags, index, type, &tag));
    EXPECT_EQ(Quendra_AddCoverArt(tags, kAuto, &picture), 0);
    // WMA alone cannot store or leave out a value of an unknown type.
    EXPECT_EQ(Quendra_SaveEx(tags, Text(file), type) == QUENDRA_OK, type != QUENDRA_TAG_WMA);
    EXPECT_EQ(Quendra_Save(tags, Text(file), kAuto) == QUENDRA_OK, type != QUENDRA_TAG_WMA);
    // For WMA this shows that the two failed saves left the file readable, and for the others that
    // the odd entries did not spoil the rest of the tag.
    EXPECT_EQ(Handle(file).Get("TITLE"), "Old title");
  }
}

TEST(Pinning, KeepsOneCopyOfEachTextUntilTheNextAutomaticLoad) {
  const TestFile file = TestFile::FromSample("song.mp3");
  const Handle tags;
  // Sets a text and reads it back; the pointer returned is the copy that the handle keeps.
  const auto pin = [&](const std::string& text) {
    tags.Set("NAME", text);
    return Quendra_GetTag(tags, Text("NAME"), kAuto);
  };
  const QuendraChar* first = pin("A");
  const QuendraChar* path = pin(file.Path());
  // Behind the terminator there are six more zero bytes that can be read.
  EXPECT_EQ(BytesAt(first, 10), Hex("'A' 00 0000 0000 0000 0000"));
  // Texts that differ only in case are different texts.
  EXPECT_NE(pin("a"), first);
  // So many further texts must neither move nor free the earlier ones.
  for (int i = 0; i < 100'000; ++i) pin(std::to_string(i));
  // Loading a single tag type keeps the pinned texts: `first` can still be read, and the same text
  // gets the same address again.
  EXPECT_EQ(Quendra_Load(tags, path, QUENDRA_TAG_ID3V2, QUENDRA_TRUE), 0);
  EXPECT_EQ(Shown(first), "A");
  EXPECT_EQ(pin("A"), first);

  // The name is gone with the pinned texts before the file is opened.
  EXPECT_EQ(Quendra_Load(tags, path, kAuto, QUENDRA_TRUE), QUENDRA_OK);
  EXPECT_EQ(tags.Get("TITLE"), "Old title");
}

TEST(Threads, SeparateHandlesDoNotMeet) {
  // Done once, before the threads start, so that they do not compete for it.
  MakeFreeImageAvailable();
  const TestFile cover = TestFile::FromSample("cover.bmp");
  // Declared after the cover, so the threads are joined before the file they share goes away.
  std::vector<std::jthread> threads;
  for (const std::string sample :
       {"song.mp3", "song.flac", "song.m4a", "song.opus", "song.wav", "song.wv", "song.wma", "song.wma"})
    threads.emplace_back([sample, &cover] {
      const TestFile file = TestFile::FromSample(sample);
      for (int round = 0; round < 10; ++round) {
        const Handle tags(file);
        const std::string title = sample + std::to_string(round);
        tags.Set("TITLE", title);
        // Index 0 shows that there is no picture yet. The cover is deleted before saving, so the
        // next round finds the file without one as well.
        EXPECT_EQ(Quendra_AddCoverArtFromFileAutomatic(tags, kAuto, Text(cover), Text(title), nullptr, 3, nullptr), 0);
        Quendra_DeleteCoverArt(tags, kAuto, 0);
        EXPECT_EQ(Quendra_Save(tags, Text(file), kAuto), QUENDRA_OK);
        // Reads through a second handle, so the title must come from the file and not from the
        // handle that set it.
        EXPECT_EQ(Handle(file).Get("TITLE"), title);
      }
    });
}

}  // namespace
}  // namespace quendra
