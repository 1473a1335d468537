/*
 * Runs the C interface end to end on one sample for each format: tags are changed in files and in
 * memory, then read back through a new handle or ProbeTag. The table of samples drives the loops,
 * so a row added there is tried by each of them. Image keeps the three outputs of a call in memory
 * and frees them. The last tests cover the BASS lookup and the repair of WAVE sizes.
 */
#include "api/api_support.h"
#include "platform/module.h"
#include "streams/file_stream.h"

namespace quendra {
namespace {

constexpr QuendraTagType kAuto = QUENDRA_TAG_AUTOMATIC;

constexpr std::pair<const char*, QuendraTagType> kFormats[] = {
    {"song.wv", QUENDRA_TAG_APEV2}, {"song.flac", QUENDRA_TAG_FLAC},       {"song.mp3", QUENDRA_TAG_ID3V2},
    {"song.m4a", QUENDRA_TAG_MP4},  {"song.ogg", QUENDRA_TAG_OPUS_VORBIS}, {"song.wav", QUENDRA_TAG_WAV},
    {"song.wma", QUENDRA_TAG_WMA}};

// The outputs of a save or a removal in memory.
struct Image {
  // Frees the image.
  Bytes Take() {
    // Copied before the free, because the address belongs to the handle and is not to be read
    // after it.
    Bytes bytes = BytesAt(data, size);
    EXPECT_EQ(Quendra_FreeSaveHandle(&handle), QUENDRA_OK);
    EXPECT_EQ(handle, nullptr);
    return bytes;
  }
  bool IsCleared() const { return data == nullptr && size == 0 && handle == nullptr; }

  // Starts with values that are not cleared, so that IsCleared() holds only after the call itself
  // has written null and zero.
  const void* data = "stale";
  uint64_t size = 5;
  QuendraSaveHandle handle = nullptr;
};

TEST(Files, AreLoadedChangedSavedAndStripped) {
  for (const auto& [sample, type] : kFormats) {
    SCOPED_TRACE(sample);
    const TestFile file(std::string("曲 ") + sample, Sample(sample));
    // Taken before the first change and compared after the save and the removal, so neither may
    // touch the audio.
    const std::string audio = AudioDigest(file);
    const Handle tags(file);
    EXPECT_EQ(Quendra_Loaded(tags, kAuto), QUENDRA_TRUE);
    EXPECT_EQ(Quendra_Loaded(tags, QUENDRA_TAG_ID3V1), QUENDRA_FALSE);
    tags.Set("TITLE", "Another title");
    EXPECT_TRUE(Quendra_DeleteTag(tags, Text("ARTIST"), kAuto));
    EXPECT_EQ(Quendra_Save(tags, Text(file), kAuto), QUENDRA_OK);
    // Joined, the two values show both changes at once: the title is new and the artist adds
    // nothing.
    EXPECT_EQ(ProbeTag(file, "title") + ProbeTag(file, "artist"), "Another title");

    EXPECT_EQ(Quendra_RemoveTag(Text(file), type), QUENDRA_OK);
    EXPECT_EQ(Handle(file).Get("TITLE"), "");
    EXPECT_EQ(AudioDigest(file), audio);
  }
  EXPECT_EQ(Quendra_RemoveTag(Text(TestFile("missing.mp3")), kAuto), QUENDRA_ERROR_NO_INPUT);
}

TEST(Files, ASaveToAMissingFileMakesATagFileOnlyWhereATagStandsAlone) {
  for (const auto& [sample, type] : kFormats) {
    // For the other types a save to a missing file must fail and create nothing.
    const bool standsAlone = type == QUENDRA_TAG_ID3V2 || type == QUENDRA_TAG_APEV2;
    for (const QuendraTagType saved : {kAuto, type}) {
      SCOPED_TRACE(std::string(sample) + ", tag type " + std::to_string(saved));
      const Handle tags(TestFile::FromSample(sample));
      const TestFile missing("missing" + std::string(sample).substr(std::string(sample).find('.')));
      EXPECT_EQ(Quendra_Save(tags, Text(missing), saved), standsAlone ? QUENDRA_OK : QUENDRA_ERROR_CANNOT_OPEN);
      EXPECT_EQ(FileExists(missing.Name()), standsAlone);
      if (standsAlone) {
        EXPECT_EQ(Handle(missing).Get("TITLE"), "Old title");
      }
      EXPECT_TRUE(missing.Siblings().empty());
    }
  }
}

TEST(Files, OneFormatIsLoadedBesideWhatTheHandleHolds) {
  for (const auto& [sample, type] : kFormats) {
    SCOPED_TRACE(sample);
    const TestFile file = TestFile::FromSample(sample);
    const Handle tags;
    tags.Set("MOOD", "Kept");
    tags.Set("TITLE", "Replaced");
    // With a false flag the loaded tag does not displace the title set before, though the type
    // counts as loaded.
    EXPECT_EQ(Quendra_Load(tags, Text(file), type, QUENDRA_FALSE), 0);
    EXPECT_EQ(Quendra_Loaded(tags, type), QUENDRA_TRUE);
    EXPECT_EQ(tags.Get("TITLE"), "Replaced");
    // A flag of 2 counts as true. The file's title now wins, but MOOD stays, so the load does not
    // empty the handle.
    EXPECT_EQ(Quendra_Load(tags, Text(file), type, 2), 0);
    EXPECT_EQ(tags.Get("TITLE") + ", " + tags.Get("MOOD"), "Old title, Kept");
  }

  // These codes are the codecs' own.
  const Handle tags;
  EXPECT_EQ(Quendra_Load(tags, Text(TestFile("missing.flac")), QUENDRA_TAG_FLAC, QUENDRA_TRUE), 4);
  EXPECT_EQ(Quendra_Load(tags, Text(TestFile::FromSample("song.mp3")), QUENDRA_TAG_ID3V1, QUENDRA_TRUE), 0xFFFF);
}

TEST(Memory, IsChangedInACopyThatOutlivesTheHandle) {
  for (const auto& [sample, type] : kFormats) {
    // Loading WMA from memory is refused, as the next test checks.
    if (type == QUENDRA_TAG_WMA) continue;
    SCOPED_TRACE(sample);
    const Bytes block = Sample(sample);
    Image own, unified, stripped;
    {
      const Handle tags;
      EXPECT_EQ(Quendra_LoadFromMemory(tags, block.data(), block.size(), type, QUENDRA_TRUE), 0);
      EXPECT_EQ(tags.Get("TITLE"), "Old title");
      EXPECT_EQ(Quendra_LoadFromMemory(tags, block.data(), block.size(), kAuto, QUENDRA_TRUE), QUENDRA_OK);
      tags.Set("TITLE", "In memory");
      // This call writes the tag of the one type, which still holds the loaded title because Set()
      // did not reach it. The next call writes the unified tags, so the two images differ: "Old
      // title" and "In memory".
      EXPECT_EQ(Quendra_SaveToMemoryEx(tags, block.data(), block.size(), type, &own.data, &own.size, &own.handle),
                QUENDRA_OK);
      EXPECT_EQ(
          Quendra_SaveToMemory(tags, block.data(), block.size(), kAuto, &unified.data, &unified.size, &unified.handle),
          QUENDRA_OK);
    }
    // Works on the image of the earlier save, so it has to run before Take() frees that image
    // below. The handle with the tags is gone by now.
    EXPECT_EQ(Quendra_RemoveTagFromMemory(unified.data, unified.size, kAuto, &stripped.data, &stripped.size,
                                          &stripped.handle),
              QUENDRA_OK);
    EXPECT_EQ(Handle(TestFile(sample, own.Take())).Get("TITLE"), "Old title");
    EXPECT_EQ(ProbeTag(TestFile(sample, unified.Take()), "title"), "In memory");
    EXPECT_EQ(Handle(TestFile(sample, stripped.Take())).Get("TITLE"), "");
    EXPECT_EQ(block, Sample(sample));
  }
}

TEST(Memory, FailuresHandOutNothing) {
  const Handle tags;
  const Bytes block = Sample("song.wma");
  EXPECT_EQ(Quendra_LoadFromMemory(nullptr, block.data(), 0, kAuto, 0), QUENDRA_ERROR_NO_INPUT);
  EXPECT_EQ(Quendra_LoadFromMemory(tags, nullptr, 1, kAuto, 0), QUENDRA_ERROR_NO_INPUT);
  // An address that cannot be read.
  const void* unreadable = reinterpret_cast<const void*>(uintptr_t{0x10});
  for (const QuendraTagType type : {QuendraTagType{kAuto}, QuendraTagType{QUENDRA_TAG_ID3V2}})
    EXPECT_EQ(Quendra_LoadFromMemory(tags, unreadable, 64, type, 1), QUENDRA_ERROR_NO_INPUT);
  EXPECT_EQ(Quendra_LoadFromMemory(tags, block.data(), block.size(), QUENDRA_TAG_WMA, 1), QUENDRA_ERROR_WRONG_FORMAT);
  EXPECT_EQ(Quendra_LoadFromMemory(tags, block.data(), block.size(), QUENDRA_TAG_MP4_XTRA, 1),
            QUENDRA_ERROR_UNEXPECTED);

  // Save and removal are expected to differ only for the null address. The size UINT64_MAX must be
  // reported as a failed copy too.
  const struct {
    const void* address;
    uint64_t size;
    QuendraResult save, removal;
  } cases[] = {{block.data(), block.size(), QUENDRA_ERROR_WRONG_FORMAT, QUENDRA_ERROR_WRONG_FORMAT},
               {nullptr, 1, QUENDRA_ERROR_MEMORY_COPY_FAILED, QUENDRA_ERROR_UNEXPECTED},
               {block.data(), UINT64_MAX, QUENDRA_ERROR_MEMORY_COPY_FAILED, QUENDRA_ERROR_MEMORY_COPY_FAILED},
               {unreadable, 64, QUENDRA_ERROR_MEMORY_COPY_FAILED, QUENDRA_ERROR_MEMORY_COPY_FAILED}};
  for (const auto& [address, size, save, removal] : cases) {
    Image a, b, c;
    EXPECT_EQ(Quendra_SaveToMemory(tags, address, size, QUENDRA_TAG_WMA, &a.data, &a.size, &a.handle), save);
    EXPECT_EQ(Quendra_SaveToMemoryEx(tags, address, size, QUENDRA_TAG_WMA, &b.data, &b.size, &b.handle), save);
    EXPECT_EQ(Quendra_RemoveTagFromMemory(address, size, QUENDRA_TAG_WMA, &c.data, &c.size, &c.handle), removal);
    EXPECT_TRUE(a.IsCleared() && b.IsCleared() && c.IsCleared());
  }

  Image image;
  EXPECT_EQ(
      Quendra_SaveToMemory(tags, block.data(), block.size(), QUENDRA_TAG_ID3V1, &image.data, &image.size, nullptr),
      QUENDRA_ERROR_UNEXPECTED);
  EXPECT_TRUE(image.IsCleared());
  // A null handle is nothing to free and succeeds, but a null pointer to the handle is an error.
  EXPECT_EQ(Quendra_FreeSaveHandle(&image.handle), QUENDRA_OK);
  EXPECT_EQ(Quendra_FreeSaveHandle(nullptr), QUENDRA_ERROR_UNEXPECTED);
}

TEST(BASS, IsFoundAmongTheProgramsModules) {
  const Handle tags;
  EXPECT_EQ(Quendra_LoadFromBASS(tags, 1), QUENDRA_ERROR_BASS_NOT_LOADED);
  // Stays in scope through the next call, which finds the module among those loaded.
  const Module bass = Module::Load(BuiltFile(kBassModuleName).c_str());
  EXPECT_EQ(Quendra_LoadFromBASS(tags, 1), QUENDRA_OK);
  EXPECT_EQ(tags.Get("TITLE"), "Second");
}

TEST(WAVERepair, PutsTheSizesRight) {
  const Bytes whole = Sample("plain.wav");
  // Cuts the file to a 44-byte header and 10,000 bytes of samples, while the header still states
  // the old size.
  const TestFile file("cut.wav", Slice(whole, 0, 10'044));
  EXPECT_EQ(Quendra_FixWAVEFile(Text(file)), QUENDRA_FIX_REPAIRED);
  // The size is little-endian: 10 27 00 00 is 0x2710, which is 10,000.
  EXPECT_EQ(Slice(file.Content(), 36, 8), Hex("'data' 10 27 00 00"));
  // The sizes are right by now, so there is nothing to repair. A missing file gives the same code
  // further down.
  EXPECT_EQ(Quendra_FixWAVEFile(Text(file)), QUENDRA_FIX_NOT_REPAIRED);
  EXPECT_EQ(Quendra_FixWAVEFile(Text(TestFile::FromSample("song.mp3"))), QUENDRA_FIX_UNSUPPORTED);

  const TestFile missing("missing.wav");
  EXPECT_EQ(Quendra_FixWAVEFile(Text(missing)), QUENDRA_FIX_NOT_REPAIRED);
  EXPECT_FALSE(FileExists(missing.Name()));
}

}  // namespace
}  // namespace quendra
