/*
 * Checks the unified tag list, the TTags handle that fills and copies it, and the translation of
 * the codecs' result codes. The list tests mostly build their tags in memory, and several go on
 * step by step with one list, so an index holds just for the state that the lines before it left.
 * The handle tests load real songs, some of which are first given further tags to be merged. The
 * result tests run through tables and need no file.
 */
#include "model/defaults.h"
#include "model/model_support.h"

namespace quendra {
namespace {

TEST(UnifiedList, FindsTheFirstTagOfANameThroughEveryChange) {
  TTags tags;
  for (const auto* value : {u"Rock", u"rock", u"Pop"}) tags.Add(u"GENRE").Value = value;
  // Three genres take the indexes 0 to 2, so the new name is appended at 3.
  EXPECT_EQ(tags.SetTag(u"É", u"accent"), 3);
  // Case is ignored for ASCII letters alone, so the small accented letter is another name.
  EXPECT_EQ(tags.Exists(u"é"), -1);
  // "rock" is dropped as a repeat of "Rock", while the first spelling is kept.
  EXPECT_EQ(tags.GetMultipleList(u"genre"), (StringList{u"Rock", u"Pop"}));

  EXPECT_EQ(tags.SetTag(u"Genre", u"Jazz"), 0);
  // The list becomes rock, Pop, accent, and the lookup has to move on to the genre that is now
  // first.
  tags.Tag(0)->Remove();
  EXPECT_EQ(tags.GetTag(u"GENRE"), u"rock");
  // Assigning also renames the first tag, so the first genre left is Pop at index 1.
  tags.Tag(0)->Assign(*tags.Tag(u"É"));
  EXPECT_EQ(tags.Exists(u"GENRE"), 1);
  EXPECT_FALSE(tags.Remove(3) || tags.Delete(-1) || tags.Delete(u"none"));

  // The name comes from a tag that this very call removes, along with the other one of that name.
  EXPECT_EQ(tags.Clear(tags.Tag(0)->Name()), 2);
  tags.Add(u"EMPTY");
  tags.RemoveEmptyTags();
  EXPECT_EQ(Listed(tags), "GENRE=Pop");
}

TEST(UnifiedList, FindsTheFirstOfManyNames) {
  TTags tags;
  for (int number = 0; number < 1000; ++number) tags.Add(u"N" + ToDecimal(number));
  // A repeat at index 1000 under another case. The lookup must still answer 7, the earliest.
  tags.Add(u"n7");
  for (const int number : {0, 7, 999}) EXPECT_EQ(tags.Exists(u"n" + ToDecimal(number)), number);
  EXPECT_EQ(tags.Exists(u"N1000"), -1);
}

TEST(UnifiedTag, KeepsADescriptionThatIsItsName) {
  TTags tags;
  TTag& tag = tags.Add(u"MOOD");
  tag.SetDescription(u"MOOD");
  tag.SetLanguage(u"eng");
  EXPECT_EQ(tag.Description(), u"MOOD");
  tag.SetLanguage(u"");
  TTag& copy = tags.Add(u"OTHER");
  copy.Assign(tag);
  EXPECT_EQ(copy.Name(), u"MOOD");
  EXPECT_EQ(copy.Description(), u"MOOD");
  EXPECT_EQ(copy.Language(), u"");
  // Changes nothing but the case, which has to be kept, and must not reach the copy made before.
  tag.SetDescription(u"mood");
  EXPECT_EQ(tag.Description(), u"mood");
  EXPECT_EQ(copy.Description(), u"MOOD");
}

TEST(UnifiedList, HoldsAListAsAlternateLines) {
  TTags tags;
  TTag& tag = *tags.Tag(tags.SetList(u"TIPL", {u"Producer=Ann", u"Mixer=Bob"}));
  EXPECT_EQ(tag.Value, u"Producer\r\nAnn\r\nMixer\r\nBob\r\n");
  // A line without a partner is left out of the pairs.
  tag.Value += u"unpaired";
  EXPECT_EQ(tag.GetAsList(), (StringList{u"Producer=Ann", u"Mixer=Bob"}));
}

TEST(UnifiedList, TellsAPictureFileByItsContent) {
  // The name says JPEG and the bytes say PNG; the bytes decide the type, while the name still
  // becomes the description.
  const TestFile file("front.jpg", Sample("cover.png"));
  TTags tags;
  const TCoverArt& picture = *tags.AddCoverArt(u"Front", file.Name());
  EXPECT_EQ(picture.MIMEType, u"image/png");
  EXPECT_EQ(picture.PictureFormat, tpfPNG);
  EXPECT_EQ(picture.Description, u"front.jpg");
  EXPECT_EQ(tags.CoverArt(u"FRONT"), &picture);
  EXPECT_EQ(tags.AddCoverArt(u"Back", u"missing.jpg"), nullptr);
  // Two bytes are too few to tell a JPEG.
  EXPECT_EQ(PicturePointerType(Hex("FF D8")), tpfUnknown);
  EXPECT_EQ(PicturePointerType(Hex("'MM' 00 2A")), tpfTIFF);
  EXPECT_EQ(PictureTypeFromDescription(u"PUBLISHER/STUDIO LOGOTYPE"), 20U);
}

TEST(Handle, TakesTheDefaultsOnceAndCopiesWhatWasLoaded) {
  const TestFile song = TestFile::FromSample("song.flac");
  const auto source = Load(song);
  source->SetTag(u"TITLE", u"Not saved");
  // exchange sets the new default and returns the old one, which is put back as soon as the copy
  // is constructed. The copy keeps 1024, and the source, made earlier, keeps its 4096.
  const uint32_t padding = libraryDefaults.PaddingSize.exchange(1024);
  TTags copy;
  libraryDefaults.PaddingSize = padding;
  EXPECT_EQ(copy.MP4Tag.PaddingToWrite, 1024U);
  EXPECT_EQ(source->MP4Tag.PaddingToWrite, 4096U);

  EXPECT_TRUE(copy.Assign(*source));
  // The copy shows the title from the file, not the unsaved edit.
  EXPECT_EQ(Listed(copy), "TITLE=Old title; ARTIST=Old artist");
  EXPECT_GT(source->Size(), 8192);
}

TEST(Handle, MergesByPriority) {
  const TestFile song = TestFile::FromSample("song.mp3");
  Prepare(song, ttID3v1, [](TTags& tags) {
    tags.ID3v1Tag.Title = u"Short";
    tags.ID3v1Tag.Genre = u"Rock";
  });
  Prepare(song, ttAPEv2, [](TTags& tags) { tags.APEv2Tag.AddTextFrame(u"ALBUM", u"Album"); });
  const auto tags = Load(song);
  // By default the ID3v2 title wins over the ID3v1 one, and fields that a single format holds are
  // added from it.
  EXPECT_TRUE(Listed(*tags).starts_with("GENRE=Rock; ALBUM=Album; TITLE=Old title; ARTIST=Old artist"));

  // ID3v1 now comes first and wins. The unknown format 99 does no harm, and APEv2, left out, is
  // still loaded but not merged.
  tags->TagLoadPriority = {ttID3v1, ttID3v2, TTagType{99}};
  tags->LoadFromFile(tags->FileName);
  EXPECT_EQ(tags->GetTag(u"TITLE"), u"Short");
  EXPECT_EQ(tags->Exists(u"ALBUM"), -1);
  EXPECT_TRUE(tags->IsLoaded(ttAPEv2));

  // A null image is refused before the loaded state is touched, whereas the failed open below
  // empties the list.
  EXPECT_EQ(tags->LoadFromMemory(nullptr, 1), Result::NoInput);
  EXPECT_TRUE(tags->Loaded);
  EXPECT_EQ(tags->LoadFromFile(Widen(song.Folder())), Result::CannotOpen);
  EXPECT_EQ(tags->Count(), 0);
}

TEST(Result, IsTranslatedByTheCodecsOwnTable) {
  // The same number means different things by format, and a code without an entry, such as -1 or
  // MP4's 13, gives 0xFFFF.
  const std::tuple<TTagType, int, int> cases[] = {{ttID3v1, 1, 0xFFFF}, {ttID3v1, 3, 5},     {ttMP4, 7, 13},
                                                  {ttMP4, 12, 20},      {ttFlac, 9, 14},     {ttWAV, 11, 14},
                                                  {ttWMA, 2, 15},       {ttMP4, 13, 0xFFFF}, {ttAPEv2, -1, 0xFFFF}};
  for (const auto& [format, code, unified] : cases) EXPECT_EQ(TranslateResult(format, code), Result{unified});
}

template <typename Code>
constexpr int32_t CodeOf(Code code) {
  // Scoped enumerations do not convert to integers by themselves, and the table holds codes of
  // several such types.
  return static_cast<int32_t>(code);
}

TEST(Result, TranslatesEachCodecsCodesByTheirMeaning) {
  // In the last row even Ok becomes Unexpected, because of the format it is given with.
  const std::tuple<TTagType, int32_t, Result> cases[] = {
      {ttAPEv2, CodeOf(APEv2Result::NoItems), Result::NoFrames},
      {ttAPEv2, CodeOf(APEv2Result::BadFooter), Result::WrongFormat},
      {ttFlac, CodeOf(FlacResult::UnsupportedVersion), Result::UnsupportedVersion},
      {ttFlac, CodeOf(FlacResult::NotFlac), Result::WrongFormat},
      {ttID3v1, CodeOf(ID3v1Result::CannotOpen), Result::CannotOpen},
      {ttID3v1, CodeOf(ID3v1Result::NoTag), Result::Unexpected},
      {ttID3v2, CodeOf(ID3v2Result::ContainerTooLarge), Result::TooLarge},
      {ttID3v2, CodeOf(ID3v2Result::NotExclusive), Result::NoExclusiveAccess},
      {ttMP4, CodeOf(MP4Result::SaveFailed), Result::CannotOpen},
      {ttMP4, CodeOf(MP4Result::CannotShiftOffsets32), Result::MP4StcoFailed},
      {ttOpusVorbis, CodeOf(OggResult::Corrupt), Result::Corrupt},
      {ttOpusVorbis, CodeOf(OggResult::CannotOpenForWriting), Result::NoExclusiveAccess},
      {ttWAV, CodeOf(WAVResult::CannotCreateTemporary), Result::WriteFailed},
      {ttWAV, CodeOf(WAVResult::NotSupported), Result::WrongFormat},
      {ttWMA, CodeOf(WMAResult::FileNotFound), Result::NoInput},
      {ttWMA, CodeOf(WMAResult::ReadFailed), Result::WMACountFailed},
      {ttWMA, CodeOf(WMAResult::Unexpected), Result::Unexpected},
      {ttMP4Xtra, CodeOf(MP4Result::Ok), Result::Unexpected},
  };
  for (const auto& [format, code, unified] : cases)
    EXPECT_EQ(TranslateResult(format, code), unified) << format << " " << code;
}

}  // namespace
}  // namespace quendra
