// What a load shows of each format's fields, what a save keeps of them, and what a deletion reaches.
#include "model/bridges/numbering.h"
#include "model/model_support.h"

namespace quendra {
namespace {

using Text = std::u16string_view;

void AddFreeform(TMP4Tag& codec, Text name, Text value, Text mean = u"com.apple.iTunes") {
  codec.AddAtom("----").SetAsCommonText(name, mean, value);
}

void AddComment(TID3v2Tag& codec, Text language, Text description, Text text) {
  codec.SetUnicodeContent(codec.AddFrame("COMM"), text, StringToLanguageID(language), description);
}

// A field as one format stores it, and the unified tags whose names begin with `name` that it gives.
struct Field {
  const char* sample;
  TTagType format;
  Edit store;
  Text name;
  std::string shown;
};

// clang-format off
const Field kFields[] = {
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetUnicodeText("TRCK", u"3/12"); }, u"TRACK", "TRACKNUMBER=3"},
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetUnicodeText("TPOS", u"1/2"); }, u"TOTAL", "TOTALDISCS=2"},
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetUnicodeText("TRCK", u"3/ 12"); }, u"TOTAL", "TOTALTRACKS= 12"},
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetUnicodeTextMultiple("TCON", {u"(17)", u"Shanty"}); },
     u"GENRE", "GENRE=Rock; GENRE=Shanty"},
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetUnicodeTXXXByDescriptionMultiple(u"Notes", {u"a\n\na", u"b"}); },
     u"NOTES", "Notes=a\n\na; Notes=b"},
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetUnicodeTXXXByDescription(u"ALBUM", u"Own"); }, u"ALBUM", "ALBUM=Own"},
    {"song.mp3", ttID3v2, [](TTags& t) {
       AddComment(t.ID3v2Tag, u"eng", u"", u"a");
       AddComment(t.ID3v2Tag, u"deu", u"", u"b");
       AddComment(t.ID3v2Tag, u"eng", u"more", u"c");
       AddComment(t.ID3v2Tag, {u"\0\0\0", 3}, u"", u"d");
     }, u"COMMENT", "COMMENT=a; COMMENT=b; COMMENT=c; COMMENT=d"},
    {"song.mp3", ttID3v2, [](TTags& t) {
       for (const auto* url : {u"http://a", u"http://A"}) t.ID3v2Tag.SetURL(t.ID3v2Tag.AddFrame("WOAR"), url);
     }, u"ARTISTURL", "ARTISTURL=http://a; ARTISTURL=http://A"},
    {"song.mp3", ttID3v2, [](TTags& t) {
       for (const auto* url : {u"a", u"b"}) t.ID3v2Tag.SetUnicodeUserDefinedURLLink(t.ID3v2Tag.AddFrame("WXXX"), url, u"");
     }, u"URL", "URL=a; URL=b"},
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetUnicodeListFrame("TIPL", {u"mix=Ann", u"sax=Bob"}); },
     u"TIPL", "TIPL=mix=Ann\r\nsax=Bob\r\n"},
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetPlayCount("PCNT", 4'000'000'000); }, u"PLAY", "PLAYCOUNT=4000000000"},
    {"song.mp3", ttID3v2, [](TTags& t) { t.ID3v2Tag.SetPopularimeterByEmail(u"me", 196, 0); }, u"RATING", "RATING=196"},

    {"song.wv", ttAPEv2, [](TTags& t) { t.APEv2Tag.AddTextFrame(u"Track", u"5/9"); }, u"TRACK", "TRACKNUMBER=5"},
    {"song.wv", ttAPEv2, [](TTags& t) { t.APEv2Tag.AddTextFrame(u"Track", u"5/9"); }, u"TOTAL", "TOTALTRACKS=9"},
    {"song.wv", ttAPEv2, [](TTags& t) { t.APEv2Tag.AddTextFrame(u"ALBUM", u"BINARY SUNSET"); }, u"ALBUM", "ALBUM=BINARY SUNSET"},
    {"song.wv", ttAPEv2, [](TTags& t) { t.APEv2Tag.AddFrame(u"ARTISTS").SetValues({u"Ann", u"Bob"}); },
     u"ARTISTS", "ARTISTS=Ann; ARTISTS=Bob"},
    {"song.flac", ttFlac, [](TTags& t) {
       for (const auto* field : {u"TOTALTRACKS=9", u"TRACKNUMBER=5/9", u"TOTALLY=kept"})
         t.FlacTag.AddTextTag(SplitAt(field, u'=')->first, SplitAt(field, u'=')->second);
     }, u"TOTAL", "TOTALTRACKS=9; TOTALLY=kept"},
    {"song.opus", ttOpusVorbis, [](TTags& t) { t.OggVorbisAndOpusTag.SetListFrameText(u"TMCL", {u"sax=Bob"}); },
     u"TMCL", "TMCL=sax=Bob\r\n"},

    {"song.m4a", ttMP4, [](TTags& t) { t.MP4Tag.SetGenre(u"Rock"); }, u"GENRE", "GENRE=Rock"},
    {"song.m4a", ttMP4, [](TTags& t) { t.MP4Tag.SetTrack(3, 12); }, u"TRACK", "TRACKNUMBER=3"},
    {"song.m4a", ttMP4, [](TTags& t) { t.MP4Tag.SetDisc(1, 2); }, u"TOTAL", "TOTALDISCS=2"},
    {"song.m4a", ttMP4, [](TTags& t) { t.MP4Tag.SetInteger8("stik", 2); }, u"MEDIA", "MEDIA=Audiobook"},
    {"song.m4a", ttMP4, [](TTags& t) { t.MP4Tag.SetPurchaseCountry(u"Japan"); }, u"PURCH", "PURCHASECOUNTRY=Japan"},
    {"song.m4a", ttMP4, [](TTags& t) { t.MP4Tag.SetText("TPUB", u"Label"); }, u"PUB", "PUBLISHER=Label"},
    {"song.m4a", ttMP4, [](TTags& t) { t.MP4Tag.SetText("SErg", u"4"); }, u"RATING", "RATING=4"},
    {"song.m4a", ttMP4, [](TTags& t) { t.MP4Tag.SetIntegerXtra(u"WM/SharedUserRating", 50); }, u"SHARED", "SharedUserRating=128"},
    {"song.m4a", ttMP4, [](TTags& t) { AddFreeform(t.MP4Tag, u"MOOD2", u"Calm", u"org.other"); }, u"MOOD", "MOOD2=Calm"},
    {"song.m4a", ttMP4, [](TTags& t) { AddFreeform(t.MP4Tag, u"BPM", u"120.5"); }, u"BPM", "BPM=120.5"},
    {"song.m4a", ttMP4, [](TTags& t) { for (const auto* name : {u"Ann", u"Bob"}) AddFreeform(t.MP4Tag, u"ARTISTS", name); },
     u"ARTISTS", "ARTISTS=Ann; ARTISTS=Bob"},

    {"song.wav", ttWAV, [](TTags& t) { t.WAVTag.AddTextFrame(u"ITRK", u"3/12"); }, u"TOTAL", "TOTALTRACKS=12"},
    {"song.wav", ttWAV, [](TTags& t) { t.WAVTag.AddTextFrame(u"IART", u"Guest"); }, u"ARTIST", "ARTIST=Old artist; ARTIST=Guest"},
    {"song.wav", ttWAV, [](TTags& t) { t.WAVTag.CART.SetPostTimer(2, {u"MRK", 1000}); }, u"CART PostTimer2", "CART PostTimer2=MRK 1000"},

    {"song.wma", ttWMA, [](TTags& t) { t.WMATag.SetAsInteger(u"WM/Track", 2, WMT_TYPE_DWORD); }, u"TRACK", "TRACKNUMBER=3"},
    {"song.wma", ttWMA, [](TTags& t) { t.WMATag.SetTextFrameText(u"WM/PartOfSet", u"1/2"); }, u"TOTAL", "TOTALDISCS=2"},
    {"song.wma", ttWMA, [](TTags& t) { t.WMATag.SetListFrameText(u"WM/TIPL", {u"mix=Ann"}); }, u"TIPL", "TIPL=mix=Ann\r\n"},
};
// clang-format on

TEST(Bridges, KeepWhatTheCallerLeftAlone) {
  for (const auto& [sample, format, store, name, shown] : kFields) {
    SCOPED_TRACE(sample + (' ' + shown));
    const TestFile song = TestFile::FromSample(sample);
    Prepare(song, format, store);
    EXPECT_EQ(Listed(*Load(song), name), shown);
    EXPECT_EQ(Listed(*Retitled(song), name), shown);
  }
}

TEST(Bridges, BringNoDeletedTagBack) {
  for (const Field& field : kFields) {
    for (const bool savedBefore : {false, true}) {
      SCOPED_TRACE(field.sample + (' ' + field.shown));
      const TestFile song = TestFile::FromSample(field.sample);
      Prepare(song, field.format, field.store);
      if (savedBefore) Retitled(song);
      const std::u16string name = Widen(field.shown.substr(0, field.shown.find('=')));
      Change(song, [&](TTags& tags) { EXPECT_GT(tags.Clear(name), 0); });
      // The fields of a broadcast record are always listed; a cleared timer shows as " 0".
      EXPECT_EQ(Listed(*Load(song), name + u'='), name.starts_with(u"CART") ? Narrow(name) + "= 0" : "");
    }
  }
}

TEST(Bridges, WriteEachFormatsOwnNames) {
  for (const char* sample : {"song.mp3", "song.m4a", "song.wma", "song.flac"}) {
    SCOPED_TRACE(sample);
    const TestFile song = TestFile::FromSample(sample);
    Change(song, [](TTags& tags) {
      tags.SetTag(u"tracknumber", u"3");
      tags.SetTag(u"TOTALTRACKS", u"12");
      tags.SetTag(u"ALBUMARTIST", u"Various");
      tags.SetTag(u"COMPOSER", u"Bach");
    });
    EXPECT_EQ(ProbeTag(song, "track"), sample == std::string("song.flac") ? "3" : "3/12");
    EXPECT_EQ(ProbeTag(song, "album_artist"), "Various");
    EXPECT_EQ(ProbeTag(song, "composer"), "Bach");
  }
}

TEST(Bridges, DoNotPileUpValuesThatStandBesideOthers) {
  const TestFile song = TestFile::FromSample("song.mp3");
  Prepare(song, ttID3v2, [](TTags& tags) {
    tags.ID3v2Tag.SetPlayCount("PCNT", 7);
    tags.ID3v2Tag.SetPopularimeterByEmail(u"me", 196, 5);
    tags.ID3v2Tag.SetUnicodeText("TRCK", u"3/12");
  });
  Prepare(song, ttAPEv2, [](TTags& tags) { tags.APEv2Tag.AddTextFrame(u"PLAYCOUNT", u"7"); });
  const auto tags = Retitled(song);
  EXPECT_EQ(tags->APEv2Tag.FrameTypeCount(u"PLAYCOUNT"), 1);
  EXPECT_EQ(tags->ID3v2Tag.FindTXXXByDescription(u"RATING").Value, u"196");
  EXPECT_EQ(tags->ID3v2Tag.FindTXXXByDescription(u"TOTALTRACKS").Value, u"12");
  EXPECT_EQ(tags->ID3v2Tag.GetPopularimeter("POPM")->PlayCounter, 5U);
}

TEST(Bridges, LeaveEachCodecObjectItsOwnTotals) {
  const TestFile song = TestFile::FromSample("song.mp3");
  Prepare(song, ttID3v2, [](TTags& tags) { tags.ID3v2Tag.SetUnicodeText("TRCK", u"3/12"); });
  Prepare(song, ttAPEv2, [](TTags& tags) {
    tags.APEv2Tag.AddTextFrame(u"TRACK", u"3");
    tags.APEv2Tag.AddTextFrame(u"TOTALTRACKS", u"12");
  });
  const auto tags = Load(song);
  EXPECT_EQ(Listed(*tags, u"TOTALTRACKS"), "TOTALTRACKS=12");
  EXPECT_EQ(tags->APEv2Tag.ReadFrameByNameAsText(u"TOTALTRACKS"), u"12");
  tags->APEv2Tag.SetTextFrameText(u"TITLE", u"Own title");
  EXPECT_EQ(tags->SaveCodec(ttAPEv2, {song.Name()}), Result::Ok);
  TAPEv2Tag saved;
  ASSERT_EQ(saved.LoadFromFile(song.Name()), APEv2Result::Ok);
  EXPECT_EQ(saved.ReadFrameByNameAsText(u"TOTALTRACKS"), u"12");
  EXPECT_EQ(saved.ReadFrameByNameAsText(u"TRACK"), u"3");
}

TEST(Bridges, LeaveAValueThatDiffersFromTheDeletedOne) {
  const TestFile song = TestFile::FromSample("song.wv");
  const auto tags = Load(song);
  tags->SetTag(u"ARTIST", u"Another");
  tags->Delete(u"ARTIST");
  EXPECT_EQ(tags->APEv2Tag.ReadFrameByNameAsText(u"Artist"), u"Old artist");
}

std::string ItemNames(const TTags& tags) {
  StringList names;
  for (const TAPEv2Frame& frame : tags.APEv2Tag.Frames) names.push_back(frame.Name);
  return Narrow(Join(names, u"; "));
}

TEST(APEv2Bridge, WritesEachKeyOnceAndKeepsEveryPicture) {
  const TestFile song = TestFile::FromSample("song.wv");
  const Bytes tiff = Hex("'II*' 00 'TIFF'");
  Change(song, [&](TTags& tags) {
    tags.Add(u"ARTIST").Value = u"Ann";
    tags.Add(u"Artist").Value = u"Bob";
    tags.Add(u"TRACKNUMBER").Value = u"3";
    tags.AddCoverArt(u"a", Sample("cover.jpg"), u"image/jpeg").CoverType = 3;
    tags.AddCoverArt(u"b", tiff, u"image/tiff").CoverType = 4;
    tags.AddCoverArt(u"c", Sample("cover.png"), u"image/png").CoverType = 3;
    tags.AddCoverArt(u"d", Sample("cover.bmp"), u"image/bmp").CoverType = 17;
  });
  EXPECT_EQ(RunTool(song, "wvunpack -q -v \"$f\" && wvtag -q -l \"$f\" | grep -c -i -e '^artist:' -e '^cover art'"),
            "5");
  // ffprobe shows the first of several values.
  EXPECT_EQ(ProbeTag(song, "artist"), "Old artist");

  const auto tags = Load(song);
  EXPECT_EQ(ItemNames(*tags),
            "ARTIST; TITLE; TRACKNUMBER; COVER ART (FRONT); COVER ART (BACK); "
            "COVER ART (FRONT) 2; COVER ART (A BRIGHT COLOURED FISH)");
  EXPECT_EQ(tags->APEv2Tag.FindFrame(u"ARTIST")->Stream,
            Ascii("Old artist") + Bytes(1) + Ascii("Ann") + Bytes(1) + Ascii("Bob"));
  EXPECT_EQ(Listed(*tags, u"ARTIST"), "ARTIST=Old artist; ARTIST=Ann; ARTIST=Bob");
  ASSERT_EQ(tags->CoverArtCount(), 4);
  const TCoverArt& back = tags->CoverArts[1];
  EXPECT_EQ(back.Stream, tiff);
  EXPECT_EQ(back.CoverType, 4);
  EXPECT_EQ(back.MIMEType, u"image/tiff");
  EXPECT_EQ(back.Description, u"No description");
  EXPECT_EQ(tags->CoverArts[2].CoverType, 3);
  EXPECT_EQ(tags->CoverArts[3].Stream, Sample("cover.bmp"));

  Retitled(song);
  Change(song, [](TTags& edited) {
    edited.DeleteCoverArt(0);
    EXPECT_TRUE(edited.Delete(edited.Exists(u"ARTIST")));
  });
  EXPECT_EQ(ItemNames(*Load(song)),
            "ARTIST; TITLE; TRACKNUMBER; COVER ART (BACK); COVER ART (FRONT); COVER ART (A BRIGHT COLOURED FISH)");
  EXPECT_EQ(Listed(*Load(song), u"ARTIST"), "ARTIST=Ann; ARTIST=Bob");
}

TEST(ID3v2Bridge, LeavesAnEncryptedFrameAsItIs) {
  const TestFile song = TestFile::FromSample("song.mp3");
  Prepare(song, ttID3v2, [](TTags& tags) {
    TID3v2Frame& frame = tags.ID3v2Tag.Frames[tags.ID3v2Tag.AddFrame("TALB")];
    frame.Stream = Noise(20);
    frame.Encrypted = true;
  });
  EXPECT_EQ(Retitled(song)->ID3v2Tag.GetBytes("TALB"), Noise(20));
}

TEST(ID3v2Bridge, KeepsTheBytesOfACounterThatShowsTheSameCount) {
  for (const char* body : {"0102", "00 00 00 00 00 01 02", "01 00 00 00 00 00 00 00 00"}) {
    const TestFile song = TestFile::FromSample("song.mp3");
    Prepare(song, ttID3v2,
            [&](TTags& tags) { tags.ID3v2Tag.Frames[tags.ID3v2Tag.AddFrame("PCNT")].SetBody(Hex(body)); });
    EXPECT_EQ(Retitled(song)->ID3v2Tag.GetBytes("PCNT"), Hex(body)) << body;
  }
}

TEST(OggBridge, KeepsTextThatIsNotUTF8) {
  const TestFile song = TestFile::FromSample("song.ogg");
  Prepare(song, ttOpusVorbis, [](TTags& tags) { tags.OggVorbisAndOpusTag.SetTagItem(Hex("'ALBUM=Caf' E9")); });
  EXPECT_EQ(Retitled(song)->OggVorbisAndOpusTag.FindFrame(u"ALBUM")->Stream, Hex("'Caf' E9"));
}

// Fields that a save would write as other bytes keep theirs while nobody changes them: a name in another case, a value
// that FLAC shows with a blank for its tab, a field without '='. A field that is changed is written anew.
TEST(VorbisBridges, KeepTheStoredBytesOfAFieldThatNobodyChanged) {
  const std::string_view kept[] = {"Composer=Band", std::string_view("COMMENT=a\tb"), "NOVALUE", "album=Caf\xC3\xA9",
                                   "TRACKNUMBER=5/9"};
  const auto stores = [&](const Bytes& content, std::string_view field) {
    const Bytes stored = ByteWriter().U32LE(field.size()).Put(AsBytes(field)).Finish();
    return std::ranges::search(content, stored).begin() != content.end();
  };
  for (const auto& [sample, format] :
       {std::pair{"song.flac", ttFlac}, {"song.ogg", ttOpusVorbis}, {"song.opus", ttOpusVorbis}}) {
    SCOPED_TRACE(sample);
    const TestFile song = TestFile::FromSample(sample);
    Prepare(song, format, [&](TTags& tags) {
      for (const std::string_view field : kept) {
        const VorbisField parts = VorbisField::Split(AsBytes(field));
        const std::u16string name = UpperCase(FromUTF8(parts.name));
        if (format == ttFlac) {
          TVorbisComment& comment = tags.FlacTag.AddTag(name);
          comment.Adopt(parts, TVorbisComment::PrintableValue(parts.value));
          if (parts.named) comment.Format = vcfText;
        } else {
          tags.OggVorbisAndOpusTag.SetTagItem(AsBytes(field));
        }
      }
    });
    for (const std::string_view field : kept) EXPECT_TRUE(stores(song.Content(), field)) << field;
    const auto retitled = Retitled(song);
    EXPECT_EQ(Listed(*retitled, u"COMPOSER"), "COMPOSER=Band");
    EXPECT_EQ(Listed(*retitled, u"COMMENT"), format == ttFlac ? "COMMENT=a b" : "COMMENT=a\tb");
    for (const std::string_view field : kept) EXPECT_TRUE(stores(song.Content(), field)) << field;
    EXPECT_EQ(MutagenTag(song, "Composer"), "Band");
    EXPECT_EQ(Listed(*retitled, u"T"), "TITLE=New title; TRACKNUMBER=5; TOTALTRACKS=9");

    Change(song, [](TTags& tags) { tags.SetTag(u"COMPOSER", u"Other band"); });
    EXPECT_TRUE(stores(song.Content(), "COMPOSER=Other band"));
    EXPECT_FALSE(stores(song.Content(), "Composer=Band"));
    EXPECT_TRUE(stores(song.Content(), "NOVALUE"));
    EXPECT_TRUE(stores(song.Content(), "TRACKNUMBER=5/9"));
    Change(song, [](TTags& tags) { tags.SetTag(u"TOTALTRACKS", u"10"); });
    EXPECT_FALSE(stores(song.Content(), "TRACKNUMBER=5/9"));
    EXPECT_EQ(Listed(*Load(song), u"T"), "TITLE=New title; TRACKNUMBER=5; TOTALTRACKS=10");
  }
}

TEST(MP4Bridge, KeepsBytesAndTypesAndWritesNumbersAsNumbers) {
  const TestFile song = TestFile::FromSample("song.m4a");
  Prepare(song, ttMP4, [](TTags& tags) {
    AddFreeform(tags.MP4Tag, u"Encoding Params", u"");
    TMP4AtomData& value = tags.MP4Tag.Atoms[tags.MP4Tag.Count() - 1].Datas[0];
    value.DataType = kMP4ImplicitType;
    value.Data = Noise(40);
    tags.MP4Tag.SetBool("cpil", true);
    tags.MP4Tag.FindAtom("cpil")->Datas[0].DataType = kMP4IntegerType;
  });
  Change(song, [](TTags& tags) {
    tags.SetTag(u"BPM", u"128");
    tags.SetTag(u"year", u"1999");
    tags.SetTag(u"TRACK", u"3/12");
  });
  const auto tags = Retitled(song);
  EXPECT_EQ(tags->MP4Tag.FindAtom("----")->Datas[0].Data, Noise(40));
  EXPECT_EQ(tags->MP4Tag.FindAtom("cpil")->Datas[0].DataType, kMP4IntegerType);
  EXPECT_EQ(tags->MP4Tag.FindAtom("tmpo")->Datas[0].Data, Hex("0080"));
  EXPECT_EQ(ProbeTag(song, "date"), "1999");
  EXPECT_EQ(ProbeTag(song, "track"), "3/12");
}

TEST(MP4Bridge, RefusesANumberThatItsFieldCannotHold) {
  const TestFile song = TestFile::FromSample("song.m4a");
  const Bytes before = song.Content();
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"TRACKNUMBER", u"70000"},           {u"track", u"3/65536"}, {u"DISCNUMBER", u"-1"},
      {u"TOTALTRACKS", u"65536"},           {u"BPM", u"70000"},     {u"EPISODENUMBER", u"4294967296"},
      {u"DISC", u"99999999999999999999999"}};
  for (const auto& [name, value] : cases) {
    const auto tags = Load(song);
    tags->SetTag(name, value);
    EXPECT_THROW(tags->SaveToFile(song.Name(), ttAutomatic), EStreamError) << Narrow(name);
    EXPECT_THROW(tags->SaveToFile(song.Name(), ttMP4), EStreamError) << Narrow(name);
    EXPECT_EQ(tags->MP4Tag.GetTrack(), 0);
    EXPECT_EQ(song.Content(), before);
  }
  // The widest number that fits, which ffmpeg shows as a signed one.
  Change(song, [](TTags& tags) { tags.SetTag(u"TRACKNUMBER", u"65535/65535"); });
  EXPECT_EQ(ProbeTag(song, "track"), "-1/-1");
  EXPECT_EQ(Listed(*Load(song), u"TOTALTRACKS"), "TOTALTRACKS=65535");
}

TEST(MP4Bridge, CopiesAListOfAnotherMeanOnce) {
  const TestFile song = TestFile::FromSample("song.m4a");
  Prepare(song, ttMP4, [](TTags& tags) { AddFreeform(tags.MP4Tag, u"TIPL", u"mix", u"org.other"); });
  const auto tags = Retitled(song);
  EXPECT_EQ(tags->MP4Tag.Atoms.CountIf([](const TMP4Atom& atom) { return atom.name.GetAsText() == u"TIPL"; }), 2);
  EXPECT_EQ(tags->MP4Tag.GetCommon(u"TIPL", u"com.apple.iTunes"), u"mix\r\n\r\n");
}

TEST(WMABridge, KeepsNumbersNumbersAndTheTotalOfTheTrack) {
  const TestFile song = TestFile::FromSample("song.wma");
  Prepare(song, ttWMA, [](TTags& tags) {
    tags.WMATag.SetAsInteger(u"WM/SharedUserRating", 50, WMT_TYPE_DWORD);
    tags.WMATag.SetAsInteger(u"WM/Track", 2, WMT_TYPE_DWORD);
    tags.WMATag.SetTextFrameText(u"WM/TrackNumber", u"3/12");
  });
  Change(song, [](TTags& tags) { tags.SetTag(u"RATING", u"99"); });
  const auto tags = Retitled(song);
  EXPECT_EQ(tags->WMATag.ReadAsInteger(u"WM/SharedUserRating"), 99);
  EXPECT_EQ(tags->WMATag.ReadAsInteger(u"WM/Track"), 2);
  EXPECT_EQ(tags->WMATag.ReadFrameByNameAsText(u"WM/TrackNumber"), u"3/12");
}

TEST(WMABridge, GivesEachValueOfAValueThatHoldsSeveralAnAttribute) {
  const TestFile song = TestFile::FromSample("song.wma");
  Change(song, [](TTags& tags) { tags.SetTag(u"ARTIST", std::u16string(u"A\0B\0", 4)); });
  const auto tags = Retitled(song);
  EXPECT_EQ(Listed(*tags, u"ARTIST"), "ARTIST=A; ARTIST=B");
  EXPECT_EQ(tags->WMATag.FrameTypeCount(u"Author"), 2);
}

TEST(WMABridge, ReadsTheTrackCountedFromOneWhenItStandsAlone) {
  const struct {
    const char16_t* fromZero;
    const char16_t* fromOne;
    const char* shown;
  } cases[] = {{nullptr, u"4/9", "TRACKNUMBER=4; TOTALTRACKS=9"},
               {nullptr, u"5", "TRACKNUMBER=5"},
               {u"2", u"5/9", "TRACKNUMBER=3"}};
  for (const auto& [fromZero, fromOne, shown] : cases) {
    const TestFile song = TestFile::FromSample("song.wma");
    Prepare(song, ttWMA, [&](TTags& tags) {
      tags.WMATag.Frames.DeleteIf([](const TWMATagFrame& frame) { return frame.Name.starts_with(u"WM/Track"); });
      if (fromZero != nullptr) tags.WMATag.SetTextFrameText(u"WM/Track", fromZero);
      tags.WMATag.SetTextFrameText(u"WM/TrackNumber", fromOne);
    });
    const auto tags = Load(song);
    EXPECT_EQ(Listed(*tags, u"TRACKNUMBER") + (tags->Exists(u"TOTALTRACKS") < 0 ? "" : "; " + Listed(*tags, u"TOTAL")),
              shown);
  }
}

TEST(WMABridge, LeavesTrackAttributesThatDisagreeUntilTheTrackChanges) {
  const TestFile song = TestFile::FromSample("song.wma");
  Prepare(song, ttWMA, [](TTags& tags) {
    tags.WMATag.SetTextFrameText(u"WM/Track", u"7");
    tags.WMATag.SetTextFrameText(u"WM/TrackNumber", u"07/12");
  });
  EXPECT_EQ(Retitled(song)->WMATag.ReadFrameByNameAsText(u"WM/TrackNumber"), u"07/12");
  Change(song, [](TTags& tags) { tags.SetTag(u"TRACKNUMBER", u"3"); });
  EXPECT_EQ(ProbeTag(song, "track"), "3/12");
}

TEST(WAVBridge, KeepsBroadcastRecordsThatAlsoStandInAnID3v2Chunk) {
  const TestFile song = TestFile::FromSample("song.wav");
  Prepare(song, ttID3v2, [](TTags& tags) { tags.ID3v2Tag.SetUnicodeText("TALB", u"Album"); });
  Prepare(song, ttWAV, [](TTags& tags) {
    tags.WAVTag.BEXT.SetCodingHistory(u"A=PCM\r\n");
    tags.WAVTag.BEXT.SetTimeReference(5'000'000'000);
    tags.WAVTag.CART.SetPostTimer(0, {u"MRK ", 1});
  });
  const auto before = Load(song);
  const auto after = Retitled(song);
  EXPECT_EQ(after->WAVTag.BEXT.CodingHistoryBytes, before->WAVTag.BEXT.CodingHistoryBytes);
  EXPECT_EQ(after->WAVTag.BEXT.RecordBytes(), before->WAVTag.BEXT.RecordBytes());
  EXPECT_EQ(after->WAVTag.CART.RecordBytes(), before->WAVTag.CART.RecordBytes());
  EXPECT_EQ(ProbeTag(song, "time_reference"), "5000000000");
}

TEST(WAVBridge, JoinsValuesAndReachesTheOtherIDsOfAName) {
  const TestFile song = TestFile::FromSample("song.wav");
  Prepare(song, ttWAV, [](TTags& tags) { tags.WAVTag.AddTextFrame(u"IALB", u"Album"); });
  Change(song, [](TTags& tags) { tags.Add(u"ARTIST").Value = u"Guest"; });
  EXPECT_EQ(ProbeTag(song, "artist"), "Old artist, Guest");
  EXPECT_EQ(ProbeTag(song, "album"), "Album");
  Change(song, [](TTags& tags) { tags.Clear(u"ALBUM"); });
  EXPECT_EQ(Load(song)->Exists(u"ALBUM"), -1);
}

TEST(WAVBridge, EditsTheItemsThatTheLoadShows) {
  const struct {
    const char* what;
    std::vector<std::pair<std::u16string_view, std::u16string_view>> items;
    std::u16string_view name;
    const char* probed;
  } cases[] = {{"ITRK and itrk", {{u"ITRK", u"3/12"}, {u"itrk", u"3"}}, u"TRACKNUMBER", "track"},
               {"itrk first", {{u"itrk", u"3"}, {u"ITRK", u"3/12"}}, u"TRACKNUMBER", "track"},
               {"itrk alone", {{u"itrk", u"3"}}, u"TRACKNUMBER", "track"},
               {"IALB", {{u"IALB", u"Album"}}, u"ALBUM", "album"},
               {"IALB and IPRD", {{u"IALB", u"Album"}, {u"IPRD", u"Product"}}, u"ALBUM", "album"}};
  for (const auto& [what, items, name, probed] : cases) {
    SCOPED_TRACE(what);
    const TestFile song = TestFile::FromSample("song.wav");
    Prepare(song, ttWAV, [&](TTags& tags) {
      for (const auto& [id, text] : items) tags.WAVTag.AddTextFrame(id, text);
    });
    Change(song, [](TTags&) {});
    const Bytes untouched = song.Content();
    Change(song, [](TTags&) {});
    EXPECT_TRUE(song.Content() == untouched) << "A save without edits has changed the items.";
    for (const std::u16string_view value : {u"4", u"5"}) {
      Change(song, [&](TTags& tags) { tags.SetTag(name, value); });
      EXPECT_EQ(Load(song)->GetTag(name), value);
      if (items.size() == 1) {
        EXPECT_EQ(Narrow(NumberPart(Widen(ProbeTag(song, probed)))), Narrow(value));
      }
    }
  }
}

}  // namespace
}  // namespace quendra
