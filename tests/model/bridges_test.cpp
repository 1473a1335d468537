// What a load shows of each format's fields, what a save keeps of them, and what a deletion reaches.
#include "ape/apev2_tag.h"
#include "id3/builders.h"
#include "id3/frame_transforms.h"
#include "model/bridges/numbering.h"
#include "model/model_support.h"
#include "mp4/atom_builders.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/guid.h"
#include "wma/wma_attribute.h"

namespace quendra {
namespace {

using Text = std::u16string_view;

// Appends a new atom on every call, so that calling it twice with one name gives two atoms, as the
// ARTISTS case needs.
void AddFreeform(TMP4Tag& codec, Text name, Text value, Text mean = u"com.apple.iTunes") {
  codec.AddAtom("----").SetAsCommonText(name, mean, value);
}

// Adds a frame without looking for an existing one, so comments with the same language and
// description can stand side by side.
void AddComment(TID3v2Tag& codec, Text language, Text description, Text text) {
  codec.SetUnicodeContent(codec.AddFrame("COMM"), text, StringToLanguageID(language), description);
}

// A field as one format stores it, and the unified tags whose names begin with `name` that it gives.
struct Field {
  const char* sample;
  TTagType format;
  // Edits the codec object of the format directly, past the unified tags, to store the field in a
  // form that another program may have used.
  Edit store;
  // A prefix, so a case can also prove that no unwanted neighbour appears: "TOTAL" would show both
  // a doubled total and a field such as "TOTALLY".
  Text name;
  // The expected listing, with several tags separated by "; ".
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
       // The four comments differ in language or description, or have three zero bytes for a
       // language, and all must show. That language needs an explicit length, because the literal
       // would otherwise end at its first zero.
       AddComment(t.ID3v2Tag, u"eng", u"", u"a");
       AddComment(t.ID3v2Tag, u"deu", u"", u"b");
       AddComment(t.ID3v2Tag, u"eng", u"more", u"c");
       AddComment(t.ID3v2Tag, {u"\0\0\0", 3}, u"", u"d");
     }, u"COMMENT", "COMMENT=a; COMMENT=b; COMMENT=c; COMMENT=d"},
    {"song.mp3", ttID3v2, [](TTags& t) {
       // The two addresses differ only in case and are still two values.
       for (const auto* url : {u"http://a", u"http://A"}) t.ID3v2Tag.SetURL(t.ID3v2Tag.AddFrame("WOAR"), url);
     }, u"ARTISTURL", "ARTISTURL=http://a; ARTISTURL=http://A"},
    {"song.mp3", ttID3v2, [](TTags& t) {
       // Both links have an empty description, so neither may replace the other.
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
       // The total is stored twice, in a field of its own and behind the slash, but must show
       // once. "TOTALLY" only shares the beginning of the name and must be left alone.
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
    // Stores the field through the codec alone, so the file holds exactly the form that the case
    // describes.
    Prepare(song, format, store);
    // The listing shows converted values where formats count differently: the zero-based
    // "WM/Track" 2 shows as 3, the genre "(17)" as Rock, and the shared rating 50 of an MP4 file
    // as 128.
    EXPECT_EQ(Listed(*Load(song), name), shown);
    // The retitle loads the file, changes nothing but the title, saves and loads again. The other
    // fields must show as before, neither lost nor doubled.
    EXPECT_EQ(Listed(*Retitled(song), name), shown);
  }
}

TEST(Bridges, BringNoDeletedTagBack) {
  for (const Field& field : kFields) {
    // A save may write a field in a second place, such as a TXXX frame beside a TRCK frame. The
    // deletion must then reach both, or the value would come back at the next load.
    for (const bool savedBefore : {false, true}) {
      SCOPED_TRACE(field.sample + (' ' + field.shown));
      const TestFile song = TestFile::FromSample(field.sample);
      Prepare(song, field.format, field.store);
      if (savedBefore) Retitled(song);
      // Cuts the name from the first listed tag: "TRACKNUMBER=3" gives "TRACKNUMBER".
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
      // In lower case on purpose: the name must be recognised in any case and still be written as
      // the format's own field.
      tags.SetTag(u"tracknumber", u"3");
      tags.SetTag(u"TOTALTRACKS", u"12");
      tags.SetTag(u"ALBUMARTIST", u"Various");
      tags.SetTag(u"COMPOSER", u"Bach");
    });
    // A FLAC file keeps number and total in separate fields, so ffprobe shows the number alone;
    // the other three formats join them into one value.
    EXPECT_EQ(ProbeTag(song, "track"), sample == std::string("song.flac") ? "3" : "3/12");
    EXPECT_EQ(ProbeTag(song, "album_artist"), "Various");
    EXPECT_EQ(ProbeTag(song, "composer"), "Bach");
  }
}

TEST(Bridges, DoNotPileUpValuesThatStandBesideOthers) {
  const TestFile song = TestFile::FromSample("song.mp3");
  // The file gets an ID3v2 tag with a counter, a rating and a track with its total, and below it
  // an APEv2 tag that repeats the counter. Each is a value for which a save might add one more
  // copy.
  Prepare(song, ttID3v2, [](TTags& tags) {
    tags.ID3v2Tag.SetPlayCount("PCNT", 7);
    tags.ID3v2Tag.SetPopularimeterByEmail(u"me", 196, 5);
    tags.ID3v2Tag.SetUnicodeText("TRCK", u"3/12");
  });
  Prepare(song, ttAPEv2, [](TTags& tags) { tags.APEv2Tag.AddTextFrame(u"PLAYCOUNT", u"7"); });
  const auto tags = Retitled(song);
  EXPECT_EQ(tags->APEv2Tag.FrameTypeCount(u"PLAYCOUNT"), 1);
  // The save adds the rating and the total as TXXX frames beside the POPM and TRCK frames that
  // they came from.
  EXPECT_EQ(tags->ID3v2Tag.FindTXXXByDescription(u"RATING").Value, u"196");
  EXPECT_EQ(tags->ID3v2Tag.FindTXXXByDescription(u"TOTALTRACKS").Value, u"12");
  // The rating frame also holds a play counter, which the unified rating does not show and a save
  // must not reset.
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
  // Both tags hold the total, and the unified list shows it once.
  EXPECT_EQ(Listed(*tags, u"TOTALTRACKS"), "TOTALTRACKS=12");
  // Merging happens in the unified list only; the codec object still has every item that its tag
  // holds.
  EXPECT_EQ(tags->APEv2Tag.ReadFrameByNameAsText(u"TOTALTRACKS"), u"12");
  tags->APEv2Tag.SetTextFrameText(u"TITLE", u"Own title");
  // Saves the one codec object as it stands, without carrying the unified tags over, so its own
  // title and both track items must arrive in the file.
  EXPECT_EQ(tags->SaveCodec(ttAPEv2, {song.Name()}), Result::Ok);
  // Read back with the codec class alone, so that no merging can hide a missing item.
  TAPEv2Tag saved;
  ASSERT_EQ(saved.LoadFromFile(song.Name()), APEv2Result::Ok);
  EXPECT_EQ(saved.ReadFrameByNameAsText(u"TOTALTRACKS"), u"12");
  EXPECT_EQ(saved.ReadFrameByNameAsText(u"TRACK"), u"3");
}

TEST(Bridges, LeaveAValueThatDiffersFromTheDeletedOne) {
  const TestFile song = TestFile::FromSample("song.wv");
  const auto tags = Load(song);
  // The value is changed in memory and then deleted, without a save in between. The codec object
  // still holds "Old artist", which is not the value that was deleted, so the item stays.
  tags->SetTag(u"ARTIST", u"Another");
  tags->Delete(u"ARTIST");
  EXPECT_EQ(tags->APEv2Tag.ReadFrameByNameAsText(u"Artist"), u"Old artist");
}

// Lists the keys in stored order and in their stored case, both of which the test below compares.
std::string ItemNames(const TTags& tags) {
  StringList names;
  for (const TAPEv2Frame& frame : tags.APEv2Tag.Frames) names.push_back(frame.Name);
  return Narrow(Join(names, u"; "));
}

TEST(APEv2Bridge, WritesEachKeyOnceAndKeepsEveryPicture) {
  const TestFile song = TestFile::FromSample("song.wv");
  // Begins with the signature of a little-endian TIFF file, so the type can be told from the bytes
  // alone.
  const Bytes tiff = Hex("'II*' 00 'TIFF'");
  Change(song, [&](TTags& tags) {
    tags.Add(u"ARTIST").Value = u"Ann";
    // The name differs from the one above in case only. Keys of an APEv2 tag must not repeat in
    // another case, so the sample's artist, "Ann" and "Bob" must end up in one item.
    tags.Add(u"Artist").Value = u"Bob";
    tags.Add(u"TRACKNUMBER").Value = u"3";
    tags.AddCoverArt(u"a", Sample("cover.jpg"), u"image/jpeg").CoverType = 3;
    tags.AddCoverArt(u"b", tiff, u"image/tiff").CoverType = 4;
    // A second front cover: its key would collide with that of the first, which is why a number is
    // added to it below.
    tags.AddCoverArt(u"c", Sample("cover.png"), u"image/png").CoverType = 3;
    tags.AddCoverArt(u"d", Sample("cover.bmp"), u"image/bmp").CoverType = 17;
  });
  // The WavPack tools check the audio and list the tag. Five lines must match: one for the artist
  // and four for the covers, since a repeated key would have hidden one of them.
  EXPECT_EQ(RunTool(song, "wvunpack -q -v \"$f\" && wvtag -q -l \"$f\" | grep -c -i -e '^artist:' -e '^cover art'"),
            "5");
  // ffprobe shows the first of several values.
  EXPECT_EQ(ProbeTag(song, "artist"), "Old artist");

  // The title that nobody changed keeps its key as it was.
  const auto tags = Load(song);
  EXPECT_EQ(ItemNames(*tags),
            "ARTIST; Title; TRACKNUMBER; COVER ART (FRONT); COVER ART (BACK); "
            "COVER ART (FRONT) 2; COVER ART (A BRIGHT COLOURED FISH)");
  // Several values share one item, with a zero byte between them and none behind the last.
  EXPECT_EQ(tags->APEv2Tag.FindFrame(u"ARTIST")->Stream,
            Ascii("Old artist") + Bytes(1) + Ascii("Ann") + Bytes(1) + Ascii("Bob"));
  EXPECT_EQ(Listed(*tags, u"ARTIST"), "ARTIST=Old artist; ARTIST=Ann; ARTIST=Bob");
  ASSERT_EQ(tags->CoverArtCount(), 4);
  // The sample for the back cover is the TIFF image; its type and kind must survive the way
  // through the key and the bytes.
  const TCoverArt& back = tags->CoverArts[1];
  EXPECT_EQ(back.Stream, tiff);
  EXPECT_EQ(back.CoverType, 4);
  EXPECT_EQ(back.MIMEType, u"image/tiff");
  EXPECT_EQ(back.Description, u"No description");
  EXPECT_EQ(tags->CoverArts[2].CoverType, 3);
  EXPECT_EQ(tags->CoverArts[3].Stream, Sample("cover.bmp"));

  // This changes the title, so its item is written anew and the key "Title" turns into "TITLE" in
  // the list below.
  Retitled(song);
  Change(song, [](TTags& edited) {
    // Without the first front cover the second no longer collides with anything and loses its
    // number at the next save.
    edited.DeleteCoverArt(0);
    // Exists gives the index of the first ARTIST tag, so only "Old artist" goes and the other two
    // values stay in the item.
    EXPECT_TRUE(edited.Delete(edited.Exists(u"ARTIST")));
  });
  EXPECT_EQ(ItemNames(*Load(song)),
            "ARTIST; TITLE; TRACKNUMBER; COVER ART (BACK); COVER ART (FRONT); COVER ART (A BRIGHT COLOURED FISH)");
  EXPECT_EQ(Listed(*Load(song), u"ARTIST"), "ARTIST=Ann; ARTIST=Bob");
}

// An MP3 file whose only tag is the ID3v1 record, with track 5 and, where asked, a Lyrics3 block before it.
Bytes ID3v1Song(std::string_view title, std::string_view lyrics3 = "") {
  // The audio is made once and shared by later calls, since the lambda runs only when the static
  // is initialised.
  static const Bytes audio = [] {
    const TestFile plain("plain.mp3");
    RunTool(plain, "ffmpeg -v error -f lavfi -i sine=d=0.5 -id3v2_version 0 -write_id3v1 0 \"$f\"");
    return plain.Content();
  }();
  // The record has 128 bytes: 3 for "TAG", 122 for the title and the zeros behind it, and 3 at the
  // end. Those are the zero that marks a track, the track 5 and the genre 255 for none. A title of
  // more than 30 bytes would run into the artist's field.
  return audio + Ascii(lyrics3) + Ascii("TAG") + Ascii(title) + Bytes(122 - title.size()) + Bytes{0, 5, 255};
}

TEST(ID3v1Bridge, StoresAValueAsAskedOrRefusesIt) {
  // The track and the genre are one byte each, so 256 and 300 are refused. A genre is matched in
  // any case, by number or by a known variant spelling, and unknown text becomes "Other". A
  // comment has 30 bytes, but the track takes the last two, so 28 remain.
  const struct {
    Text name, value;
    // What ffprobe shows under the name in lower case; empty for a refused value.
    std::string stored;
    // The unified tags of that name at the next load.
    std::string reloaded;
  } cases[] = {
      {u"TRACKNUMBER", u"7", "7", "TRACKNUMBER=7"},
      {u"TRACKNUMBER", u"3/12", "3", "TRACKNUMBER=3"},
      {u"TRACKNUMBER", u" 3 / 12", "3", "TRACKNUMBER=3"},
      {u"TRACKNUMBER", u"256", "", ""},
      {u"GENRE", u"Rock", "Rock", "GENRE=Rock"},
      {u"GENRE", u"rock", "Rock", "GENRE=Rock"},
      {u"GENRE", u"psychadelic", "Psychedelic", "GENRE=Psychedelic"},
      {u"GENRE", u"44", "Space", "GENRE=Space"},
      {u"GENRE", u"Sea shanty", "Other", "GENRE=Other"},
      {u"GENRE", u"300", "", ""},
      {u"GENRE", u"256", "", ""},
      {u"GENRE", u"-1", "", ""},
      // The track that the caller left alone stays, and the comment gives way to it.
      {u"COMMENT", u"28 bytes of comment, exactly", "28 bytes of comment, exactly",
       "COMMENT=28 bytes of comment, exactly"},
      {u"COMMENT", u"A comment of thirty bytes, yes", "A comment of thirty bytes, y",
       "COMMENT=A comment of thirty bytes, y"},
  };
  for (const auto& [name, value, stored, reloaded] : cases) {
    SCOPED_TRACE(Narrow(name) + "=" + Narrow(value));
    const TestFile song("song.mp3", ID3v1Song("Title"));
    // Kept to show that a refused save changes no byte of the file.
    const Bytes before = song.Content();
    const auto tags = Load(song);
    tags->SetTag(name, value);
    // An empty expectation marks a value that does not fit. The save throws for it whether the
    // format is chosen automatically or named.
    if (stored.empty()) {
      EXPECT_THROW(tags->SaveToFile(song.Name(), ttAutomatic), EStreamError);
      EXPECT_THROW(tags->SaveToFile(song.Name(), ttID3v1), EStreamError);
      // The codec object must keep its track too, or a later save would write a half-converted
      // record.
      EXPECT_EQ(tags->ID3v1Tag.Track, 5);
      EXPECT_EQ(song.Content(), before);
      continue;
    }
    ASSERT_EQ(tags->SaveToFile(song.Name(), ttID3v1), Result::Ok);
    // The record has a fixed length and is replaced in place.
    EXPECT_EQ(song.Content().size(), before.size());
    const bool track = name == u"TRACKNUMBER";
    EXPECT_EQ(ProbeTag(song, track ? "track" : Narrow(LowerCase(name))), stored);
    // When something other than the track is set, the track 5 must still be there.
    EXPECT_EQ(ProbeTag(song, "track"), track ? stored : "5");
    EXPECT_EQ(Listed(*Load(song), name), reloaded);
  }
}

TEST(ID3v1Bridge, BringsTheLyrics3BlockUpToDateWithTheTextsThatItExtends) {
  // The number before "LYRICS200" counts the bytes from "LYRICSBEGIN" up to itself: 11 + 11 for
  // IND + 41 for ETT + 13 for LYR = 76. A field has three letters, five digits of length and its
  // text, so ETT takes 3 + 5 + 33.
  const std::string_view block =
      "LYRICSBEGININD00003110ETT00033Old title, the long version of itLYR00005la la000076LYRICS200";
  // The first 30 bytes of the extended title, as the ID3v1 record holds them. The agreement shows
  // that the block continues this text.
  const std::string_view title = "Old title, the long version of";
  // A changed title rewrites its field and the block's length: "long version" has 12 bytes instead
  // of 33, so 76 becomes 55. An empty title leaves a field of length 0. A comment or an artist has
  // no field in this block, which then stays byte for byte.
  const struct {
    Text name, value;
    // Empty where the block stays as it is.
    std::string_view block;
    std::string reloaded;
  } cases[] = {
      {u"TITLE", u"long version", "LYRICSBEGININD00003110ETT00012long versionLYR00005la la000055LYRICS200",
       "TITLE=long version"},
      {u"TITLE", u"Old title", "LYRICSBEGININD00003110ETT00009Old titleLYR00005la la000052LYRICS200",
       "TITLE=Old title"},
      {u"TITLE", u"", "LYRICSBEGININD00003110ETT00000LYR00005la la000043LYRICS200", ""},
      {u"COMMENT", u"Note", "", "COMMENT=Note"},
      {u"ARTIST", u"Band", "", "ARTIST=Band"},
  };
  for (const auto& [name, value, rewritten, reloaded] : cases) {
    SCOPED_TRACE(Narrow(name) + "=" + Narrow(value));
    const TestFile song("song.mp3", ID3v1Song(title, block));
    // The load prefers the longer text of the block to the cut one of the record.
    EXPECT_EQ(Listed(*Load(song), u"TITLE"), "TITLE=Old title, the long version of it");
    const auto tags = Load(song);
    tags->SetTag(name, value);
    ASSERT_EQ(tags->SaveToFile(song.Name(), ttID3v1), Result::Ok);
    const Bytes content = song.Content();
    const Bytes audio = ID3v1Song("");
    // The subtraction below needs at least the 128 bytes of the record.
    ASSERT_GT(content.size(), 128U);
    // Compares everything in front of the record: the audio must be unchanged, with the expected
    // block right behind it.
    EXPECT_EQ(Bytes(content.begin(), content.end() - 128),
              Bytes(audio.begin(), audio.end() - 128) + Ascii(rewritten.empty() ? block : rewritten));
    EXPECT_EQ(Listed(*Load(song), name), reloaded);
    // Changing another field must not cost the title its extension.
    if (name != u"TITLE") {
      EXPECT_EQ(Listed(*Load(song), u"TITLE"), "TITLE=Old title, the long version of it");
    }
  }
}

// An APEv2 item that nobody changed keeps its key, in its case, and its flags; one that changed is written as any
// other, and an APEv1 tag is converted as a whole.
TEST(APEv2Bridge, KeepsTheKeyAndFlagsOfItemsThatTheCallerLeftAlone) {
  const struct {
    const char* key;
    // Bit 1 marks binary content. The higher bits 0x10 and 0x20 are there to see whether unknown
    // flags survive.
    uint32_t flags;
    Bytes value;
    const char* newValue;  // Null for an item that the caller leaves alone.
    const char* written;   // The key that a rewrite gives it.
  } items[] = {
      {"Artist", 0, Ascii("Old artist"), nullptr, "ARTIST"},
      {"Mood", 0x10, Ascii("Calm"), nullptr, "MOOD"},
      {"Data", 2 | 0x20, Hex("00 01 02"), nullptr, "DATA"},
      {"Album", 0, Ascii("Old album"), "New album", "ALBUM"},
  };
  // The stored form of an item: the value's size, the flags, the key with a terminating zero, then
  // the value. The size leaves out the key.
  const auto item = [](std::string_view key, uint32_t flags, const Bytes& value) {
    return ByteWriter().U32LE(value.size()).U32LE(flags).Put(key).U8(0).Put(value).Finish();
  };
  // Version 2000 is APEv2 and 1000 is APEv1.
  for (const uint32_t version : {2000, 1000}) {
    SCOPED_TRACE(version);
    ByteWriter body;
    for (const auto& [key, flags, value, newValue, written] : items) body.Put(item(key, flags, value));
    const Bytes tag = body.Finish();
    // Header and footer have the same 32 bytes apart from the flags. The size counts the items and
    // the footer but not the header, hence the 32.
    const auto footer = [&](uint32_t flags) {
      return ByteWriter()
          .Put("APETAGEX")
          .U32LE(version)
          .U32LE(tag.size() + 32)
          .U32LE(std::size(items))
          .U32LE(flags)
          .U64LE(0)
          .Finish();
    };
    const TestFile song = TestFile::FromSample("song.wv");
    // The sample brings a tag of its own, which must go so that only the handmade one is in the
    // file.
    ASSERT_EQ(RemoveAPEv2FromFile(song.Name()), APEv2Result::Ok);
    const Bytes audio = song.Content();
    // Only APEv2 gets a header. Its flags 0xA0000000 say that the tag has a header and that this
    // is it; the footer has the first of the two bits alone. For APEv1 the product gives flags of
    // 0.
    WriteWholeFile(song.Name(), audio + (version == 2000 ? footer(0xA0000000) : Bytes()) + tag +
                                    footer(0x80000000 * (version == 2000)));

    Change(song, [&](TTags& tags) {
      // A title that the tag did not have forces a real write, even though most items are left
      // alone.
      tags.SetTag(u"TITLE", u"New title");
      for (const auto& [key, flags, value, newValue, written] : items)
        if (newValue != nullptr) tags.SetTag(Widen(key), Widen(newValue));
    });
    const Bytes saved = song.Content();
    ASSERT_EQ(Slice(saved, 0, audio.size()), audio);
    for (const auto& [key, flags, value, newValue, written] : items) {
      SCOPED_TRACE(key);
      // An item keeps its stored bytes only if the tag already was APEv2 and the caller gave it no
      // new value.
      const bool kept = version == 2000 && newValue == nullptr;
      // A rewritten item gets its key in capitals, and of its flags only the binary bit remains:
      // "Mood" with 0x10 becomes "MOOD" with 0 when the tag was APEv1.
      const Bytes stored =
          kept ? item(key, flags, value) : item(written, flags & 2, newValue ? Ascii(newValue) : value);
      EXPECT_FALSE(std::ranges::search(saved, stored).empty());
    }
    // An independent reader must agree with the comparison of the bytes.
    const std::string shown = MutagenTag(song, "*");
    EXPECT_NE(shown.find(version == 2000 ? "Artist=Old artist" : "ARTIST=Old artist"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ALBUM=New album"), std::string::npos) << shown;
    EXPECT_NE(shown.find("TITLE=New title"), std::string::npos) << shown;
  }
}

TEST(ID3v2Bridge, LeavesAnEncryptedFrameAsItIs) {
  const TestFile song = TestFile::FromSample("song.mp3");
  Prepare(song, ttID3v2, [](TTags& tags) {
    TID3v2Frame& frame = tags.ID3v2Tag.Frames[tags.ID3v2Tag.AddFrame("TALB")];
    // Random bytes, as an encrypted body looks to a reader without the key. The text in such a
    // frame cannot be understood, so nothing may be derived from it or written over it.
    frame.Stream = Noise(20);
    frame.Encrypted = true;
  });
  EXPECT_EQ(Retitled(song)->ID3v2Tag.GetBytes("TALB"), Noise(20));
}

TEST(ID3v2Bridge, KeepsTheBytesOfACounterThatShowsTheSameCount) {
  // The first two show 258 in fewer and in more bytes than the usual four. The third exceeds 64
  // bits and shows as the largest count, so writing the shown number back would change the value.
  for (const char* body : {"0102", "00 00 00 00 00 01 02", "01 00 00 00 00 00 00 00 00"}) {
    const TestFile song = TestFile::FromSample("song.mp3");
    Prepare(song, ttID3v2,
            [&](TTags& tags) { tags.ID3v2Tag.Frames[tags.ID3v2Tag.AddFrame("PCNT")].SetBody(Hex(body)); });
    EXPECT_EQ(Retitled(song)->ID3v2Tag.GetBytes("PCNT"), Hex(body)) << body;
  }
}

Bytes CompressedFrame3(FourCC id, const Bytes& body) {
  // In version 3 a compressed frame begins with the size of its inflated body, and 0x0080 is the
  // flag for it.
  return Frame3(id, ByteWriter().U32BE(body.size()).Put(DeflateID3v2Body(body).value()).Finish(), 0x0080);
}

// Frames that other programs write, as a reader that we did not write sees them after a retitle. Those that the
// retitle leaves alone keep their bytes.
TEST(ID3v2Bridge, KeepsTheFramesThatASaveLeavesAlone) {
  // Long runs of one character, so the compressed form is much shorter than the plain one and a
  // save that inflates the frame could not go unnoticed.
  const Bytes comment = CompressedFrame3("COMM", Hex("00 'eng' 00") + Ascii(std::string(2000, 'c')));
  const Bytes priv = CompressedFrame3("PRIV", Hex("'owner' 00") + Bytes(50'000, 7));
  // Two references in one text, which show as two genres. Writing them back as names would change
  // the frame.
  const Bytes genres = Frame3("TCON", Hex("00 '(52)(53)'"));
  const Bytes counter = Frame3("PCNT", Hex("00 00 00 00 00 01 02"));
  const Bytes latin = Frame3("TXXX", Hex("00 'Mood' 00 'calm'"));
  const struct {
    Bytes frames;
    const char* key;
    std::string shown;
    // Empty where the case looks only at what a reader sees; searching for an empty text then
    // succeeds by itself.
    Bytes kept;
  } cases[] = {
      {comment, "COMM::eng", std::string(2000, 'c'), comment},
      {priv, "TIT2", "New title", priv},
      {Frame3("COMM", Hex("00 'eng' 00 'a'")) + Frame3("COMM", Hex("00 'eng' 00 'b'")) +
           Frame3("COMM", Hex("01 'eng' FFFE 0000 FFFE 'c' 00")),
       "COMM::eng",
       std::string("a\0b\0c", 5),
       {}},
      {genres, "TCON", std::string("Electronic\0Pop-Folk", 19), genres},
      {counter, "PCNT", "258", counter},
      {latin, "TXXX:Mood", "calm", latin},
  };
  for (const auto& [frames, key, shown, kept] : cases) {
    SCOPED_TRACE(key);
    // The handmade tag goes in front of the sample, with an old title that the retitle replaces
    // and the frames of the case behind it.
    const TestFile song("song.mp3", Tag(3, 0, Frame3("TIT2", Hex("00 'Old'")) + frames) + Sample("song.mp3"));
    Retitled(song);
    EXPECT_EQ(MutagenTag(song, "TIT2"), "New title");
    const std::string all = MutagenTag(song, key);
    EXPECT_NE(all.find(shown), std::string::npos) << all;
    // Looks for the whole frame, header included, so a change of its size or flags would show as
    // well.
    EXPECT_NE(AsChars(song.Content()).find(AsChars(kept)), std::string_view::npos);
  }
}

TEST(ID3v2Bridge, CompressesAChangedFrameAgain) {
  // The frame that changes is itself compressed, unlike in the test above, where the compressed
  // frames are left alone.
  const TestFile song("song.mp3", Tag(3, 0, CompressedFrame3("TIT2", Hex("00 'Old'"))) + Sample("song.mp3"));
  Retitled(song);
  EXPECT_EQ(MutagenTag(song, "TIT2"), "New title");
  const Bytes file = song.Content();
  const size_t frame = AsChars(file).find("TIT2");
  ASSERT_NE(frame, std::string_view::npos);
  // A frame header has four bytes of ID, four of size and two of flags, so offset 9 is the second
  // flag byte.
  EXPECT_EQ(file[frame + 9] & 0x80, 0x80) << "The frame's compression flag.";
}

TEST(OggBridge, KeepsTextThatIsNotUTF8) {
  const TestFile song = TestFile::FromSample("song.ogg");
  // A lone E9 is "é" in Latin-1 and no valid UTF-8. Decoding the value and encoding it again would
  // replace the byte.
  Prepare(song, ttOpusVorbis, [](TTags& tags) { tags.OggVorbisAndOpusTag.SetTagItem(Hex("'ALBUM=Caf' E9")); });
  EXPECT_EQ(Retitled(song)->OggVorbisAndOpusTag.FindFrame(u"ALBUM")->Stream, Hex("'Caf' E9"));
}

// Fields that a save would write as other bytes keep theirs while nobody changes them: a name in another case, a value
// that FLAC shows with a blank for its tab, a field without '='. A field that is changed is written anew.
TEST(VorbisBridges, KeepTheStoredBytesOfAFieldThatNobodyChanged) {
  // One example of each kind: a name in mixed case, a tab, a field without '=', a name in lower
  // case with a character beyond ASCII, and a number joined with its total.
  const std::string_view kept[] = {"Composer=Band", std::string_view("COMMENT=a\tb"), "NOVALUE", "album=Caf\xC3\xA9",
                                   "TRACKNUMBER=5/9"};
  // Looks for the field together with its length prefix, so a longer field that merely contains
  // the text does not count.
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
        // The two codec classes take raw fields differently. The FLAC one adopts the split parts
        // along with a printable form of the value, while the Ogg one takes the whole field.
        if (format == ttFlac) {
          TVorbisComment& comment = tags.FlacTag.AddTag(name);
          comment.Adopt(parts, TVorbisComment::PrintableValue(parts.value));
          // A field without '=' has no name and keeps the format that it got when it was added.
          if (parts.named) comment.Format = vcfText;
        } else {
          tags.OggVorbisAndOpusTag.SetTagItem(AsBytes(field));
        }
      }
    });
    // Checks the preparation first; otherwise a field that was never stored as meant could make
    // the checks after the retitle meaningless.
    for (const std::string_view field : kept) EXPECT_TRUE(stores(song.Content(), field)) << field;
    const auto retitled = Retitled(song);
    EXPECT_EQ(Listed(*retitled, u"COMPOSER"), "COMPOSER=Band");
    // FLAC shows a blank for the tab, yet the tab must still be in the file, which the next line
    // checks.
    EXPECT_EQ(Listed(*retitled, u"COMMENT"), format == ttFlac ? "COMMENT=a b" : "COMMENT=a\tb");
    for (const std::string_view field : kept) EXPECT_TRUE(stores(song.Content(), field)) << field;
    EXPECT_EQ(MutagenTag(song, "Composer"), "Band");
    EXPECT_EQ(Listed(*retitled, u"T"), "TITLE=New title; TRACKNUMBER=5; TOTALTRACKS=9");

    Change(song, [](TTags& tags) { tags.SetTag(u"COMPOSER", u"Other band"); });
    // A changed field is written under its name in capitals, and the old "Composer" must be gone,
    // not stay beside it.
    EXPECT_TRUE(stores(song.Content(), "COMPOSER=Other band"));
    EXPECT_FALSE(stores(song.Content(), "Composer=Band"));
    EXPECT_TRUE(stores(song.Content(), "NOVALUE"));
    EXPECT_TRUE(stores(song.Content(), "TRACKNUMBER=5/9"));
    // The total shown comes from "5/9", so changing it touches the track's field as well. That
    // field gives up its old form, and the number 5 must survive.
    Change(song, [](TTags& tags) { tags.SetTag(u"TOTALTRACKS", u"10"); });
    EXPECT_FALSE(stores(song.Content(), "TRACKNUMBER=5/9"));
    EXPECT_EQ(Listed(*Load(song), u"T"), "TITLE=New title; TRACKNUMBER=5; TOTALTRACKS=10");
  }
}

TEST(MP4Bridge, KeepsBytesAndTypesAndWritesNumbersAsNumbers) {
  const TestFile song = TestFile::FromSample("song.m4a");
  Prepare(song, ttMP4, [](TTags& tags) {
    AddFreeform(tags.MP4Tag, u"Encoding Params", u"");
    // The atom was just appended, so it is the last one. It is turned into binary data under a
    // name that a text atom could have.
    TMP4AtomData& value = tags.MP4Tag.Atoms[tags.MP4Tag.Count() - 1].Datas[0];
    value.DataType = kMP4ImplicitType;
    value.Data = Noise(40);
    tags.MP4Tag.SetBool("cpil", true);
    // The same flag with the integer type. The type must stay as it was found and not be set to
    // the one that this library would choose.
    tags.MP4Tag.FindAtom("cpil")->Datas[0].DataType = kMP4IntegerType;
  });
  Change(song, [](TTags& tags) {
    tags.SetTag(u"BPM", u"128");
    tags.SetTag(u"year", u"1999");
    // An alias that carries both parts in one value; the save has to split it for the track atom.
    tags.SetTag(u"TRACK", u"3/12");
  });
  const auto tags = Retitled(song);
  EXPECT_EQ(tags->MP4Tag.FindAtom("----")->Datas[0].Data, Noise(40));
  EXPECT_EQ(tags->MP4Tag.FindAtom("cpil")->Datas[0].DataType, kMP4IntegerType);
  // 128 as two bytes, most significant first, and not as the text "128".
  EXPECT_EQ(tags->MP4Tag.FindAtom("tmpo")->Datas[0].Data, Hex("0080"));
  EXPECT_EQ(ProbeTag(song, "date"), "1999");
  EXPECT_EQ(ProbeTag(song, "track"), "3/12");
}

TEST(MP4Bridge, RefusesANumberThatItsFieldCannotHold) {
  const TestFile song = TestFile::FromSample("song.m4a");
  const Bytes before = song.Content();
  // Track, disc, their totals and the tempo have 16 bits, so 65535 is the largest value. The
  // episode has 32 bits, and 4294967296 is one too many. The last number does not even fit 64
  // bits.
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"TRACKNUMBER", u"70000"},           {u"track", u"3/65536"}, {u"DISCNUMBER", u"-1"},
      {u"TOTALTRACKS", u"65536"},           {u"BPM", u"70000"},     {u"EPISODENUMBER", u"4294967296"},
      {u"DISC", u"99999999999999999999999"}};
  for (const auto& [name, value] : cases) {
    const auto tags = Load(song);
    tags->SetTag(name, value);
    EXPECT_THROW(tags->SaveToFile(song.Name(), ttAutomatic), EStreamError) << Narrow(name);
    EXPECT_THROW(tags->SaveToFile(song.Name(), ttMP4), EStreamError) << Narrow(name);
    // The refusal must come before anything is written to the codec object, so the track is still
    // unset.
    EXPECT_EQ(tags->MP4Tag.GetTrack(), 0);
    EXPECT_EQ(song.Content(), before);
  }
  // The widest number that fits, which ffmpeg shows as a signed one.
  Change(song, [](TTags& tags) { tags.SetTag(u"TRACKNUMBER", u"65535/65535"); });
  EXPECT_EQ(ProbeTag(song, "track"), "-1/-1");
  EXPECT_EQ(Listed(*Load(song), u"TOTALTRACKS"), "TOTALTRACKS=65535");
}

// A refused save leaves the codec object as it was, with the items that the tags would have replaced.
TEST(MP4Bridge, ChangesNothingWhenItRefusesAValue) {
  const TestFile song = TestFile::FromSample("song.m4a");
  // An item that a normal save would replace by the library's own form for a rating.
  Prepare(song, ttMP4, [](TTags& tags) { tags.MP4Tag.SetText("SErg", u"4"); });
  const auto tags = Load(song);
  // Too large for the tempo's 16 bits, so the save must fail as a whole and not after some items
  // have been converted.
  tags->SetTag(u"BPM", u"70000");
  EXPECT_THROW(tags->SaveToFile(song.Name(), ttMP4), EStreamError);
  EXPECT_EQ(tags->MP4Tag.GetText("SErg"), u"4");
  // No atom for the refused value may have been left behind either.
  EXPECT_EQ(tags->MP4Tag.FindAtom("tmpo"), nullptr);
}

// What a damaged tag holds in front of the damage is listed, and the handle counts as loaded.
TEST(MP4Bridge, ShowsEveryItemInFrontOfTheDamage) {
  // The literal is split because the compiler would read the A of "ART" as another hex digit of
  // the escape.
  const Bytes items = Title("a") + Atom(
                                       "\xA9"
                                       "ART",
                                       Value(1, Ascii("b")));
  // Three kinds of damage behind two good items: an item of size 0, an item whose inner atom has
  // size 0, and an "Xtra" atom made of zeros.
  const Bytes cases[] = {Movie(Udta(items + Hex("00000000 'desc'") + Title("c"))),
                         Movie(Udta(items + Atom("desc", Hex("00000000 'what'")))),
                         Movie(Atom("udta", Meta(items) + Atom("Xtra", Bytes(18))))};
  for (const Bytes& content : cases) {
    const TestFile song("song.m4a", content);
    TTags tags;
    tags.LoadFromFile(song.Name());
    // The caller can work with what was found, so the handle counts as loaded in spite of the
    // damage.
    EXPECT_TRUE(tags.Loaded);
    EXPECT_EQ(Listed(tags, u"TITLE") + "; " + Listed(tags, u"ARTIST"), "TITLE=a; ARTIST=b");
    tags.SetTag(u"TITLE", u"New title");
    // Saving would drop whatever stands behind the damage, so it is refused and the file stays as
    // it is.
    EXPECT_EQ(tags.SaveToFile(song.Name(), ttAutomatic), Result::Corrupt);
    EXPECT_EQ(song.Content(), content);
  }
}

TEST(MP4Bridge, CopiesAListOfAnotherMeanOnce) {
  const TestFile song = TestFile::FromSample("song.m4a");
  Prepare(song, ttMP4, [](TTags& tags) { AddFreeform(tags.MP4Tag, u"TIPL", u"mix", u"org.other"); });
  const auto tags = Retitled(song);
  // The original atom keeps its own mean and one copy is added under the default mean, which makes
  // two.
  EXPECT_EQ(tags->MP4Tag.Atoms.CountIf([](const TMP4Atom& atom) { return atom.name.GetAsText() == u"TIPL"; }), 2);
  EXPECT_EQ(tags->MP4Tag.GetCommon(u"TIPL", u"com.apple.iTunes"), u"mix\r\n\r\n");
}

TEST(WMABridge, KeepsNumbersNumbersAndTheTotalOfTheTrack) {
  const TestFile song = TestFile::FromSample("song.wma");
  Prepare(song, ttWMA, [](TTags& tags) {
    tags.WMATag.SetAsInteger(u"WM/SharedUserRating", 50, WMT_TYPE_DWORD);
    // Counted from zero, so 2 agrees with the 3 of "3/12" below and neither attribute needs a
    // correction.
    tags.WMATag.SetAsInteger(u"WM/Track", 2, WMT_TYPE_DWORD);
    tags.WMATag.SetTextFrameText(u"WM/TrackNumber", u"3/12");
  });
  Change(song, [](TTags& tags) { tags.SetTag(u"RATING", u"99"); });
  const auto tags = Retitled(song);
  // The rating was given as text, but the attribute was a number and must still be one, holding
  // the new value.
  EXPECT_EQ(tags->WMATag.ReadAsInteger(u"WM/SharedUserRating"), 99);
  EXPECT_EQ(tags->WMATag.ReadAsInteger(u"WM/Track"), 2);
  // Only the rating changed, so the total behind the slash must not get lost.
  EXPECT_EQ(tags->WMATag.ReadFrameByNameAsText(u"WM/TrackNumber"), u"3/12");
}

TEST(WMABridge, GivesEachValueOfAValueThatHoldsSeveralAnAttribute) {
  const TestFile song = TestFile::FromSample("song.wma");
  // The explicit length keeps the zeros inside the text. The last one only ends the second value
  // and does not begin an empty third.
  Change(song, [](TTags& tags) { tags.SetTag(u"ARTIST", std::u16string(u"A\0B\0", 4)); });
  const auto tags = Retitled(song);
  EXPECT_EQ(Listed(*tags, u"ARTIST"), "ARTIST=A; ARTIST=B");
  EXPECT_EQ(tags->WMATag.FrameTypeCount(u"Author"), 2);
}

TEST(WMABridge, ReadsTheTrackCountedFromOneWhenItStandsAlone) {
  // With both attributes present the zero-based one decides: "2" shows as 3, although the other
  // says 5. Only when it is missing do number and total come from the one counted from 1.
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
      // The prefix covers "WM/TrackNumber" too, so both attributes of the sample are gone before
      // the case stores its own.
      tags.WMATag.Frames.DeleteIf([](const TWMATagFrame& frame) { return frame.Name.starts_with(u"WM/Track"); });
      if (fromZero != nullptr) tags.WMATag.SetTextFrameText(u"WM/Track", fromZero);
      tags.WMATag.SetTextFrameText(u"WM/TrackNumber", fromOne);
    });
    const auto tags = Load(song);
    // The total is added to the comparison only if there is one, so a case without a total also
    // proves that none was invented.
    EXPECT_EQ(Listed(*tags, u"TRACKNUMBER") + (tags->Exists(u"TOTALTRACKS") < 0 ? "" : "; " + Listed(*tags, u"TOTAL")),
              shown);
  }
}

TEST(WMABridge, LeavesTrackAttributesThatDisagreeUntilTheTrackChanges) {
  const TestFile song = TestFile::FromSample("song.wma");
  Prepare(song, ttWMA, [](TTags& tags) {
    // Zero-based 7 means track 8 and contradicts the 07 below. A retitle is no reason to settle
    // that.
    tags.WMATag.SetTextFrameText(u"WM/Track", u"7");
    tags.WMATag.SetTextFrameText(u"WM/TrackNumber", u"07/12");
  });
  EXPECT_EQ(Retitled(song)->WMATag.ReadFrameByNameAsText(u"WM/TrackNumber"), u"07/12");
  Change(song, [](TTags& tags) { tags.SetTag(u"TRACKNUMBER", u"3"); });
  // Once the track is set both attributes follow, and the total 12 is carried over from the old
  // value.
  EXPECT_EQ(ProbeTag(song, "track"), "3/12");
}

// An ASF object in the Header Extension of a file, as writers that have a Metadata object put it there.
Bytes WithExtensionObject(Bytes file, const Guid& id, const Bytes& body) {
  // An ASF object begins with a 16-byte identifier and an 8-byte size that counts these 24 bytes
  // too.
  const Bytes object = ByteWriter().Put(id).U64LE(24 + body.size()).Put(body).Finish();
  // Adds the new object's length to a little-endian size field of 4 or 8 bytes. The value is
  // widened to 64 bits for the sum, and only the field's own bytes are written back.
  const auto grow = [&](size_t at, size_t size) {
    const uint64_t value = ByteReader::ZeroFilled(ByteView(file).subspan(at, size)).U64LE();
    const Bytes grown = ByteWriter().U64LE(value + object.size()).Finish();
    std::copy_n(grown.begin(), size, file.begin() + at);
  };
  const auto extension = std::ranges::search(file, ToBytes(MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE3'00C00C205365)));
  const size_t at = extension.begin() - file.begin();
  // The object's size stands behind its identifier, so this is the first byte after the extension,
  // where the new object goes in.
  const size_t end = at + ByteReader::ZeroFilled(ByteView(file).subspan(at + 16, 8)).U64LE();
  file.insert(file.begin() + end, object.begin(), object.end());
  // Three sizes enclose the new object: that of the extension, that of the extension's data (16 +
  // 8 + 16 + 2 = 42 bytes into it), and that of the file's header object at offset 16. All stand
  // in front of the insertion, so their offsets still hold after it.
  for (const auto& [field, size] : {std::pair(at + 16, 8), std::pair(at + 42, 4), std::pair(size_t{16}, 8)})
    grow(field, size);
  return file;
}

// A record of the Metadata object, with the numbers that the file gives its types.
Bytes MetadataRecord(std::u16string_view name, int type, const Bytes& value) {
  const Bytes stored = ToWMAString(name);
  // Two zero fields, the name's length in bytes, the type, the value's length in bytes, then name
  // and value.
  return ByteWriter()
      .U16LE(0)
      .U16LE(0)
      .U16LE(stored.size())
      .U16LE(type)
      .U32LE(value.size())
      .Put(stored)
      .Put(value)
      .Finish();
}

// An attribute that nobody changed keeps its object, its record and its bytes; a changed one is written as any other.
TEST(WMABridge, KeepsTheRecordsOfAttributesThatTheCallerLeftAlone) {
  // Text, a 16-bit number (78 00 is 120), a flag and a 64-bit number: four types, so that a save
  // that turned them all into text would be caught.
  const std::vector<Bytes> records = {
      MetadataRecord(u"WM/Mood", 0, ToWMAString(u"Calm")), MetadataRecord(u"WM/BeatsPerMinute", 5, Hex("78 00")),
      MetadataRecord(u"Flag", 2, Hex("01 00")), MetadataRecord(u"WM/EncodingTime", 4, Hex("01 02 03 04 05 06 07 08"))};
  ByteWriter metadata;
  metadata.U16LE(records.size());
  for (const Bytes& record : records) metadata.Put(record);
  const Guid kMetadata = MakeGuid(0xC5F8CBEA, 0x5BAF, 0x4877, 0x8467'AA8C44FA4CCA);
  const TestFile song("song.wma", WithExtensionObject(Sample("song.wma"), kMetadata, metadata.Finish()));
  const std::string audio = AudioDigest(song);
  // Reads the file anew on each call, because the test saves in between.
  const auto holds = [&](const Bytes& part) {
    const Bytes content = song.Content();
    return !std::ranges::search(content, part).empty();
  };
  // Makes sure that another reader understands the object built here before the test relies on it.
  ASSERT_EQ(MutagenTag(song, "WM/BeatsPerMinute"), "120");

  EXPECT_EQ(Listed(*Retitled(song), u"BPM"), "BPM=120");
  // The object itself must still be there; keeping the values in some other object would not be
  // enough.
  EXPECT_TRUE(holds(ToBytes(kMetadata)));
  for (const Bytes& record : records) EXPECT_TRUE(holds(record)) << &record - records.data();
  EXPECT_EQ(MutagenTag(song, "WM/Mood"), "Calm");
  EXPECT_EQ(MutagenTag(song, "WM/BeatsPerMinute"), "120");
  EXPECT_EQ(MutagenTag(song, "Title"), "New title");

  Change(song, [](TTags& tags) { tags.SetTag(u"MOOD", u"Happy"); });
  // Only the changed attribute gives up its old record; the other three stay byte for byte.
  EXPECT_FALSE(holds(records[0]));
  for (size_t index = 1; index < records.size(); ++index) EXPECT_TRUE(holds(records[index])) << index;
  EXPECT_EQ(MutagenTag(song, "WM/Mood"), "Happy");
  EXPECT_EQ(AudioDigest(song), audio);
}

// Both attributes hold the track, or neither changes. One that cannot count from zero stands in "WM/TrackNumber" alone.
TEST(WMABridge, StoresATrackInBothAttributesOrRefusesIt) {
  const struct {
    const char* value;
    const char* fromZero;  // As mutagen shows them; null for a value that the save refuses.
    const char* fromOne;
    const char* reloaded;
  } cases[] = {
      {"3", "2", "3", "3"},
      {"3 / 12", "2", "3/12", "3"},
      {"3 ", "2", "3", "3"},
      {" 4/ 9", "3", "4/9", "4"},
      {"2147483647", "2147483646", "2147483647", "2147483647"},
      {"0", "", "0", "0"},
      {"abc", "", "abc", "abc"},
      {"2147483648", nullptr},
      {"-1", nullptr},
  };
  for (const auto& [value, fromZero, fromOne, reloaded] : cases) {
    SCOPED_TRACE(value);
    const TestFile song = TestFile::FromSample("song.wma");
    // Gives the file both attributes first, so the case also shows that an old "WM/Track" goes
    // away when the new value has no place in it.
    Change(song, [](TTags& tags) { tags.SetTag(u"TRACKNUMBER", u"5"); });
    const Bytes before = song.Content();
    const auto tags = Load(song);
    tags->SetTag(u"TRACKNUMBER", Widen(value));
    if (fromZero == nullptr) {
      // The export turns this into its code for an unexpected failure.
      EXPECT_THROW(tags->SaveToFile(song.Name(), ttAutomatic), EStreamError);
      // The codec object and the file still hold the track from before the refused save.
      EXPECT_EQ(tags->WMATag.ReadFrameByNameAsText(u"WM/TrackNumber"), u"5");
      EXPECT_EQ(song.Content(), before);
      continue;
    }
    ASSERT_EQ(tags->SaveToFile(song.Name(), ttAutomatic), Result::Ok);
    EXPECT_EQ(MutagenTag(song, "WM/Track"), fromZero);
    EXPECT_EQ(MutagenTag(song, "WM/TrackNumber"), fromOne);
    // Without a usable zero-based number the text of the other attribute is shown, so even "abc"
    // comes back as it was given.
    EXPECT_EQ(Listed(*Load(song), u"TRACKNUMBER"), std::string("TRACKNUMBER=") + reloaded);
  }
  // A disc is one attribute of text, whose parts are trimmed as well.
  const TestFile song = TestFile::FromSample("song.wma");
  Change(song, [](TTags& tags) { tags.SetTag(u"DISCNUMBER", u" 1 / 2"); });
  EXPECT_EQ(MutagenTag(song, "WM/PartOfSet"), "1/2");
}

// Most programs write the track counted from 1 alone. A save that leaves it alone adds nothing.
TEST(WMABridge, AddsNoTrackAttributeWhereTheTrackIsLeftAlone) {
  for (const char* fromOne : {"3", "3/12"}) {
    const TestFile song = TestFile::FromSample("song.wma");
    Prepare(song, ttWMA, [&](TTags& tags) {
      // Removes both attributes by their common prefix, so that the one counted from 1 stands
      // alone.
      tags.WMATag.Frames.DeleteIf([](const TWMATagFrame& frame) { return frame.Name.starts_with(u"WM/Track"); });
      tags.WMATag.SetTextFrameText(u"WM/TrackNumber", Widen(fromOne));
    });
    Retitled(song);
    // Empty text from mutagen means that the attribute is absent: the retitle has not added it.
    EXPECT_EQ(MutagenTag(song, "WM/Track"), "") << fromOne;
    EXPECT_EQ(MutagenTag(song, "WM/TrackNumber"), fromOne);
    Change(song, [](TTags& tags) { tags.SetTag(u"TRACKNUMBER", u"4"); });
    EXPECT_EQ(MutagenTag(song, "WM/Track"), "3") << fromOne;
    // Changing the track adds the zero-based attribute and keeps a total only where there was one.
    EXPECT_EQ(MutagenTag(song, "WM/TrackNumber"), fromOne == std::string("3") ? "4" : "4/12");
  }
}

TEST(WAVBridge, KeepsBroadcastRecordsThatAlsoStandInAnID3v2Chunk) {
  const TestFile song = TestFile::FromSample("song.wav");
  // With an ID3v2 chunk in the file the unified tags are written there too, and the broadcast
  // fields must still come from their own records.
  Prepare(song, ttID3v2, [](TTags& tags) { tags.ID3v2Tag.SetUnicodeText("TALB", u"Album"); });
  Prepare(song, ttWAV, [](TTags& tags) {
    tags.WAVTag.BEXT.SetCodingHistory(u"A=PCM\r\n");
    // Beyond 32 bits, so both halves of the stored number have to survive.
    tags.WAVTag.BEXT.SetTimeReference(5'000'000'000);
    tags.WAVTag.CART.SetPostTimer(0, {u"MRK ", 1});
  });
  const auto before = Load(song);
  const auto after = Retitled(song);
  EXPECT_EQ(after->WAVTag.BEXT.CodingHistoryBytes, before->WAVTag.BEXT.CodingHistoryBytes);
  // Compares the raw records, which also covers bytes that no unified tag shows.
  EXPECT_EQ(after->WAVTag.BEXT.RecordBytes(), before->WAVTag.BEXT.RecordBytes());
  EXPECT_EQ(after->WAVTag.CART.RecordBytes(), before->WAVTag.CART.RecordBytes());
  EXPECT_EQ(ProbeTag(song, "time_reference"), "5000000000");
}

TEST(WAVBridge, JoinsValuesAndReachesTheOtherIDsOfAName) {
  const TestFile song = TestFile::FromSample("song.wav");
  Prepare(song, ttWAV, [](TTags& tags) { tags.WAVTag.AddTextFrame(u"IALB", u"Album"); });
  // The sample already has an artist. A RIFF info item holds one text, so the two values are
  // joined with a comma.
  Change(song, [](TTags& tags) { tags.Add(u"ARTIST").Value = u"Guest"; });
  EXPECT_EQ(ProbeTag(song, "artist"), "Old artist, Guest");
  EXPECT_EQ(ProbeTag(song, "album"), "Album");
  // The album stands under "IALB" here, and clearing the unified name must reach that ID as well.
  Change(song, [](TTags& tags) { tags.Clear(u"ALBUM"); });
  EXPECT_EQ(Load(song)->Exists(u"ALBUM"), -1);
}

TEST(WAVBridge, EditsTheItemsThatTheLoadShows) {
  // The same field stored under IDs that differ in case, in order or altogether. An edit must
  // reach the item that the load takes its value from, or the old value would show again.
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
    // The first save may bring the file into the form that this library writes. Only from then on
    // must a save without edits change nothing.
    Change(song, [](TTags&) {});
    const Bytes untouched = song.Content();
    Change(song, [](TTags&) {});
    EXPECT_TRUE(song.Content() == untouched) << "A save without edits has changed the items.";
    // Two edits in a row, because the second must find the item that the first one wrote and not
    // one that was left beside it.
    for (const std::u16string_view value : {u"4", u"5"}) {
      Change(song, [&](TTags& tags) { tags.SetTag(name, value); });
      EXPECT_EQ(Load(song)->GetTag(name), value);
      // With several items for one field ffprobe may choose another one than this library, so its
      // answer is compared only where there is a single item.
      if (items.size() == 1) {
        EXPECT_EQ(Narrow(NumberPart(Widen(ProbeTag(song, probed)))), Narrow(value));
      }
    }
  }
}

}  // namespace
}  // namespace quendra
