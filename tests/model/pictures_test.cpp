// Pictures on their way through the unified list.
#include "model/bridges/bridges.h"
#include "model/model_support.h"

namespace quendra {
namespace {

// Checks that pictures survive the way from a codec's own fields to the unified list and back.
// Change edits through the list, Prepare writes one codec's fields directly, and a fresh load then
// shows what reached the file. Many tests save twice, since a picture written twice or lost shows
// up in the second round. PicturesIn reduces the list to its bytes in list order, so a comparison
// with it covers content and order, but neither names nor MIME types.
std::vector<Bytes> PicturesIn(const TTags& tags) {
  std::vector<Bytes> pictures;
  for (const TCoverArt& picture : tags.CoverArts) pictures.push_back(picture.Stream);
  return pictures;
}

TEST(Pictures, StayInTheFileWhenTheyAreNotParsed) {
  const std::vector<Bytes> covers = {Sample("cover.jpg"), Sample("cover.png")};
  for (const char* sample : {"song.mp3", "song.flac", "song.ogg", "song.m4a", "song.wv", "song.wma"}) {
    SCOPED_TRACE(sample);
    const TestFile song = TestFile::FromSample(sample);
    Change(song, [&](TTags& tags) { tags.AddCoverArt(u"Front", covers[0], u"image/jpeg"); });

    // This handle never lists the front cover that is already in the file. A save that took the
    // empty list for the whole truth would drop it.
    TTags tags;
    tags.ParseCoverArts = false;
    tags.LoadFromFile(song.Name());
    EXPECT_EQ(tags.CoverArtCount(), 0);
    // What counts is how the file was loaded.
    tags.ParseCoverArts = true;
    // The list now holds just the back cover, yet the file must end up with both, the unlisted one
    // first.
    tags.AddCoverArt(u"Back", covers[1], u"image/png");
    // The same handle saves again without a load in between, so the new picture must not be added
    // a second time.
    for (int round = 0; round < 2; ++round) EXPECT_EQ(tags.SaveToFile(song.Name(), ttAutomatic), Result::Ok);
    EXPECT_TRUE(PicturesIn(*Load(song)) == covers);
  }
}

TEST(Pictures, StayInAFormatThatThePriorityLeavesOut) {
  for (const char* sample : {"song.flac", "song.m4a"}) {
    const TestFile song = TestFile::FromSample(sample);
    Change(song, [&](TTags& tags) { tags.AddCoverArt(u"Front", Sample("cover.jpg"), u"image/jpeg"); });
    TTags tags;
    // The picture sits in the FLAC or MP4 fields, which this priority does not name, so the save
    // must keep a picture that the list was not filled from.
    tags.TagLoadPriority = {ttID3v2};
    tags.LoadFromFile(song.Name());
    for (int round = 0; round < 2; ++round) EXPECT_EQ(tags.SaveToFile(song.Name(), ttAutomatic), Result::Ok);
    EXPECT_EQ(Load(song)->CoverArtCount(), 1) << sample;
  }
}

TEST(Pictures, StayWhenOnlyTheCodecPassesThemOver) {
  for (const char* sample : {"song.mp3", "song.m4a"}) {
    const TestFile song = TestFile::FromSample(sample);
    Change(song, [&](TTags& tags) { tags.AddCoverArt(u"Front", Sample("cover.jpg"), u"image/jpeg"); });
    // The saves go into this image, which leaves the file as the reference for the comparison at
    // the end.
    TMemoryStream image(song.Content());
    TTags tags;
    // The handle's own ParseCoverArts stays as it was; just the two codecs are told to pass
    // pictures over.
    tags.ID3v2Tag.ParseCoverArts = tags.MP4Tag.ParseCoverArts = false;
    tags.LoadFromStream(image, true);
    for (int round = 0; round < 2; ++round) EXPECT_EQ(tags.SaveToStream(image, true, ttAutomatic), Result::Ok);
    // Comparing whole contents is stricter than counting pictures: two saves without an edit must
    // give the same bytes.
    EXPECT_TRUE(image.Memory() == song.Content()) << sample;
  }
}

TEST(Pictures, ThatDoNotDecodeAreCarriedThroughUntilDeleted) {
  const TestFile song = TestFile::FromSample("song.ogg");
  RunTool(song, "vorbiscomment -a -t COVERART=/9j/4AAQ \"$f\"");
  EXPECT_EQ(Retitled(song)->CoverArtCount(), 1);
  // One matching line means that the field has kept its text and that no PICTURE field was written
  // beside it.
  EXPECT_EQ(RunTool(song, "vorbiscomment \"$f\" | grep -e COVER -e PICTURE"), "COVERART=/9j/4AAQ");
  // The undecoded entry has its place in the list, so deleting it there must also take the field
  // out of the file.
  Change(song, [](TTags& tags) { tags.DeleteCoverArt(0); });
  EXPECT_EQ(Load(song)->CoverArtCount(), 0);
}

TEST(Pictures, OfUnknownFormatsDoNotPileUp) {
  // One picture has BM in its middle rather than at its start, and the last one has no bytes at
  // all.
  for (const Bytes& picture : {Hex("'II*' 00 'TIFF'"), Hex("'RIFF' 00 'WEBP with BM inside'"), Bytes()}) {
    const TestFile song = TestFile::FromSample("song.mp3");
    // With an APEv2 tag beside ID3v2, the picture goes into two formats, and each could pile up
    // copies.
    Prepare(song, ttAPEv2, [](TTags& tags) { tags.APEv2Tag.AddTextFrame(u"Album", u"Album"); });
    Change(song, [&](TTags& tags) {
      tags.AddCoverArt(u"Front", picture, u"image/other");
      // This save and the one at the end of Change use the same handle. With the two rounds of
      // Retitled the picture goes through four saves before it is counted.
      EXPECT_EQ(tags.SaveToFile(song.Name(), ttAutomatic), Result::Ok);
    });
    const auto tags = Retitled(song);
    EXPECT_EQ(tags->ID3v2Tag.CoverArtCount(), 1);
    EXPECT_EQ(tags->APEv2Tag.CoverArtCount(), 1);
    Change(song, [](TTags& edited) { edited.DeleteCoverArt(0); });
    EXPECT_EQ(Load(song)->CoverArtCount(), 0);
  }
}

TEST(Pictures, KeepTheirAPEv2ItemsAlsoBesideID3v2) {
  const Bytes data = Hex("'no picture' 00 'but BM inside'");
  for (const char* sample : {"song.wv", "song.mp3"}) {
    SCOPED_TRACE(sample);
    const TestFile song = TestFile::FromSample(sample);
    Prepare(song, ttAPEv2, [&](TTags& tags) {
      tags.APEv2Tag.AddBinaryFrame(u"Data", data);
      tags.APEv2Tag.AddCoverArtFrame(u"Cover Art (Back)", Sample("cover.png"), u"back.png");
    });
    const auto tags = Retitled(song);
    EXPECT_EQ(tags->APEv2Tag.FindFrame(u"Data")->Stream, data);
    // The item's stream is the file name, a zero byte and then the image, so the name must come
    // back too.
    EXPECT_EQ(tags->APEv2Tag.FindFrame(u"Cover Art (Back)")->Stream, Hex("'back.png' 00") + Sample("cover.png"));
    // The codec counts the item named Data as a picture as well, not just the one with a cover
    // name.
    EXPECT_EQ(tags->APEv2Tag.CoverArtCount(), 2);
    // The expected count depends on whether the sample has an ID3v2 tag at all.
    EXPECT_EQ(tags->ID3v2Tag.CoverArtCount(), tags->ID3v2Tag.Loaded ? 1 : 0);
  }
}

TEST(Pictures, ThatTheListDoesNotShowStayInTheirFormatUntilTheListChanges) {
  const TestFile song = TestFile::FromSample("song.mp3");
  Prepare(song, ttID3v2, [](TTags& tags) {
    tags.ID3v2Tag.DeleteAllCoverArts();
    tags.ID3v2Tag.SetUnicodeCoverPictureFromStream(tags.ID3v2Tag.AddFrame("APIC"), u"Front", Sample("cover.jpg"),
                                                   u"image/jpeg", 3);
  });
  Prepare(song, ttAPEv2,
          [](TTags& tags) { tags.APEv2Tag.AddCoverArtFrame(u"Cover Art (Back)", Sample("cover.png"), u"back.png"); });
  auto tags = Retitled(song);
  // The file holds two different pictures, one in each format, but the list shows one of them.
  ASSERT_EQ(tags->CoverArtCount(), 1);
  // The bytes are copied from the list, so the test need not assume which format supplied the
  // picture.
  const Bytes shown = tags->CoverArts[0].Stream;
  EXPECT_EQ(tags->ID3v2Tag.CoverArtCount(), 1);
  EXPECT_EQ(tags->APEv2Tag.FindFrame(u"Cover Art (Back)")->Stream, Hex("'back.png' 00") + Sample("cover.png"));
  EXPECT_EQ(ProbePicture(song), Sample("cover.jpg"));

  // A changed list goes into every format.
  Change(song, [](TTags& edited) { edited.CoverArts[0].Description = u"Changed"; });
  // Changing a description is enough to make the list count as changed. The shown picture then
  // replaces what each format had, and the APEv2 back cover goes.
  tags = Load(song);
  EXPECT_EQ(tags->ID3v2Tag.CoverArtCount(), 1);
  EXPECT_EQ(tags->APEv2Tag.CoverArtCount(), 1);
  EXPECT_TRUE(PicturesIn(*tags) == std::vector<Bytes>{shown});
  EXPECT_EQ(ProbePicture(song), shown);
}

TEST(Pictures, KeepTheirMP4TypesUntilTheyChange) {
  const TestFile song = TestFile::FromSample("song.m4a");
  // The stored types are 0 for a JPEG and 12 for GIF bytes. A save that worked out types afresh
  // would not keep the 0.
  const std::pair<Bytes, uint32_t> stored[] = {{Sample("cover.jpg"), 0}, {Ascii("GIF89a") + Noise(20), 12}};
  Prepare(song, ttMP4, [&](TTags& tags) {
    for (const auto& [bytes, type] : stored) {
      TMP4AtomData& value = tags.MP4Tag.FindOrAddAtom("covr").AddData();
      value.Data = bytes;
      value.DataType = type;
    }
  });
  const auto typesOf = [](const TTags& tags) {
    std::vector<uint32_t> types;
    for (const TMP4AtomData& value : tags.MP4Tag.FindAtom("covr")->Datas) types.push_back(value.DataType);
    return types;
  };
  EXPECT_EQ(typesOf(*Retitled(song)), (std::vector<uint32_t>{0, 12}));
  // Both ways of saving, by the named format and by the automatic choice, must leave the types
  // alone when just the title changes.
  for (const TTagType type : {ttMP4, ttAutomatic}) {
    const auto tags = Load(song);
    tags->SetTag(u"TITLE", u"Other title");
    ASSERT_EQ(tags->SaveToFile(song.Name(), type), Result::Ok);
    EXPECT_EQ(typesOf(*Load(song)), (std::vector<uint32_t>{0, 12}));
  }

  // A new picture gets the type of its bytes.
  Change(song, [](TTags& tags) {
    tags.CoverArts[0].Stream = Sample("cover.png");
    // AddCoverArt gives a reference to the new entry, so its bytes can be set after it is added.
    tags.AddCoverArt(u"").Stream = Sample("cover.bmp");
  });
  const auto tags = Load(song);
  // The replaced first picture is now a PNG and goes from 0 to 14, the untouched second one keeps
  // 12, and the added BMP gets 27.
  EXPECT_EQ(typesOf(*tags), (std::vector<uint32_t>{14, 12, 27}));

  EXPECT_TRUE(LoadMP4CoverArts(*tags, tags->MP4Tag));
  EXPECT_FALSE(LoadFlacCoverArts(*tags, tags->FlacTag));
  // Loading appends to the list and does not clear it: three pictures from the file and three more
  // from this call make six.
  ASSERT_EQ(tags->CoverArtCount(), 6);
  // The numbering starts again with each call, so the fourth entry of the list is number 1.
  EXPECT_EQ(tags->CoverArts[3].Name, u"Cover art 1");
  EXPECT_EQ(tags->CoverArts[3].MIMEType, u"image/png");
}

}  // namespace
}  // namespace quendra
