/*
 * Puts pictures into the tag of each type, reads them back through the getters and from saved
 * files, and checks what failures leave behind. The fixture runs its tests once for each row of
 * the table, with a new file and handle each time; the tests after it cover single formats. The
 * picture calls count pictures, not the tag's items, and Quendra_AddCoverArt returns that position
 * or -1.
 */
#include "api/api_support.h"

namespace quendra {
namespace {

struct Format {
  const char* sample;
  QuendraTagType type;
  // Of the second picture that is added: name, MIME type, cover type, width and number of colours.
  const char* fields;
};

// The first test joins the same fields in the same order: "Cover art 2|image/png|4|64|7" is a PNG
// with cover type 4, a width of 64 and 7 colours. A field that the format does not hand out reads
// as 0 or <null>.
constexpr Format kFormats[] = {{"song.mp3", QUENDRA_TAG_AUTOMATIC, "Cover Art (Back)|image/png|4|64|7"},
                               {"song.wv", QUENDRA_TAG_APEV2, "Cover Art (Back)|<null>|0|0|0"},
                               {"song.flac", QUENDRA_TAG_FLAC, "Cover art 2|image/png|4|64|7"},
                               {"song.mp3", QUENDRA_TAG_ID3V2, "Cover art 2|image/png|4|0|0"},
                               {"song.m4a", QUENDRA_TAG_MP4, "Cover art 2|image/png|0|0|0"},
                               {"song.ogg", QUENDRA_TAG_OPUS_VORBIS, "METADATA_BLOCK_PICTURE|image/png|4|64|7"},
                               {"song.wma", QUENDRA_TAG_WMA, "WM/Picture|image/png|4|0|0"}};

class Pictures : public testing::TestWithParam<Format> {
 protected:
  QuendraCoverArtData Get(int32_t index) {
    QuendraCoverArtData record{};
    EXPECT_EQ(Quendra_GetCoverArt(tags_, type_, index, &record), QUENDRA_TRUE);
    return record;
  }
  int32_t Add(const QuendraCoverArtData& record) { return Quendra_AddCoverArt(tags_, type_, &record); }
  int32_t Count() { return Quendra_CoverArtCount(tags_, type_); }
  // Whether the type refuses a picture without bytes. The automatic type and APEv2 take one.
  bool NeedsData() const { return type_ != QUENDRA_TAG_AUTOMATIC && type_ != QUENDRA_TAG_APEV2; }

  // Members are initialised in this order, so file_ must come before the handle that loads it, and
  // png_ before pngFile_.
  const QuendraTagType type_ = GetParam().type;
  const TestFile file_ = TestFile::FromSample(GetParam().sample);
  const Handle tags_{file_};
  const Bytes jpeg_ = Sample("cover.jpg");
  const Bytes png_ = Sample("cover.png");
  const TestFile pngFile_{"Bild ü.png", png_};
};

TEST_P(Pictures, AreAddedReadAndSaved) {
  ASSERT_EQ(Add(PictureRecord(jpeg_, QUENDRA_TEXT("image/jpeg"))), 0);
  ASSERT_EQ(Add(PictureRecord(png_)), 1);
  EXPECT_EQ(DataOf(Get(0)), jpeg_);

  const QuendraCoverArtData second = Get(1);
  EXPECT_EQ(DataOf(second), png_);
  EXPECT_EQ(Shown(second.Name) + "|" + Shown(second.MIMEType) + "|" + std::to_string(second.CoverType) + "|" +
                std::to_string(second.Width) + "|" + std::to_string(second.NoOfColors),
            GetParam().fields);
  EXPECT_EQ(Copy(second.PictureFormat), QUENDRA_PICTURE_PNG);
  // These types report the position among the pictures, 1 for the second one. The others report
  // the item's position in the tag, and the picture added last is the last item.
  const bool numbered = type_ == QUENDRA_TAG_AUTOMATIC || type_ == QUENDRA_TAG_FLAC || type_ == QUENDRA_TAG_MP4;
  EXPECT_EQ(Copy(second.Index), numbered ? 1 : Quendra_TagCount(tags_, type_) - 1);

  // Already holds 100,000 bytes, so the picture must replace the content whole; bytes left over
  // would fail the comparison.
  const TestFile written("out.jpg", Noise(100'000));
  EXPECT_EQ(Quendra_GetCoverArtToFile(tags_, type_, 0, Text(written)), QUENDRA_TRUE);
  EXPECT_EQ(written.Content(), jpeg_);

  EXPECT_EQ(Quendra_DeleteCoverArt(tags_, type_, 0), QUENDRA_TRUE);
  EXPECT_EQ(Quendra_SaveEx(tags_, Text(file_), type_), QUENDRA_OK);
  EXPECT_EQ(Quendra_CoverArtCount(Handle(file_), type_), 1);
  // ffmpeg knows an APEv2 picture only by a file name in its description.
  if (type_ == QUENDRA_TAG_APEV2) return;
  EXPECT_EQ(ProbePicture(file_), png_);
  EXPECT_EQ(RunTool(file_, "ffprobe -v quiet -select_streams v -show_entries stream=codec_name -of csv=p=0 \"$f\""),
            "png");
}

TEST_P(Pictures, ARecordFromTheGetterCanBeWrittenBack) {
  ASSERT_EQ(Add(PictureRecord(png_)), 0);
  QuendraCoverArtData record = Get(0);
  // The record was filled from the very picture that is being replaced, so the setter must not
  // lose the bytes before it has taken them.
  EXPECT_EQ(Quendra_SetCoverArt(tags_, type_, 0, &record), QUENDRA_TRUE);

  record = Get(0);
  const int32_t copy = Quendra_AddCoverArt(tags_, QUENDRA_TAG_AUTOMATIC, &record);
  ASSERT_TRUE(Quendra_GetCoverArt(tags_, QUENDRA_TAG_AUTOMATIC, copy, &record));
  EXPECT_EQ(DataOf(record), png_);
  EXPECT_EQ(Shown(record.Description), type_ == QUENDRA_TAG_MP4 ? "" : "Rückseite");
}

TEST_P(Pictures, ComeFromFiles) {
  const QuendraCoverArtData withData = PictureRecord(jpeg_), withoutData = PictureRecord({});
  // The record carries JPEG bytes, but the file's PNG bytes are the ones stored.
  EXPECT_EQ(Quendra_AddCoverArtFromFile(tags_, type_, Text(pngFile_), &withData), QUENDRA_TRUE);
  EXPECT_EQ(DataOf(Get(0)), png_);
  // An empty record is refused by the types that need data, even though the file would supply the
  // bytes.
  EXPECT_EQ(Quendra_AddCoverArtFromFile(tags_, type_, Text(pngFile_), &withoutData) == 0, NeedsData());
  EXPECT_EQ(Count(), NeedsData() ? 1 : 2);

  EXPECT_EQ(Quendra_SetCoverArtFromFile(tags_, type_, 0, Text(TestFile("a.jpg", jpeg_)), &withoutData), QUENDRA_TRUE);
  EXPECT_EQ(DataOf(Get(0)), jpeg_);
}

TEST_P(Pictures, StayAsTheyWereAfterAFailure) {
  QuendraCoverArtData record = PictureRecord({});
  // APEv2 takes a picture without data under a picture's key, but under no name.
  record.Name = QUENDRA_TEXT("");
  const int32_t items = Quendra_TagCount(tags_, type_);
  if (type_ != QUENDRA_TAG_AUTOMATIC) {
    EXPECT_EQ(Add(record), -1);
  }
  EXPECT_EQ(Quendra_TagCount(tags_, type_), items);

  ASSERT_EQ(Add(PictureRecord(png_)), 0);
  const std::string name = Shown(Get(0).Name);
  const TestFile missing("missing.png");
  record = PictureRecord(jpeg_);
  record.Name = QUENDRA_TEXT("Other");
  EXPECT_FALSE(Quendra_SetCoverArtFromFile(tags_, type_, 0, Text(missing), &record));
  EXPECT_FALSE(Quendra_AddCoverArtFromFile(tags_, type_, Text(missing), &record));
  // The one picture has index 0, so these lie just outside on both sides. Each call is reached
  // only if those before it returned false. The failing getter must also leave the record as it
  // is, since its name is used again below.
  for (const int32_t index : {-1, 1})
    EXPECT_FALSE(Quendra_SetCoverArt(tags_, type_, index, &record) ||
                 Quendra_GetCoverArt(tags_, type_, index, &record) || Quendra_DeleteCoverArt(tags_, type_, index) ||
                 Quendra_GetCoverArtToFile(tags_, type_, index, Text(pngFile_)));
  EXPECT_EQ(pngFile_.Content(), png_);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Shown(Get(0).Name), name);

  // Without data, the types that take such a record change the name and keep the old bytes; the
  // others refuse and change nothing.
  record.DataSize = 0;
  EXPECT_EQ(Quendra_SetCoverArt(tags_, type_, 0, &record) == 0, NeedsData());
  EXPECT_EQ(Shown(Get(0).Name), NeedsData() ? name : "Other");
  EXPECT_EQ(DataOf(Get(0)), png_);
}

// The type's number is part of each test's name, so a type may stand in the table only once.
INSTANTIATE_TEST_SUITE_P(Each, Pictures, testing::ValuesIn(kFormats),
                         [](const auto& test) { return "Type" + std::to_string(test.param.type); });

TEST(ID3v2Pictures, TheDescriptionIsHandedOutAsStoredAndAlwaysEnds) {
  const Handle tags;
  Quendra_AddTag(tags, Text("APIC"), nullptr, QUENDRA_TAG_ID3V2);
  const auto describe = [&](const Bytes& body) {
    const QuendraTagData raw{QUENDRA_TEXT("APIC"), body.data(), std::ssize(body)};
    Quendra_SetTagData(tags, 0, QUENDRA_TAG_ID3V2, &raw);
    QuendraCoverArtData record{};
    EXPECT_TRUE(Quendra_GetCoverArt(tags, QUENDRA_TAG_ID3V2, 0, &record));
    return record;
  };

  // The description breaks off without its terminator. It is handed out empty, with two zero bytes
  // so that it ends in a two-byte encoding as well.
  EXPECT_EQ(BytesAt(describe(Hex("00 'image/png' 00 03 'Cut sho'")).Description, 2), Hex("00 00"));
  EXPECT_EQ(Shown(describe({}).Name), "<null>");
  // Encoding 3 is UTF-8 and C3 BC is ü; the bytes come out as they are stored.
  QuendraCoverArtData record = describe(Hex("03 'image/png' 00 03 C3 BC 00 'data'"));
  EXPECT_EQ(Copy(record.Encoding), QUENDRA_ENCODING_UTF8);
  EXPECT_STREQ(reinterpret_cast<const char*>(record.Description), "ü");

  // The new tag must take the text by the record's encoding, or ü would read as two characters.
  ASSERT_EQ(Quendra_AddCoverArt(tags, QUENDRA_TAG_FLAC, &record), 0);
  Quendra_GetCoverArt(tags, QUENDRA_TAG_FLAC, 0, &record);
  EXPECT_EQ(Shown(record.Description), "ü");
}

TEST(OggPictures, EachReadPinsACopyAndADeletionFreesOnlyTheFirst) {
  const Handle tags;
  const Bytes png = Sample("cover.png");
  QuendraCoverArtData first = PictureRecord(png), second{};
  Quendra_AddCoverArt(tags, QUENDRA_TAG_OPUS_VORBIS, &first);
  Quendra_GetCoverArt(tags, QUENDRA_TAG_OPUS_VORBIS, 0, &first);
  Quendra_GetCoverArt(tags, QUENDRA_TAG_OPUS_VORBIS, 0, &second);
  EXPECT_NE(Copy(first.Data), Copy(second.Data));
  EXPECT_TRUE(Quendra_DeleteCoverArt(tags, QUENDRA_TAG_OPUS_VORBIS, 0));
  // Only the second copy is read from here on; the first went with the deletion.
  EXPECT_EQ(DataOf(second), png);
}

TEST(UnifiedPictures, AReplacedAPEv2PictureIsSavedAnew) {
  const TestFile file = TestFile::FromSample("song.wv");
  const Bytes jpeg = Sample("cover.jpg"), png = Sample("cover.png");
  QuendraCoverArtData record = PictureRecord(jpeg);
  {
    const Handle tags(file);
    Quendra_AddCoverArt(tags, QUENDRA_TAG_APEV2, &record);
    ASSERT_EQ(Quendra_SaveEx(tags, Text(file), QUENDRA_TAG_APEV2), QUENDRA_OK);
  }
  const Handle tags(file);
  record = PictureRecord(png);
  EXPECT_TRUE(Quendra_SetCoverArt(tags, QUENDRA_TAG_AUTOMATIC, 0, &record));
  ASSERT_EQ(Quendra_Save(tags, Text(file), QUENDRA_TAG_AUTOMATIC), QUENDRA_OK);
  // Extracts the item with wvunpack and compares it byte for byte, so the check does not rest on
  // the library's own reader.
  RunTool(file,
          "wvunpack -q -y -n -xx 'Cover Art (Back)=back' \"$f\" && cmp back '" + BuiltFile("samples/cover.png") + "'");
}

TEST(MP4Pictures, KeepTheirDataTypeWhenGivenTheirOwnBytes) {
  constexpr QuendraTagType type = QUENDRA_TAG_MP4;
  const Bytes gif = Hex("'GIF89a' 0100 0100 0000 3B"), png = Sample("cover.png");
  const Handle tags(TestFile::FromSample("song.m4a"));
  QuendraCoverArtData record = PictureRecord(gif);
  ASSERT_EQ(Quendra_AddCoverArt(tags, type, &record), 0);
  // The raw calls count items, so the new picture is the last item here but picture 0 in the cover
  // calls.
  const int32_t item = Quendra_TagCount(tags, type) - 1;
  const auto storedType = [&] {
    QuendraTagData raw;
    EXPECT_EQ(Quendra_GetTagData(tags, item, type, &raw), QUENDRA_TRUE);
    return raw.DataType;
  };
  // A GIF picture, and one of no stated type, as other writers store them.
  const std::pair<int32_t, ByteView> cases[] = {{12, gif}, {0, gif}, {14, png}};
  // Stores the data type by the raw call, then reads the picture and writes the same bytes back. A
  // GIF stored as 0 must stay 0 and not be given a type worked out from its bytes.
  for (const auto& [dataType, data] : cases) {
    const QuendraTagData raw{nullptr, data.data(), std::ssize(data), dataType};
    ASSERT_EQ(Quendra_SetTagData(tags, item, type, &raw), QUENDRA_TRUE);
    ASSERT_EQ(Quendra_GetCoverArt(tags, type, 0, &record), QUENDRA_TRUE);
    ASSERT_EQ(Quendra_SetCoverArt(tags, type, 0, &record), QUENDRA_TRUE);
    EXPECT_EQ(storedType(), dataType);
  }
  // New bytes take the type of their format.
  record = PictureRecord(gif);
  ASSERT_EQ(Quendra_SetCoverArt(tags, type, 0, &record), QUENDRA_TRUE);
  EXPECT_EQ(storedType(), 13);
}

}  // namespace
}  // namespace quendra
