// Which formats a save or a removal reaches, and what a failure does.
#include "id3/builders.h"
#include "model/model_support.h"
#include "model/removal.h"
#include "streams/file_stream.h"
#include "support/system.h"
#include "support/write_log.h"

namespace quendra {
namespace {

// Pins down which formats a save or removal touches and what is left after a failure. Most tests
// build a file from a sample or from bytes, load it, perhaps damage it or hold it open, and then
// check both the result code and the bytes on disk. Where a save is refused, the content must
// equal what it was before. FormatsIn loads the file again and lists the formats found in the
// order of kFormats, so expected lists must follow that order.
std::vector<TTagType> FormatsIn(const TestFile& file) {
  const auto tags = Load(file);
  std::vector<TTagType> formats;
  std::ranges::copy_if(kFormats, std::back_inserter(formats), [&](TTagType format) { return tags->IsLoaded(format); });
  return formats;
}

// Each Prepare loads the file afresh and saves one codec, so the second call keeps the tag that
// the first one wrote.
void AddTrailingTags(const TestFile& song) {
  Prepare(song, ttID3v1, [](TTags& tags) { tags.ID3v1Tag.Title = u"Old title"; });
  Prepare(song, ttAPEv2, [](TTags& tags) { tags.APEv2Tag.AddTextFrame(u"Title", u"Old title"); });
}

// The tag is removed in memory, which leaves the sample itself alone. The result also serves as
// the expected content once every tag has been removed.
Bytes PlainMP3() {
  TMemoryStream stream(Sample("song.mp3"));
  RemoveTagFromStream(stream, ttID3v2);
  return stream.Memory();
}

TEST(AutomaticSave, GoesByContentAndThenByExtension) {
  const struct {
    const char* name;
    // Without a value no file is written, so the save has to create it. That differs from an empty
    // file.
    std::optional<Bytes> content;
    std::vector<TTagType> formats;
  } cases[] = {{"wave.mp3", Sample("plain.wav"), {ttID3v2, ttWAV}},
               {"asf.mp3", Sample("song.wma"), {ttWMA}},
               {"cut.bin", Slice(PlainMP3(), 1000), {ttID3v2}},
               {"chance.bin", Bytes(50) + Hex("FFFB9000") + Bytes(900), {ttAPEv2}},
               {"mpeg.mka", Hex("1A45DFA3") + PlainMP3(), {ttAPEv2}},
               {"unknown.Aif", Bytes(50), {ttID3v2}},
               {"missing.txt", std::nullopt, {ttAPEv2}}};
  for (const auto& [name, content, formats] : cases) {
    const TestFile file(name);
    if (content) WriteWholeFile(file.Name(), *content);
    TTags tags;
    tags.SetTag(u"TITLE", u"Title");
    EXPECT_EQ(tags.SaveToFile(file.Name(), ttAutomatic), Result::Ok) << name;
    EXPECT_EQ(FormatsIn(file), formats) << name;
  }
}

TEST(AutomaticSave, AddsID3v2WhereThereIsOnlyID3v1) {
  const TestFile song("song.mp3", PlainMP3());
  Prepare(song, ttID3v1, [](TTags& tags) { tags.ID3v1Tag.Year = u"1999"; });
  const auto tags = Retitled(song);
  EXPECT_EQ(tags->ID3v1Tag.Title, u"New title");
  // The new ID3v2 tag takes over what ID3v1 held, here the year, and not just the field that was
  // edited.
  EXPECT_EQ(tags->ID3v2Tag.GetUnicodeText("TYER"), u"1999");
}

TEST(AutomaticSave, DropsTheLengthFrameOnlyForAnotherFile) {
  const TestFile song = TestFile::FromSample("song.mp3");
  const TestFile other = TestFile::FromSample("song.mp3");
  // TLEN is in milliseconds, so 9000 gives the play time of 9 seconds expected below.
  Prepare(song, ttID3v2, [](TTags& tags) { tags.ID3v2Tag.SetTLEN("TLEN", 9000); });
  EXPECT_EQ(Retitled(song)->SourceAudioAttributes.PlayTime(), 9);
  // The handle was loaded from one file and is saved to another, whose audio the stored length
  // need not fit. Retitled saved to the same file, and there the frame stayed.
  EXPECT_EQ(Load(song)->SaveToFile(other.Name(), ttAutomatic), Result::Ok);
  EXPECT_EQ(Load(other)->ID3v2Tag.FrameExists("TLEN"), -1);
}

TEST(AutomaticSave, ReportsAFailureAndTriesNoOtherFormat) {
  // The first 300 bytes still load without an error, so it is the save that has to notice the
  // damage.
  const Bytes damaged = Slice(Sample("faststart.m4a"), 0, 300);
  const TestFile video("video.m4v", damaged);
  const auto tags = Load(video);
  tags->SetTag(u"TITLE", u"Title");
  EXPECT_EQ(tags->SaveToFile(video.Name(), ttAutomatic), Result::Corrupt);
  EXPECT_EQ(RemoveTagFromFile(video.Name(), ttAutomatic), Result::CannotOpen);
  // No other format may step in after the failure, for instance by appending a tag of its own.
  EXPECT_EQ(video.Content(), damaged);

  TMemoryStream image(Sample("song.ogv"));
  EXPECT_EQ(tags->SaveToStream(image, true, ttAutomatic), Result::Unexpected);
  // Naming a format that does not fit the container gives a different result from an automatic
  // save that finds none.
  EXPECT_EQ(tags->SaveToStream(image, true, ttWMA), Result::WrongFormat);
  EXPECT_EQ(tags->SaveToFile(video.Name(), ttMP4Xtra), Result::Unexpected);
}

TEST(AutomaticSave, RefusesAnOggFileOfAnUnknownKind) {
  const TestFile song("speex.ogg");
  // Speex makes this a valid Ogg file that is neither Vorbis nor Opus.
  RunTool(song, "ffmpeg -v error -f lavfi -i sine=d=1:r=16000 -c:a libspeex \"$f\"");
  const Bytes before = song.Content();
  TTags tags;
  tags.SetTag(u"TITLE", u"Title");
  // Any failure will do here; what matters is that the bytes stay as they were.
  EXPECT_NE(tags.SaveToFile(song.Name(), ttAutomatic), Result::Ok);
  EXPECT_TRUE(song.Content() == before);
}

TEST(AutomaticSave, ChangesAllFormatsOrNone) {
  const TestFile song = TestFile::FromSample("song.mp3");
  // The file now has ID3v2, APEv2 and ID3v1 tags, so a save that stopped halfway would leave them
  // in disagreement.
  AddTrailingTags(song);
  const Bytes before = song.Content();
  const auto tags = Load(song);
  tags->SetTag(u"TITLE", std::u16string(5000, u'x'));
  {
    // The hold lasts as long as this object. The block ends it before the save that is expected to
    // succeed.
    const auto player = HoldOpen(song, Holder::Player);
    EXPECT_EQ(tags->SaveToFile(song.Name(), ttAutomatic), Result::NoExclusiveAccess);
    EXPECT_EQ(RemoveTagFromFile(song.Name(), ttAutomatic), Result::NoExclusiveAccess);
  }
  EXPECT_TRUE(song.Content() == before);

  EXPECT_EQ(tags->SaveToFile(song.Name(), ttAutomatic), Result::Ok);
  const auto saved = Load(song);
  EXPECT_EQ(saved->APEv2Tag.ReadFrameByNameAsText(u"TITLE").size(), 5000U);
  // An ID3v1 title has room for 30 characters, so the 5000 are cut there while APEv2 keeps them
  // all.
  EXPECT_EQ(saved->ID3v1Tag.Title.size(), 30U);
  EXPECT_EQ(RemoveTagFromFile(song.Name(), ttAutomatic), Result::Ok);
  // With all three tags gone, the bare audio must be left byte for byte.
  EXPECT_TRUE(song.Content() == PlainMP3());
}

TEST(AutomaticSave, LeavesNoNewFileAfterAFailure) {
  // A tag inside the audio's container has nothing to go into.
  for (const char* name : {"missing.wav", "missing.opus", "missing.m4a", "missing.flac", "missing.wma"}) {
    const TestFile missing(name);
    TTags tags;
    tags.SetTag(u"TITLE", u"Title");
    EXPECT_EQ(tags.SaveToFile(missing.Name(), ttAutomatic), Result::CannotOpen) << name;
    // A failed save must not leave an empty file behind. Compare missing.txt above, where an APEv2
    // tag can stand alone in a new file.
    EXPECT_FALSE(FileExists(missing.Name())) << name;
  }
}

TEST(AutomaticSave, TakesAwayATagThatHasBecomeEmpty) {
  const TestFile song("song.mp3", PlainMP3());
  Prepare(song, ttAPEv2, [](TTags& tags) { tags.APEv2Tag.AddTextFrame(u"Title", u"Old title"); });
  auto tags = Load(song);
  tags->Delete(u"TITLE");
  // The title was the only field, so no frames are left to write, and the result says so instead
  // of Ok.
  EXPECT_EQ(tags->SaveToFile(song.Name(), ttAutomatic), Result::NoFrames);

  AddTrailingTags(song);
  // Change expects Ok, so clearing the title in a file with two tags must not be reported as a
  // failure.
  Change(song, [](TTags& edited) { edited.Clear(u"TITLE"); });
  EXPECT_EQ(Listed(*Load(song)), "");
}

TEST(AutomaticSave, DoesNotReplaceTagsThatCouldNotBeRead) {
  const TestFile song = TestFile::FromSample("song.flac");
  TTags tags;
  // The temporary from HoldOpen lives until the end of the full expression, so the file is held
  // during the load and free again on the next line. The inner parentheses keep the macro from
  // splitting its arguments at the comma.
  EXPECT_EQ((HoldOpen(song, Holder::Exclusive), tags.LoadFromFile(song.Name())), Result::NoExclusiveAccess);
  EXPECT_EQ(tags.Count(), 0);
  // A player that reads the file keeps no load out.
  EXPECT_EQ((HoldOpen(song, Holder::Player), tags.LoadFromFile(song.Name())), Result::Ok);
  // This load fails after a good one. The handle must forget the earlier success, or the save
  // below would go ahead.
  EXPECT_EQ((HoldOpen(song, Holder::Exclusive), tags.LoadFromFile(song.Name())), Result::NoExclusiveAccess);
  tags.SetTag(u"TITLE", u"Title");
  EXPECT_EQ(tags.SaveToFile(song.Name(), ttAutomatic), Result::CannotOpen);
  EXPECT_EQ(Load(song)->GetTag(u"ARTIST"), u"Old artist");
}

TEST(AutomaticSave, DoesNotDropVorbisCommentsBehindDamage) {
  for (const char* name : {"song.flac", "song.oga", "song.ogg", "song.opus"}) {
    SCOPED_TRACE(name);
    // The length of the second field runs past its block or packet.
    Bytes content = Sample(name);
    std::string text(AsChars(content));
    // Upper case lets one search fit all samples, however they spell the field. Each character
    // maps to one character, so the offsets found here also hold in content.
    std::ranges::transform(text, text.begin(), [](char c) { return std::toupper(c); });
    const size_t artist = text.find("ARTIST=OLD ARTIST");
    ASSERT_NE(artist, std::string::npos);
    // A Vorbis comment has a four-byte little-endian length right before its text, so this is the
    // third byte of that length. The 17 bytes of the artist field turn into 0x7F0011, more than 8
    // million.
    content[artist - 2] = 0x7F;
    const TestFile song(name, content);
    const auto tags = Load(song);
    // Each sample fills one of the two tags and the other gives an empty string, so the sum is the
    // title for either codec.
    EXPECT_EQ(tags->FlacTag.ReadFrameByNameAsText(u"TITLE") + tags->OggVorbisAndOpusTag.ReadFrameByNameAsText(u"TITLE"),
              u"Old title");
    tags->SetTag(u"TITLE", u"New title");
    EXPECT_EQ(tags->SaveToFile(song.Name(), ttAutomatic), Result::Corrupt);
    EXPECT_TRUE(song.Content() == content);
    // Removal is still allowed, since it does not claim to keep the fields that could not be read.
    EXPECT_EQ(RemoveTagFromFile(song.Name(), ttAutomatic), Result::Ok);
  }
}

TEST(AutomaticSave, DoesNotReplaceFramesBehindADamagedOne) {
  // An exclamation mark cannot occur in a frame ID, so reading stops between the title and the
  // artist. A save would lose the artist without a word.
  const Bytes frames = Frame3("TIT2", Hex("00 'Old title'")) + Frame3("T!LB", Hex("00 'Album'")) +
                       Frame3("TPE1", Hex("00 'Old artist'"));
  // The same tag is tried at the front of an MP3 and inside a chunk of a WAV file.
  const TestFile songs[] = {{"song.mp3", Tag(3, 0, frames) + PlainMP3()},
                            {"song.wav", Wave(RiffChunk("data", Noise(100)) + RiffChunk("id3 ", Tag(3, 0, frames)))}};
  for (const TestFile& song : songs) {
    const Bytes before = song.Content();
    const auto tags = Load(song);
    EXPECT_EQ(tags->GetTag(u"TITLE"), u"Old title");
    tags->SetTag(u"TITLE", u"New title");
    EXPECT_EQ(tags->SaveToFile(song.Name(), ttAutomatic), Result::Corrupt);
    EXPECT_TRUE(song.Content() == before);
    EXPECT_EQ(RemoveTagFromFile(song.Name(), ttID3v2), Result::Ok);
  }
}

TEST(AutomaticSave, DoesNotReplaceAnAPEv2TagThatIsDamagedInItsMiddle) {
  const TestFile song = TestFile::FromSample("song.wv");
  Prepare(song, ttAPEv2, [](TTags& tags) {
    tags.APEv2Tag.AddTextFrame(u"Broken", u"x");
    tags.APEv2Tag.AddTextFrame(u"Notes", u"Behind the damage");
  });
  // The value of BROKEN runs past the footer.
  Bytes content = song.Content();
  const auto key = std::ranges::search(content, Ascii("BROKEN"));
  // An APEv2 item starts with four bytes of value size and four of flags, followed by its key.
  // Counting back from the key, this fills the size and leaves the flags.
  std::ranges::fill(key.begin() - 8, key.begin() - 4, 0x7F);
  WriteWholeFile(song.Name(), content);

  const auto tags = Load(song);
  EXPECT_EQ(tags->GetTag(u"ARTIST"), u"Old artist");
  // NOTES lies behind the damage and was not read, which is why the saves below must be refused.
  EXPECT_EQ(tags->GetTag(u"NOTES"), u"");
  tags->SetTag(u"TITLE", u"Title");
  EXPECT_EQ(tags->SaveToFile(song.Name(), ttAutomatic), Result::Corrupt);
  EXPECT_EQ(tags->SaveCodec(ttAPEv2, {song.Name()}), Result::Corrupt);
  EXPECT_EQ(song.Content(), content);
  EXPECT_EQ(RemoveTagFromFile(song.Name(), ttAPEv2), Result::Ok);
  // The outside tool first verifies the audio and then lists the tags; no lines means that the
  // damaged tag has gone completely.
  EXPECT_EQ(RunTool(song, "wvunpack -q -v \"$f\" && wvtag -q -l \"$f\" | wc -l"), "0");
}

TEST(AutomaticSave, DoesNotReplaceWMAAttributesThatCouldNotBeRead) {
  // A header that is cut short is damage, not a failed read.
  const TestFile song("song.wma", Slice(Sample("song.wma"), 0, 100));
  const auto tags = std::make_unique<TTags>();
  EXPECT_EQ(tags->LoadFromFile(song.Name()), Result::Ok);
  // The file on disk is whole again, but the handle still knows just the cut header. Its save must
  // go by what it read, or the artist would be lost.
  WriteWholeFile(song.Name(), Sample("song.wma"));
  tags->SetTag(u"TITLE", u"Title");
  EXPECT_EQ(tags->SaveToFile(song.Name(), ttAutomatic), Result::Corrupt);
  EXPECT_EQ(Load(song)->GetTag(u"ARTIST"), u"Old artist");
}

TEST(AutomaticSave, TakesNoPartOfAContainerForAnID3v1Tag) {
  // 3 and 125 bytes make 128, the size of an ID3v1 tag, and it begins with the same three letters.
  const Bytes lookalike = Ascii("TAG") + Noise(125);
  const Bytes containers[] = {Sample("song.wav"),
                              Sample("song.rf64"),
                              Aiff(AiffChunk("SSND", Bytes(200))),
                              Sample("faststart.m4a"),
                              Dsf(),
                              Dff(DffChunk("DSD ", Bytes(200)))};
  for (const Bytes& container : containers) {
    // The lookalike overwrites the last 128 bytes, so it lies at the end of the file but still
    // inside the container.
    const TestFile song("song", Patched(container, container.size() - lookalike.size(), lookalike));
    EXPECT_FALSE(Retitled(song)->ID3v1Tag.Loaded);
    EXPECT_EQ(RemoveTagFromFile(song.Name(), ttAutomatic), Result::Ok);
    EXPECT_NE(AsChars(song.Content()).find(AsChars(lookalike)), std::string_view::npos);
    // The same bytes behind the end of the container do count as a tag.
    EXPECT_TRUE(Load(TestFile("tagged", container + lookalike))->ID3v1Tag.Loaded);
  }
}

TEST(AutomaticSave, CanKeepTheFilesDate) {
  const TestFile song = TestFile::FromSample("song.mp3");
  RunTool(song, "touch -d 2001-02-03 \"$f\"");
  Change(song, [](TTags& tags) { tags.PreserveFileDate = true; });
  EXPECT_EQ(RunTool(song, "date -r \"$f\" +%F"), "2001-02-03");
}

TEST(AutomaticSave, WritesOnlyTheBytesThatChange) {
  // The text is UTF-16 with a byte order mark and a terminator. Titles that differ in their last
  // letter have frames of equal size, so nothing behind them has to move.
  const auto title = [](char last) {
    return Frame3("TIT2", Hex("01 FFFE 'T'00 'i'00 't'00 'l'00 'e'00 ' '00") + Bytes{uint8_t(last), 0, 0, 0});
  };
  const Bytes picture = Frame3("APIC", Hex("00 'image/jpeg' 00 03 00 FFD8") + Noise(145'000));
  const Bytes tag = Tag(3, 0, title('A') + picture + Bytes(1000));
  WriteLog file(tag + PlainMP3());
  TTags tags;
  ASSERT_EQ(tags.LoadFromStream(file, true), Result::Ok);
  tags.SetTag(u"TITLE", u"Title B");
  ASSERT_EQ(tags.SaveToStream(file, false, ttAutomatic), Result::Ok);
  EXPECT_TRUE(file.Memory() == Tag(3, 0, title('B') + picture + Bytes(1000)) + PlainMP3());
  ASSERT_EQ(file.writes.size(), 1);
  // The picture alone has 145,000 bytes, so a single write of at most 512 shows that the tag was
  // not written anew.
  EXPECT_LE(file.writes[0].second, 512);
}

TEST(SaveOfOneFormat, PutsNoID3v2TagInFrontOfMP4) {
  const TestFile song = TestFile::FromSample("song.m4a");
  // The sample must stay as it is: a tag in front would move the MP4 data away from the start of
  // the file.
  EXPECT_EQ(Load(song)->SaveToFile(song.Name(), ttID3v2), Result::WrongFormat);
  EXPECT_TRUE(song.Content() == Sample("song.m4a"));
}

TEST(Removal, LeavesOtherFilesAlone) {
  // These have little but their name or first bytes in common with a tagged file. In bare.flac the
  // block header announces 0x22, or 34, bytes, which is what follows. The real WMA data under the
  // name asf.bin must also keep its content.
  const std::pair<const char*, Bytes> cases[] = {{"video.avi", Hex("'RIFF' 04000000 'AVI '")},
                                                 {"fake.wma", Ascii("not ASF")},
                                                 {"asf.bin", Sample("song.wma")},
                                                 {"bare.flac", Hex("'fLaC' 80 000022") + Bytes(34)}};
  for (const auto& [name, content] : cases) {
    const TestFile file(name, content);
    EXPECT_EQ(RemoveTagFromFile(file.Name(), ttAutomatic), Result::Ok) << name;
    // Unlike the automatic removal, a removal of one named format reports that it found nothing,
    // and the code differs between ID3v1 and APEv2.
    EXPECT_EQ(RemoveTagFromFile(file.Name(), ttID3v1), Result::Unexpected);
    EXPECT_EQ(RemoveTagFromFile(file.Name(), ttAPEv2), Result::NoTag);
    EXPECT_TRUE(file.Content() == content) << name;
  }
  TMemoryStream empty;
  EXPECT_EQ(RemoveTagFromStream(empty, ttWMA), Result::NoInput);
  EXPECT_EQ(RemoveTagFromFile(u"missing.mp3", ttAutomatic), Result::NoInput);
}

}  // namespace
}  // namespace quendra
