/*
 * Edits tags through the exported functions and checks what they hold, what they refuse and what a
 * save leaves in the file. A handle keeps a unified list beside a list for each tag type, and an
 * edit in one is not seen in the other before a save and a new load. Quendra_Save takes the
 * unified list to the file, Quendra_SaveEx the list of the type it is given. A value that a format
 * cannot hold is refused at the set call when the format's type is named, and at the save when it
 * came through the unified list. Results are read back from a fresh handle, from the raw bytes, or
 * by another program that reads tags.
 */
#include <algorithm>
#include <cstring>

#include "api/api_support.h"

namespace quendra {
namespace {

// With this type the getters and setters work on the unified list, where names such as TITLE stand
// for the field of whatever format the file has.
constexpr QuendraTagType kAuto = QUENDRA_TAG_AUTOMATIC;

// What a setter is given.
struct Input {
  // The record points into the texts that this object owns, so it is good for as long as the
  // object lives. A temporary in an argument list lasts until the call has returned, which is all
  // that the tests here need.
  Input(const char* name, const std::string& value, int32_t kind = 0, int32_t dataType = 0,
        std::optional<Text> language = {}, std::optional<Text> description = {})
      : name_(name), value_(value), language_(std::move(language)), description_(std::move(description)) {
    // The size counts bytes, two for each UTF-16 unit, and leaves out the terminator: "ab" gives
    // 4. Members that are not named here start as zero, so a record without a language or
    // description has null there, not an empty text.
    record_ = {.Name = name_,
               .Value = value_,
               .ValueSize = static_cast<int32_t>(2 * Widen(value).size()),
               .Kind = kind,
               .DataType = dataType};
    if (language_) record_.Language = *language_;
    if (description_) record_.Description = *description_;
  }
  // Lets an Input stand directly where a setter expects a pointer to a record.
  operator const QuendraExtTag*() const { return &record_; }

 private:
  Text name_, value_;
  std::optional<Text> language_, description_;
  QuendraExtTag record_;
};

// "name|value|language|description|kind|data type", for the tag types that have all these.
std::string Listed(const Handle& tags, int32_t index, QuendraTagType type, int32_t kind = 0) {
  // The kind is read by the call as well as written by it. A counter of four bytes that is asked
  // for with QUENDRA_ID3V2_KIND_BINARY comes back as "BINARY 4 Byte" with kind 7, not as its
  // number.
  QuendraExtTag tag{.Kind = kind};
  if (!Quendra_GetTagByIndexEx(tags, index, type, &tag)) return "<none>";
  return Shown(tag.Name) + "|" + Shown(tag.Value) + "|" + Shown(tag.Language) + "|" + Shown(tag.Description) + "|" +
         std::to_string(tag.Kind) + "|" + std::to_string(tag.DataType);
}

// Gives the body of one entry without its header, so a play counter of 258 is just 00 00 01 02.
Bytes Raw(const Handle& tags, int32_t index, QuendraTagType type) {
  QuendraTagData raw;
  EXPECT_EQ(Quendra_GetTagData(tags, index, type, &raw), QUENDRA_TRUE);
  return DataOf(raw);
}

// A sample file, the type of the tag that it carries, and the names under which that type knows
// the title and the artist.
struct Format {
  const char* sample;
  QuendraTagType type;
  const char* title;
  const char* artist;
};

constexpr Format kFormats[] = {
    {"song.wv", QUENDRA_TAG_APEV2, "Title", "Artist"},         {"song.flac", QUENDRA_TAG_FLAC, "TITLE", "ARTIST"},
    {"song.mp3", QUENDRA_TAG_ID3V2, "TIT2", "TPE1"},           {"song.m4a", QUENDRA_TAG_MP4, "©nam", "©ART"},
    {"song.opus", QUENDRA_TAG_OPUS_VORBIS, "TITLE", "ARTIST"}, {"song.wav", QUENDRA_TAG_WAV, "INAM", "IART"},
    {"song.wma", QUENDRA_TAG_WMA, "Title", "Author"}};

// The title is replaced in place, while the artist is deleted and added anew, so the last check
// covers both ways of changing a list. The artist that the other program finds can come from no
// entry but the second one added.
TEST(Tags, EachFormatIsEditedUnderItsOwnNames) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.sample);
    const TestFile file = TestFile::FromSample(format.sample);
    const Handle tags(file);
    EXPECT_EQ(Quendra_Loaded(tags, format.type), QUENDRA_TRUE);
    EXPECT_EQ(tags.Get(format.title, format.type), "Old title");
    // The name is not in the sample. ID3v2 answers a missing frame with a null pointer, the other
    // types with an empty text.
    EXPECT_EQ(tags.Get("TXYZ", format.type), format.type == QUENDRA_TAG_ID3V2 ? "<null>" : "");

    EXPECT_EQ(tags.Set(format.title, "New title", format.type), QUENDRA_TRUE);
    EXPECT_EQ(Quendra_DeleteTag(tags, Text(format.artist), format.type), QUENDRA_TRUE);
    // The sample has one artist, so a second removal finds nothing and has to say so.
    EXPECT_EQ(Quendra_DeleteTag(tags, Text(format.artist), format.type), QUENDRA_FALSE);
    // An adder returns the index of its new entry, which is the old count. With 5 entries the two
    // artists go to 5 and 6, index 7 is the first beyond the end, and deleting 5 leaves "New
    // artist" as the only one.
    const int32_t count = Quendra_TagCount(tags, format.type);
    EXPECT_EQ(Quendra_AddTag(tags, Text(format.artist), Text("Dropped"), format.type), count);
    EXPECT_EQ(Quendra_AddTagEx(tags, format.type, Input(format.artist, "New artist", 1, 1)), count + 1);
    EXPECT_EQ(Quendra_DeleteTagByIndex(tags, count + 2, format.type), QUENDRA_FALSE);
    EXPECT_EQ(Quendra_DeleteTagByIndex(tags, count, format.type), QUENDRA_TRUE);

    // The edits above went to the format's own list, so the unified list still shows what was
    // loaded. Quendra_SaveEx must therefore write the format's list, or the old title would
    // return.
    EXPECT_EQ(tags.Get("TITLE"), "Old title");
    EXPECT_EQ(Quendra_SaveEx(tags, Text(file), format.type), QUENDRA_OK);
    EXPECT_EQ(ProbeTag(file, "title") + ", " + ProbeTag(file, "artist"), "New title, New artist");
  }
}

// Runs through every value from the unified type to the last one, on empty handles without a file.
// What a getter fills in must be accepted by the matching setter as it stands, for records and for
// raw data alike.
TEST(Tags, ARecordFromAGetterCanBeWrittenBack) {
  const char* name = "TIT2";
  for (QuendraTagType type = kAuto; type <= QUENDRA_TAG_MP4_XTRA; ++type) {
    SCOPED_TRACE(type);
    const Handle tags;
    // ID3v1 has fixed field names and would refuse a frame ID, so it gets ARTIST and ALBUM in
    // place of TIT2 and TALB.
    const Text key(type == QUENDRA_TAG_ID3V1 ? "ARTIST" : name);
    const std::string value = "A value too long to stand inside a string";
    // ID3v2, MP4 and WAV refuse a name that is no frame ID, item type or chunk ID.
    EXPECT_GE(Quendra_AddTag(tags, Text(type == QUENDRA_TAG_ID3V1 ? "ALBUM" : "TALB"), Text("First"), type), 0);
    // Index 1 holds for two reasons: in the growing lists this is the second entry, and in ID3v1
    // it is the fixed place of ARTIST. That is why the first add is merely checked for not being
    // negative.
    EXPECT_EQ(Quendra_AddTag(tags, key, Text(value), type), 1);

    QuendraExtTag tag{};
    ASSERT_EQ(Quendra_GetTagByIndexEx(tags, 1, type, &tag), QUENDRA_TRUE);
    // The record goes straight back into the entry it was read from. Should its pointers lead into
    // that entry, the setter must take the new text before it lets go of the old one.
    EXPECT_EQ(Quendra_SetTagEx(tags, type, &tag), QUENDRA_TRUE);
    ASSERT_EQ(Quendra_GetTagEx(tags, key, type, &tag), QUENDRA_TRUE);
    EXPECT_EQ(Shown(tag.Value), value);
    // A getter counts the terminator in the size, unlike the records that Input builds: 41
    // characters give 2 * 41 + 2 = 84 bytes.
    EXPECT_EQ(Copy(tag.ValueSize), 2 * std::ssize(value) + 2);
    const bool hasItemIndex = type == QUENDRA_TAG_MP4 || type == QUENDRA_TAG_MP4_XTRA;
    // The member that tells the entry's index depends on the type: ItemIndex for the two MP4
    // types, whose data type has a meaning of its own, DataType for the unified list and ID3v2,
    // and Index for the rest.
    EXPECT_EQ(Copy(hasItemIndex                                 ? tag.ItemIndex
                   : type == kAuto || type == QUENDRA_TAG_ID3V2 ? tag.DataType
                                                                : tag.Index),
              1);
    EXPECT_EQ(Quendra_GetTagByIndexEx(tags, -1, type, &tag), QUENDRA_FALSE);

    QuendraTagData raw;
    // The unified list and ID3v1 have no raw form, so both the getter and the setter of raw data
    // must turn them down.
    const bool hasRaw = type != kAuto && type != QUENDRA_TAG_ID3V1;
    ASSERT_EQ(Quendra_GetTagData(tags, 1, type, &raw) != 0, hasRaw);
    EXPECT_EQ(Quendra_SetTagData(tags, 1, type, &raw) != 0, hasRaw);
    EXPECT_EQ(tags.Get(key, type), value);
  }
}

// An add keeps an entry of the same name beside the first one, and a getter by name gives the
// first of them, whatever the case of the letters asked for.
TEST(UnifiedTags, CarryLabelsAndMayRepeat) {
  const Handle tags;
  EXPECT_EQ(tags.Get("ARTIST"), "");
  tags.Set("ARTIST", "A");
  EXPECT_EQ(Quendra_AddTagEx(tags, kAuto, Input("ARTIST", "B", QUENDRA_KIND_TXXX, 0, "deu", "Second")), 1);
  EXPECT_EQ(tags.Get("artist"), "A");
  EXPECT_EQ(Listed(tags, 0, kAuto), "ARTIST|A|||0|0");
  // The last number is the place in the list: the record was added with data type 0 and is read
  // back with 1.
  EXPECT_EQ(Listed(tags, 1, kAuto), "ARTIST|B|deu|Second|1|1");
  EXPECT_EQ(Quendra_DeleteTag(tags, Text("Artist"), kAuto), QUENDRA_TRUE);
  EXPECT_EQ(Quendra_SetTagEx(tags, kAuto, Input("artist", "C")), QUENDRA_TRUE);
  EXPECT_EQ(Listed(tags, 0, kAuto), "ARTIST|C|||0|0");
}

// The text is "abc", a null, "d" and two more nulls, the last being the literal's own. An odd byte
// is ignored, and one null at the end is dropped as the terminator, but no more than one. So 7
// bytes are three units, "abc"; 8 bytes are "abc" and a null, again length 3; 14 bytes are seven
// units and leave 6, with a null inside and one at the end. A size below one unit, or a negative
// one, gives an empty text.
TEST(UnifiedTags, ValueSizeSaysWhereTheTextEnds) {
  const Handle tags;
  const std::pair<int32_t, int> cases[] = {{4, 2}, {6, 3}, {7, 3}, {8, 3}, {10, 5}, {12, 5}, {14, 6}, {1, 0}, {-8, 0}};
  for (const auto& [size, length] : cases) {
    QuendraExtTag tag{.Name = QUENDRA_TEXT("A"), .Value = QUENDRA_TEXT("abc\0d\0"), .ValueSize = size, .ItemIndex = 9};
    Quendra_SetTagEx(tags, kAuto, &tag);
    Quendra_GetTagByIndexEx(tags, 0, kAuto, &tag);
    // The size that comes back includes the terminator, hence the subtraction: a text of 5 units
    // is reported as 12 bytes.
    EXPECT_EQ(tag.ValueSize / 2 - 1, length) << size;
    // Neither call touches this member for the unified list, so the caller's own number survives.
    EXPECT_EQ(Copy(tag.ItemIndex), 9);
  }
}

// Every way into the list is tried with an empty name: by name, by record, as raw data and as a
// picture. Adders answer -1 and setters QUENDRA_FALSE, the count stays the same, and so the save
// that follows has nothing it could stumble over.
TEST(APEv2Tags, RefuseANameThatNoSaveCouldStore) {
  const TestFile file = TestFile::FromSample("song.wv");
  const Handle tags(file);
  const int32_t count = Quendra_TagCount(tags, QUENDRA_TAG_APEV2);
  EXPECT_EQ(Quendra_AddTag(tags, Text(""), Text("a"), QUENDRA_TAG_APEV2), -1);
  EXPECT_EQ(Quendra_AddTagEx(tags, QUENDRA_TAG_APEV2, Input("", "a")), -1);
  EXPECT_EQ(Quendra_SetTag(tags, Text(""), Text("a"), QUENDRA_TAG_APEV2), QUENDRA_FALSE);
  EXPECT_EQ(Quendra_SetTagEx(tags, QUENDRA_TAG_APEV2, Input("", "a")), QUENDRA_FALSE);
  QuendraTagData raw;
  ASSERT_EQ(Quendra_GetTagData(tags, 0, QUENDRA_TAG_APEV2, &raw), QUENDRA_TRUE);
  // The record was just read from a good item, and its name alone is changed, so nothing but the
  // name can be the reason for the refusal.
  raw.Name = QUENDRA_TEXT("");
  EXPECT_EQ(Quendra_SetTagData(tags, 0, QUENDRA_TAG_APEV2, &raw), QUENDRA_FALSE);
  const Bytes png = Sample("cover.png");
  QuendraCoverArtData picture = PictureRecord(png);
  picture.Name = QUENDRA_TEXT("");
  EXPECT_EQ(Quendra_AddCoverArt(tags, QUENDRA_TAG_APEV2, &picture), -1);
  EXPECT_EQ(Quendra_TagCount(tags, QUENDRA_TAG_APEV2), count);
  EXPECT_EQ(Quendra_SaveEx(tags, Text(file), QUENDRA_TAG_APEV2), QUENDRA_OK);

  // Through the unified list, such a name reaches the formats that can hold it.
  tags.Set("", "a");
  EXPECT_EQ(Quendra_Save(tags, Text(file), kAuto), QUENDRA_OK);
}

// The fields exist without a file and cannot be added to or taken away: the count is 7 on an empty
// handle, the valid indices are 0 to 6, and deleting a field just empties it. Names have to be in
// capitals, so "title" is unknown where "TITLE" is found.
TEST(ID3v1Tags, AreSevenFixedFields) {
  constexpr QuendraTagType type = QUENDRA_TAG_ID3V1;
  const Handle tags;
  QuendraExtTag tag{};
  EXPECT_EQ(Quendra_TagCount(tags, type), 7);
  EXPECT_EQ(tags.Get("title", type), "<null>");
  EXPECT_FALSE(tags.Set("title", "x", type) || Quendra_DeleteTagByIndex(tags, 7, type));
  EXPECT_EQ(Quendra_AddTag(tags, Text("title"), Text("x"), type), -1);
  // Nothing is set yet. An empty field is not given by its index, but it is by its name.
  EXPECT_FALSE(Quendra_GetTagByIndexEx(tags, 0, type, &tag));
  EXPECT_TRUE(Quendra_GetTagEx(tags, Text("TITLE"), type, &tag));

  tags.Set("GENRE", "Rock", type);
  // A track is one byte: a number beyond it is refused, not cut to its low bits.
  for (const char* track : {"300", "256", "-1", "99999999999999999999"})
    EXPECT_EQ(Quendra_AddTag(tags, Text("TRACKNUMBER"), Text(track), type), -1) << track;
  EXPECT_EQ(tags.Get("TRACKNUMBER", type), "");
  // The index is the fixed place of the track field, not a count of what has been set so far.
  EXPECT_EQ(Quendra_AddTag(tags, Text("TRACKNUMBER"), Text("44"), type), 5);
  EXPECT_FALSE(tags.Set("TRACKNUMBER", "256", type));
  EXPECT_EQ(tags.Get("TRACKNUMBER", type), "44");
  const TestFile file("song.mp3", Noise(1000));
  EXPECT_EQ(Quendra_SaveEx(tags, Text(file), type), QUENDRA_OK);
  // The file is 1000 bytes of noise and then the tag of 128, so offset 1126 leaves the last two
  // bytes, the track and the genre: 44 is 2C, and Rock is number 17, or 11 in hexadecimal.
  EXPECT_EQ(Slice(file.Content(), 1126), Hex("2C 11"));

  EXPECT_TRUE(Quendra_DeleteTagByIndex(tags, 5, type));
  EXPECT_EQ(tags.Get("TRACKNUMBER", type), "");
  Quendra_SaveEx(tags, Text(file), type);
  // Two bytes are still left from offset 1126, so the second save has replaced the tag and not put
  // another one behind it. The track is zero now, and the genre next to it is untouched.
  EXPECT_EQ(Slice(file.Content(), 1126), Hex("00 11"));
}

// Which labels an entry keeps follows from its frame, as the table shows: COMM holds a language
// and a description, TXXX and WXXX a description alone, and the others neither. The number after
// the labels is the kind, which the frame ID settles when the setter gives none.
TEST(ID3v2Tags, AreWrittenAndReadByTheirKind) {
  constexpr QuendraTagType type = QUENDRA_TAG_ID3V2;
  // A text set by name changes the text alone: the language and description stay.
  const struct {
    // The entry as listed after an add by name, after a record with both labels, and after a
    // second set by name. COMM starts with the language "eng", since an add by name brings none.
    const char *id, *plain, *labelled, *relabelled;
  } cases[] = {{"TIT2", "TIT2|7|||1|0", "TIT2|8|||1|0", "TIT2|9|||1|0"},
               {"TXXX", "TXXX|7|||2|0", "TXXX|8||Key|2|0", "TXXX|9||Key|2|0"},
               {"COMM", "COMM|7|eng||3|0", "COMM|8|deu|Key|3|0", "COMM|9|deu|Key|3|0"},
               {"WOAR", "WOAR|7|||4|0", "WOAR|8|||4|0", "WOAR|9|||4|0"},
               {"WXXX", "WXXX|7|||5|0", "WXXX|8||Key|5|0", "WXXX|9||Key|5|0"},
               {"PCNT", "PCNT|7|||6|0", "PCNT|8|||6|0", "PCNT|9|||6|0"},
               {"TIPL", "TIPL|7|||0|0", "TIPL|8|||0|0", "TIPL|9|||0|0"}};
  for (const auto& [id, plain, labelled, relabelled] : cases) {
    const Handle tags;
    EXPECT_EQ(Quendra_AddTag(tags, Text(id), Text("7"), type), 0);
    EXPECT_EQ(Listed(tags, 0, type), plain);
    EXPECT_EQ(Quendra_SetTagEx(tags, type, Input(id, "8", 0, 0, "deu", "Key")), QUENDRA_TRUE);
    EXPECT_EQ(Listed(tags, 0, type), labelled);
    EXPECT_TRUE(tags.Set(id, "9", type));
    EXPECT_EQ(Listed(tags, 0, type), relabelled);
  }
  {
    // A counter takes as many bytes as it needs. One beyond 64 bits is refused, whichever frame it is meant for, and
    // nothing is stored.
    const Handle tags;
    Quendra_AddTag(tags, Text("PCNT"), Text("4294967296"), type);
    // 4294967296 is two to the power of 32, the first number that needs a fifth byte. The one
    // below it fits into four, which is also the least that a counter takes: 258 is stored as 00
    // 00 01 02.
    EXPECT_EQ(Raw(tags, 0, type), Hex("01 00 00 00 00"));
    Quendra_AddTag(tags, Text("PCNT"), Text("4294967295"), type);
    // Removes the five-byte counter, so that index 0 now means the second one, with which the
    // refused values below must not interfere.
    Quendra_DeleteTagByIndex(tags, 0, type);
    for (const char* count : {"18446744073709551616", "-1", "99999999999999999999"}) {
      EXPECT_FALSE(tags.Set("PCNT", count, type)) << count;
      EXPECT_FALSE(Quendra_SetTagEx(tags, type, Input("POPM", count, QUENDRA_ID3V2_KIND_COUNTER))) << count;
      EXPECT_EQ(Quendra_AddTagEx(tags, type, Input("PCNT", count, QUENDRA_ID3V2_KIND_COUNTER)), -1) << count;
    }
    EXPECT_EQ(Quendra_TagCount(tags, type), 1);
    EXPECT_EQ(Raw(tags, 0, type), Hex("FF FF FF FF"));
  }

  const Handle tags;
  // The frame ID is not one with a known layout, so the kind in the record decides that the text
  // is stored as a counter.
  Quendra_AddTagEx(tags, type, Input("XABC", "258", QUENDRA_ID3V2_KIND_COUNTER));
  EXPECT_EQ(Raw(tags, 0, type), Hex("00 00 01 02"));
  EXPECT_EQ(Listed(tags, 0, type, QUENDRA_ID3V2_KIND_BINARY), "XABC|BINARY 4 Byte|||7|0");

  // A raw text frame begins with its encoding byte, 0 for Latin-1, which makes five bytes with
  // "Band". It takes the place of the counter at index 0, ID and all.
  const QuendraTagData raw{QUENDRA_TEXT("TPE1"), "\0Band", 5};
  EXPECT_EQ(Quendra_SetTagData(tags, 0, type, &raw), QUENDRA_TRUE);
  QuendraExtTag tag{.Kind = 99};
  EXPECT_TRUE(Quendra_GetTagEx(tags, Text("TPE1"), type, &tag));
  // A getter by name does not fill in the name, which stays null as it was. The kind that came in,
  // 99, is replaced by that of the frame.
  EXPECT_EQ(Shown(tag.Name) + Shown(tag.Value) + std::to_string(tag.Kind), "<null>Band1");
}

// The five ways to hand over a value, so that the table below can name one in each row.
enum class Call { SetTag, AddTag, SetTagEx, AddTagEx, SetTagData };

// Whether the setter took the value. SetTagData puts a text frame in the place of the first frame.
bool Took(const Handle& tags, Call call, const char* name, const char* value, int32_t kind) {
  // Setters report with a boolean and adders with an index, where -1 is a refusal; both are
  // brought down to one answer here. The kind matters to the two calls that take a record and is
  // ignored by the others.
  constexpr QuendraTagType type = QUENDRA_TAG_ID3V2;
  switch (call) {
    case Call::SetTag:
      return tags.Set(name, value, type) == QUENDRA_TRUE;
    case Call::AddTag:
      return Quendra_AddTag(tags, Text(name), Text(value), type) >= 0;
    case Call::SetTagEx:
      return Quendra_SetTagEx(tags, type, Input(name, value, kind)) == QUENDRA_TRUE;
    case Call::AddTagEx:
      return Quendra_AddTagEx(tags, type, Input(name, value, kind)) >= 0;
    case Call::SetTagData: {
      const Text text(name);
      // The encoding byte is made with a count, because a literal that starts with a null would
      // give an empty string. The text must outlive the call, as the raw record merely points to
      // it.
      const std::string body = std::string(1, '\0') + value;
      const QuendraTagData raw{text, body.data(), static_cast<int32_t>(body.size())};
      return Quendra_SetTagData(tags, 0, type, &raw) == QUENDRA_TRUE;
    }
  }
  return false;
}

// A frame is named by four capitals or digits, and a counter and a popularimeter take numbers that they can hold.
// Anything else is refused at the call, and the file keeps what it had.
TEST(ID3v2Tags, TakeOnlyWhatAFrameCanHold) {
  // Also the mark of a refusal: a row that expects exactly this text is taken as one whose value
  // must be turned down, so an accepted row has to leave something else in the file.
  constexpr const char* kTitle = "TIT2=Title";
  // For POPM and PCNT the frame ID outweighs the kind in the record: a rating given as binary and
  // a count given as text are both stored as numbers. A rating is one byte, so 255 is taken and
  // 256 is not, and blanks around a number do no harm.
  const struct {
    Call call;
    const char* name;
    const char* value;
    int32_t kind;
    const char* held;  // What mutagen reads; the title alone when the value is refused.
    const char* field = "";
    const char* shown = "";  // What the unified list shows of it at the next load.
  } cases[] = {
      {Call::SetTag, "TIT2", "New", 0, "TIT2=New", "TITLE", "New"},
      {Call::SetTag, "TIT2XYZ", "New", 0, kTitle},
      {Call::SetTag, "TIT", "New", 0, kTitle},
      {Call::SetTag, "", "New", 0, kTitle},
      {Call::SetTag, "tit2", "New", 0, kTitle},
      {Call::SetTag, "T\u00CFT2", "New", 0, kTitle},
      // Its low byte is that of a T.
      {Call::SetTagEx, "\u0154IT2", "New", 0, kTitle},
      {Call::AddTag, "TPE1", "Band", 0, "TIT2=Title\nTPE1=Band", "ARTIST", "Band"},
      {Call::AddTag, "TPE", "Band", 0, kTitle},
      {Call::SetTagEx, "TIT2XYZ", "New", 0, kTitle},
      {Call::AddTagEx, "", "Band", QUENDRA_ID3V2_KIND_TEXT, kTitle},
      {Call::SetTagData, "TPE1", "Band", 0, "TPE1=Band", "ARTIST", "Band"},
      {Call::SetTagData, "TPE", "Band", 0, kTitle},
      {Call::SetTag, "POPM", "255", 0, "POPM:=POPM(email='', rating=255)\nTIT2=Title", "RATING", "255"},
      {Call::SetTag, "POPM", " 196 ", 0, "POPM:=POPM(email='', rating=196)\nTIT2=Title", "RATING", "196"},
      {Call::AddTagEx, "POPM", "128", QUENDRA_ID3V2_KIND_BINARY, "POPM:=POPM(email='', rating=128)\nTIT2=Title",
       "RATING", "128"},
      {Call::SetTag, "POPM", "256", 0, kTitle},
      {Call::SetTag, "POPM", "-1", 0, kTitle},
      {Call::SetTag, "POPM", "high", 0, kTitle},
      {Call::AddTag, "POPM", "", 0, kTitle},
      {Call::SetTag, "PCNT", "12", 0, "PCNT=PCNT(count=12)\nTIT2=Title", "PLAYCOUNT", "12"},
      {Call::SetTagEx, "PCNT", "7", QUENDRA_ID3V2_KIND_TEXT, "PCNT=PCNT(count=7)\nTIT2=Title", "PLAYCOUNT", "7"},
      {Call::SetTag, "PCNT", "many", 0, kTitle},
      {Call::AddTag, "PCNT", "", 0, kTitle},
  };
  for (const auto& [call, name, value, kind, held, field, shown] : cases) {
    SCOPED_TRACE(std::string(name) + " " + value);
    const TestFile file = TestFile::FromSample("song.mp3");
    {
      // The sample's own tag is replaced.
      const Handle tags;
      // Makes the title the first frame, so that SetTagData has an entry to replace and a refused
      // call has something that it must leave alone.
      ASSERT_TRUE(tags.Set("TIT2", "Title", QUENDRA_TAG_ID3V2));
      const int32_t count = Quendra_TagCount(tags, QUENDRA_TAG_ID3V2);
      const bool refused = std::string_view(held) == kTitle;
      EXPECT_EQ(Took(tags, call, name, value, kind), !refused);
      if (refused) {
        EXPECT_EQ(Quendra_TagCount(tags, QUENDRA_TAG_ID3V2), count);
      }
      // The save runs after a refusal too, and must then write the title alone.
      ASSERT_EQ(Quendra_SaveEx(tags, Text(file), QUENDRA_TAG_ID3V2), QUENDRA_OK);
    }
    EXPECT_EQ(MutagenTag(file, "*"), held);
    if (*field != 0) {
      EXPECT_EQ(Handle(file).Get(field), shown);
    }
  }

  // A popularimeter keeps its e-mail and counter when its rating is set.
  const Handle tags;
  // The e-mail with its null, the rating 1 and a counter of 5 in four bytes: nine bytes in all.
  // The add before the call is needed because raw data can replace an entry but not create one.
  const QuendraTagData raw{QUENDRA_TEXT("POPM"), "a@b\0\x01\0\0\0\x05", 9};
  ASSERT_TRUE(Took(tags, Call::AddTag, "POPM", "1", 0));
  ASSERT_EQ(Quendra_SetTagData(tags, 0, QUENDRA_TAG_ID3V2, &raw), QUENDRA_TRUE);
  EXPECT_TRUE(tags.Set("POPM", "200", QUENDRA_TAG_ID3V2));
  // 200 is C8. The bytes on both sides of it are the ones that were put in.
  EXPECT_EQ(Raw(tags, 0, QUENDRA_TAG_ID3V2), Hex("'a@b' 00 C8 00000005"));
}

TEST(MP4Tags, AreStoredByTheirKind) {
  constexpr QuendraTagType type = QUENDRA_TAG_MP4;
  const Handle tags;
  // The kind chooses the width of the integer: 1, 2, 4, 6 or 8 bytes for the kinds 2 to 6, with
  // the high byte first. 258 is 01 02 with zeros in front, and the single byte gets 255 as its
  // largest value.
  const std::pair<int32_t, const char*> cases[] = {
      {2, "FF"}, {3, "01 02"}, {4, "0000 0102"}, {5, "0000 0000 0102"}, {6, "0000 0000 0000 0102"}};
  for (const auto& [kind, bytes] : cases) {
    const std::string value = kind == 2 ? "255" : "258";
    EXPECT_EQ(Quendra_SetTagEx(tags, type, Input("tmpo", value, kind, 21)), QUENDRA_TRUE);
    EXPECT_EQ(Raw(tags, 0, type), Hex(bytes));
    EXPECT_EQ(Listed(tags, 0, type), "tmpo|" + value + "|||" + std::to_string(kind) + "|21");
  }
  // A number that the kind cannot hold is refused, and nothing is stored.
  const std::pair<int32_t, const char*> refused[] = {{2, "256"}, {2, "-1"}, {3, "70000"}, {5, "281474976710656"}};
  for (const auto& [kind, value] : refused) {
    EXPECT_EQ(Quendra_SetTagEx(tags, type, Input("tmpo", value, kind, 21)), QUENDRA_FALSE) << value;
    EXPECT_EQ(Quendra_AddTagEx(tags, type, Input("cpil", value, kind, 21)), -1) << value;
  }
  EXPECT_EQ(Quendra_TagCount(tags, type), 1);
  // The last accepted value of the loop above, 258 in eight bytes, has outlived all refusals.
  EXPECT_EQ(Listed(tags, 0, type), "tmpo|258|||6|21");

  // For a "----" item the record's language carries the item's name and its description the domain
  // that the name belongs to.
  EXPECT_EQ(Quendra_AddTagEx(tags, type, Input("----", "Calm", 1, 1, "MOOD", "org.example")), 1);
  // With kind 0 the value is left out of account and "Calm" stays. The name changes to TEMPER, and
  // the domain, which this record leaves null, is kept.
  Quendra_SetTagEx(tags, type, Input("----", "Ignored", 0, 1, "TEMPER"));
  EXPECT_EQ(Listed(tags, 1, type), "----|Calm|TEMPER|org.example|1|1");

  QuendraTagData raw;
  // An add with kind 0 makes an entry that has no data yet, so there are no raw bytes to read or
  // to replace.
  EXPECT_EQ(Quendra_AddTagEx(tags, type, Input("none", "Ignored")), 2);
  EXPECT_FALSE(Quendra_GetTagData(tags, 2, type, &raw) || Quendra_SetTagData(tags, 2, type, &raw));
}

// This list has no save of its own: the call with its type is refused, and saving the MP4 tag
// writes it along. It can be loaded by itself, though.
TEST(MP4XtraTags, AreStoredByTheirType) {
  constexpr QuendraTagType type = QUENDRA_TAG_MP4_XTRA;
  const std::string guid = "{75B22630-668E-11CF-A6D9-00AA0062CE6C}";
  const TestFile file = TestFile::FromSample("song.m4a");
  const Handle tags(file);
  EXPECT_TRUE(Quendra_SetTagEx(tags, type, Input("Count", "12", 0, QUENDRA_XTRA_INTEGER)));
  // "12x" is neither a number, nor a date, nor a GUID, so the existing entry cannot take it as any
  // of these.
  for (const int32_t dataType : {QUENDRA_XTRA_INTEGER, QUENDRA_XTRA_DATE_TIME, QUENDRA_XTRA_GUID})
    EXPECT_FALSE(Quendra_SetTagEx(tags, type, Input("Count", "12x", 0, dataType)));
  EXPECT_EQ(Quendra_AddTagEx(tags, type, Input("ID", guid, 0, QUENDRA_XTRA_GUID)), 1);
  // An add treats the same text otherwise than a set does: the entry is made, and its number is 0,
  // as the load below shows.
  EXPECT_EQ(Quendra_AddTagEx(tags, type, Input("Zero", "12x", 0, QUENDRA_XTRA_INTEGER)), 2);
  EXPECT_TRUE(Quendra_SetTagEx(tags, type, Input("When", "2021-03-04 07:08:09", 0, QUENDRA_XTRA_DATE_TIME)));
  // Comes and goes before the save, so that the count of 4 below also shows that nothing of it was
  // written.
  EXPECT_TRUE(tags.Set("Gone", "Soon", type) && Quendra_DeleteTag(tags, Text("Gone"), type));
  EXPECT_EQ(Quendra_SaveEx(tags, Text(file), type), QUENDRA_ERROR_UNEXPECTED);
  EXPECT_EQ(Quendra_SaveEx(tags, Text(file), QUENDRA_TAG_MP4), QUENDRA_OK);

  const Handle saved;
  EXPECT_EQ(Quendra_Load(saved, Text(file), type, QUENDRA_FALSE), 0);
  EXPECT_EQ(Quendra_Loaded(saved, type), QUENDRA_TRUE);
  EXPECT_EQ(Quendra_TagCount(saved, type), 4);
  EXPECT_EQ(Listed(saved, 0, type), "Count|12|||0|19");
  EXPECT_EQ(Listed(saved, 1, type), "ID|" + guid + "|||0|72");
  EXPECT_EQ(Listed(saved, 2, type), "Zero|0|||0|19");
  // The form of the date is left open, as is whether the clock has 12 or 24 hours; the end of the
  // time and the type are what is compared.
  EXPECT_TRUE(Listed(saved, 3, type).ends_with("08:09|||0|21") || Listed(saved, 3, type).ends_with("08:09 AM|||0|21"));
}

// A value set in an MP4 file is stored in its item's own layout, as another reader takes it, or refused with the file's
// value as it was: with the MP4 tag type at the set call, through the unified list at the save.
TEST(MP4Values, AreStoredAsAskedOrRefused) {
  constexpr QuendraTagType kMP4 = QUENDRA_TAG_MP4;
  // One set call. Unless a row says otherwise it goes to the unified list with kind 0, and a null
  // value means that there is no step to make.
  struct Step {
    const char* name = nullptr;
    const char* value = nullptr;
    QuendraTagType type = kAuto;
    int32_t kind = 0;
  };
  // A row with a null in `held` expects a refusal. Its `reloaded` then shows the earlier state:
  // "BPM=" where the file had no such value, or what `stored` put there first.
  const struct {
    Step set;
    const char* key;       // The item as mutagen names it.
    const char* held;      // What mutagen then reads; null when the value is refused.
    const char* reloaded;  // The unified tag that a load then shows, as "NAME=value".
    Step stored = {};      // Saved before, under the same name unless it says otherwise.
  } cases[] = {
      {{"\u00A9nam", "New title", kMP4}, "\u00A9nam", "New title", "TITLE=New title"},
      {{"\u00A9namEXTRA", "New title", kMP4}, "\u00A9nam", nullptr, "TITLE=Old title"},
      {{"ab", "New title", kMP4}, "\u00A9nam", nullptr, "TITLE=Old title"},
      {{"\u00A9n\u0101m", "New title", kMP4}, "\u00A9nam", nullptr, "TITLE=Old title"},
      {{"trkn", "3/12", kMP4}, "trkn", "(3, 12)", "TRACKNUMBER=3"},
      {{"trkn", " 3 / 12 ", kMP4}, "trkn", "(3, 12)", "TOTALTRACKS=12"},
      {{"trkn", "abc", kMP4}, "trkn", nullptr, "TRACKNUMBER="},
      {{"trkn", "3/65536", kMP4}, "trkn", nullptr, "TRACKNUMBER="},
      {{"disk", "1/2", kMP4}, "disk", "(1, 2)", "DISCNUMBER=1"},
      {{"tmpo", "120", kMP4}, "tmpo", "120", "BPM=120"},
      {{"tmpo", "70000", kMP4}, "tmpo", nullptr, "BPM="},
      {{"cpil", "1", kMP4}, "cpil", "True", "PARTOFCOMPILATION=1"},
      {{"cpil", "false", kMP4}, "cpil", nullptr, "PARTOFCOMPILATION="},
      {{"pgap", "0", kMP4}, "pgap", "False", "GAPLESSPLAYBACK=0"},
      {{"stik", "2", kMP4}, "stik", "2", "MEDIA=Audiobook"},
      {{"----", "Calm", kMP4}, "----:com.apple.iTunes:MOOD", "b'Calm'", "MOOD=Calm", {"MOOD", "Happy"}},
      // Without a mean and a name, other readers would turn down the whole tag.
      {{"----", "Calm", kMP4}, "\u00A9nam", nullptr, "TITLE=Old title"},

      {{"PURCHASECOUNTRY", "Japan"}, "sfID", "143462", "PURCHASECOUNTRY=Japan"},
      {{"PURCHASECOUNTRY", " 2147483647 "}, "sfID", "2147483647", "PURCHASECOUNTRY=2147483647"},
      {{"PURCHASECOUNTRY", "-1"}, "sfID", nullptr, "PURCHASECOUNTRY="},
      // Other readers would show it as a negative number.
      {{"PURCHASECOUNTRY", "3000000000"}, "sfID", nullptr, "PURCHASECOUNTRY=Japan", {"", "Japan"}},
      {{"PURCHASECOUNTRY", "Mexico"}, "sfID", nullptr, "PURCHASECOUNTRY=Japan", {"", "Japan"}},
      {{"MEDIA", "Audiobook"}, "stik", "2", "MEDIA=Audiobook"},
      {{"MEDIA", "10"}, "stik", "10", "MEDIA=TV Show"},
      {{"MEDIA", "Podcast"}, "stik", nullptr, "MEDIA=Audiobook", {"", "Audiobook"}},
      {{"MEDIA", "CD"}, "stik", nullptr, "MEDIA=Audiobook", {"", "Audiobook"}},
      {{"MEDIA", "music"}, "stik", nullptr, "MEDIA=Audiobook", {"", "Audiobook"}},
      {{"PARTOFCOMPILATION", "1"}, "cpil", "True", "PARTOFCOMPILATION=1"},
      {{"PARTOFCOMPILATION", "false"}, "cpil", "False", "PARTOFCOMPILATION=0", {"", "1"}},
      {{"PARTOFCOMPILATION", "Yes"}, "cpil", "True", "PARTOFCOMPILATION=1"},
      {{"PARTOFCOMPILATION", "2"}, "cpil", "True", "PARTOFCOMPILATION=2"},
      {{"PARTOFCOMPILATION", "300"}, "cpil", nullptr, "PARTOFCOMPILATION=1", {"", "1"}},
      {{"GAPLESSPLAYBACK", "false"}, "pgap", "False", "GAPLESSPLAYBACK=0", {"", "1"}},
      {{"GAPLESSPLAYBACK", "300"}, "pgap", nullptr, "GAPLESSPLAYBACK="},
      {{"TRACKNUMBER", "3/12"}, "trkn", "(3, 12)", "TRACKNUMBER=3"},
      {{"TRACKNUMBER", "3 / 12"}, "trkn", "(3, 12)", "TOTALTRACKS=12"},
      {{"TRACKNUMBER", "3 "}, "trkn", "(3, 0)", "TRACKNUMBER=3", {"", "5"}},
      {{"BPM", "120"}, "tmpo", "120", "BPM=120"},
      {{"BPM", "120 "}, "tmpo", "120", "BPM=120"},
      {{"BPM", "70000"}, "tmpo", nullptr, "BPM="},
      // A value that its unified field could not hold stays as it is stored while nobody changes it.
      {{"TITLE", "New title"}, "tmpo", "99999", "BPM=99999", {"tmpo", "99999", kMP4, QUENDRA_MP4_KIND_INTEGER32}},
      {{"BPM", "100000"}, "tmpo", nullptr, "BPM=99999", {"tmpo", "99999", kMP4, QUENDRA_MP4_KIND_INTEGER32}},
  };
  for (const auto& [set, key, held, reloaded, stored] : cases) {
    SCOPED_TRACE(std::string(set.name) + " " + set.value);
    const TestFile file = TestFile::FromSample("song.m4a");
    if (stored.value != nullptr) {
      const Handle tags(file);
      // An empty name stands for the one that the row sets afterwards, which spares the table from
      // repeating it.
      const std::string name = *stored.name != 0 ? stored.name : set.name;
      ASSERT_EQ(Quendra_SetTagEx(tags, stored.type, Input(name.c_str(), stored.value, stored.kind)), QUENDRA_TRUE);
      ASSERT_EQ(
          stored.type == kAuto ? Quendra_Save(tags, Text(file), kAuto) : Quendra_SaveEx(tags, Text(file), stored.type),
          QUENDRA_OK);
    }
    const Bytes before = file.Content();
    // Taken after the preparing step, so that a refused row is compared with the prepared file and
    // not with the bare sample.
    const std::string old = MutagenTag(file, key);
    {
      const Handle tags(file);
      const bool refused = held == nullptr;
      // The format's own type knows the item's layout and answers at once, for an add as well as
      // for a set. The unified list takes any text, and the refusal shows in the save, which must
      // not have changed a byte of the file.
      if (set.type == kMP4) {
        const int32_t count = Quendra_TagCount(tags, set.type);
        EXPECT_EQ(tags.Set(set.name, set.value, set.type), refused ? QUENDRA_FALSE : QUENDRA_TRUE);
        if (refused) {
          EXPECT_EQ(Quendra_AddTag(tags, Text(set.name), Text(set.value), set.type), -1);
          EXPECT_EQ(Quendra_TagCount(tags, set.type), count);
        }
        if (!refused) {
          EXPECT_EQ(Quendra_SaveEx(tags, Text(file), set.type), QUENDRA_OK);
        }
      } else {
        EXPECT_EQ(tags.Set(set.name, set.value, set.type), QUENDRA_TRUE);
        EXPECT_EQ(Quendra_Save(tags, Text(file), kAuto), refused ? QUENDRA_ERROR_UNEXPECTED : QUENDRA_OK);
      }
      if (refused) {
        EXPECT_EQ(file.Content(), before);
      }
    }
    EXPECT_EQ(MutagenTag(file, key), held != nullptr ? held : old);
    // Splits "BPM=120" at the first equals sign. The name is used for the lookup, and the whole is
    // compared, so that a row ending in the sign expects an empty value.
    const std::string name(reloaded, std::strchr(reloaded, '=') - reloaded);
    EXPECT_EQ(name + "=" + Handle(file).Get(name), reloaded);
  }
}

// Names that begin with BEXT or CART, in either case, lead to fields of chunks of their own and
// not to INFO items, which is why the count of items stays 0 all through.
TEST(WAVTags, ReservedNamesReachTheBroadcastFields) {
  constexpr QuendraTagType type = QUENDRA_TAG_WAV;
  const TestFile file = TestFile::FromSample("plain.wav");
  const Handle tags(file);
  tags.Set("bext description", "On air", type);
  tags.Set("BEXT TimeReference", "4147200000", type);
  tags.Set("CART PostTimer3", "MRK 1000", type);
  // Larger than a signed 32-bit number can be, so it comes back whole only if the timer is treated
  // as unsigned throughout.
  QuendraCARTPostTimer timer{QUENDRA_TEXT("SEG1"), 4'000'000'000};
  EXPECT_EQ(Quendra_SetCARTPostTimer(tags, 7, &timer), QUENDRA_TRUE);
  // There are eight timers, numbered 0 to 7; setting, reading and clearing each refuse a number
  // outside that range.
  EXPECT_FALSE(Quendra_SetCARTPostTimer(tags, 8, &timer) || Quendra_GetCARTPostTimer(tags, -1, &timer) ||
               Quendra_ClearCARTPostTimer(tags, 8));
  EXPECT_EQ(Quendra_TagCount(tags, type), 0);
  EXPECT_EQ(Quendra_SaveEx(tags, Text(file), type), QUENDRA_OK);
  EXPECT_EQ(ProbeTag(file, "time_reference"), "4147200000");

  const Handle saved(file);
  EXPECT_EQ(saved.Get("CART PostTimer7", type), "SEG1 4000000000");
  EXPECT_EQ(Quendra_GetCARTPostTimer(saved, 3, &timer), QUENDRA_TRUE);
  // The text "MRK 1000" was split at the blank into a usage and a value.
  EXPECT_EQ(Shown(timer.Usage) + std::to_string(timer.Value), "MRK1000");
  EXPECT_EQ(Quendra_ClearCARTPostTimer(saved, 3), QUENDRA_TRUE);
  // A cleared timer is still there: an empty usage, the blank between the two parts, and the value
  // 0.
  EXPECT_EQ(saved.Get("CART PostTimer3", type), " 0");
  EXPECT_FALSE(Quendra_DeleteTag(saved, Text("CART PostTimer9"), type));

  // A record means an INFO item, and such a name is none.
  EXPECT_EQ(Quendra_SetTagEx(saved, type, Input("BEXT Description", "Item")), QUENDRA_FALSE);
  EXPECT_EQ(saved.Get("BEXT Description", type), "On air");
  EXPECT_TRUE(Quendra_DeleteTag(saved, Text("BEXT Description"), type));
  // Deleting such a name empties the field, and a later read gives an empty text, not a null.
  EXPECT_EQ(saved.Get("BEXT Description", type), "");
  EXPECT_EQ(Quendra_TagCount(saved, type), 0);
}

// The bytes that follow the first occurrence of `marker` in the file, from `offset` on.
Bytes BytesBehind(const TestFile& file, std::string_view marker, size_t offset, size_t count) {
  // The offset counts from the start of the marker, so 4 skips a marker of four letters. Without
  // the marker the result is empty, which no expected value equals.
  const Bytes content = file.Content();
  const auto found = std::ranges::search(content, Ascii(marker));
  if (found.empty()) return {};
  return Slice(content, found.begin() - content.begin() + offset, count);
}

// A number is stored in its field exactly, or refused with the file as it was: through the unified list at the save,
// with the WAV tag type when it is set.
TEST(Values, AreStoredExactlyOrRefused) {
  // The field has 64 bytes and is shown in full: the three that are set and 61 zeros, as pairs of
  // digits with blanks between them. The table keeps a pointer into this string, so it must not
  // change after the loop.
  std::string kUMID = "0A 1B FF";
  for (int byte = 3; byte < 64; ++byte) kUMID += " 00";
  // Where the field lies behind its marker: a frame's size, flags and body, or a chunk's body at the field's offset.
  const struct {
    const char* sample;
    const char* name;
    const char* value;
    const char* marker;
    size_t offset;
    const char* stored;           // Null when the number is refused.
    const char* shown = nullptr;  // What a load shows, when that is not the value.
  } cases[] = {
      {"song.mp3", "PLAYCOUNT", "4294967295", "PCNT", 4, "00000004 0000 FFFFFFFF"},
      {"song.mp3", "PLAYCOUNT", "4294967296", "PCNT", 4, "00000005 0000 0100000000"},
      {"song.mp3", "PLAYCOUNT", "18446744073709551615", "PCNT", 4, "00000008 0000 FFFFFFFFFFFFFFFF"},
      {"song.mp3", "PLAYCOUNT", "many", "PCNT", 4, "00000004 0000 00000000", "0"},
      {"song.mp3", "PLAYCOUNT", "18446744073709551616", "PCNT", 4, nullptr},
      {"song.mp3", "PLAYCOUNT", "-1", "PCNT", 4, nullptr},
      {"song.wav", "BEXT Version", "65535", "bext", 8 + 346, "FFFF"},
      {"song.wav", "BEXT Version", "70000", "bext", 8 + 346, nullptr},
      {"song.wav", "BEXT Version", "-1", "bext", 8 + 346, nullptr},
      {"song.wav", "BEXT LoudnessValue", "-1", "bext", 8 + 412, "FFFF", "65535"},
      {"song.wav", "BEXT LoudnessRange", "65535", "bext", 8 + 414, "FFFF"},
      {"song.wav", "BEXT MaxTruePeakLevel", "-32768", "bext", 8 + 416, "0080", "32768"},
      {"song.wav", "BEXT MaxTruePeakLevel", "-40000", "bext", 8 + 416, nullptr},
      {"song.wav", "BEXT MaxMomentaryLoudness", "65536", "bext", 8 + 418, nullptr},
      {"song.wav", "BEXT MaxShortTermLoudness", "65537", "bext", 8 + 420, nullptr},
      {"song.wav", "BEXT TimeReference", "18446744073709551615", "bext", 8 + 338, "FFFFFFFFFFFFFFFF"},
      {"song.wav", "BEXT TimeReference", "18446744073709551616", "bext", 8 + 338, nullptr},
      {"song.wav", "BEXT TimeReference", "-1", "bext", 8 + 338, nullptr},
      {"song.wav", "CART LevelReference", "4294967295", "cart", 8 + 680, "FFFFFFFF"},
      {"song.wav", "CART LevelReference", "4294967296", "cart", 8 + 680, nullptr},
      {"song.wav", "CART PostTimer2", "MRK 4294967296", "cart", 8 + 700, nullptr},
      {"song.wav", "BEXT UMID", "0A 1b FF", "bext", 8 + 348, "0A1BFF00", kUMID.c_str()},
      {"song.wav", "BEXT UMID", "0A 100", "bext", 8 + 348, nullptr},
  };
  for (const auto& [sample, name, value, marker, offset, stored, shown] : cases) {
    SCOPED_TRACE(std::string(name) + " " + value);
    std::vector<QuendraTagType> types = {kAuto};
    // PLAYCOUNT is a name of the unified list, so its rows run once. The BEXT and CART names are
    // known to the WAV type as well, and their rows run both ways.
    if (std::string_view(marker) != "PCNT") types.push_back(QUENDRA_TAG_WAV);
    for (const QuendraTagType type : types) {
      const TestFile file = TestFile::FromSample(sample);
      const Bytes before = file.Content();
      const Handle tags(file);
      // Set in the unified list, the number waits for the save; a format's tag type knows its fields at once.
      if (type != kAuto) {
        const std::string old = tags.Get(name, type);
        EXPECT_EQ(tags.Set(name, value, type), stored != nullptr ? QUENDRA_TRUE : QUENDRA_FALSE);
        if (stored == nullptr) {
          EXPECT_EQ(tags.Get(name, type), old);
        }
      } else {
        EXPECT_EQ(tags.Set(name, value, type), QUENDRA_TRUE);
      }
      if (stored == nullptr) {
        if (type == kAuto) {
          EXPECT_EQ(Quendra_Save(tags, Text(file), type), QUENDRA_ERROR_UNEXPECTED);
        }
        EXPECT_EQ(file.Content(), before);
        // Nothing was written, so there are no stored bytes to compare.
        continue;
      }
      const QuendraResult saved =
          type == kAuto ? Quendra_Save(tags, Text(file), type) : Quendra_SaveEx(tags, Text(file), type);
      ASSERT_EQ(saved, QUENDRA_OK);
      // As many bytes are compared as the row gives. For the UMID that is four, the last of which
      // shows that the rest is filled with zeros.
      EXPECT_EQ(BytesBehind(file, marker, offset, Hex(stored).size()), Hex(stored));
      EXPECT_EQ(Handle(file).Get(name, type), shown != nullptr ? shown : value);
    }
  }
  // What another reader makes of the widest time reference, and of a UMID, which it shows as one number.
  const TestFile file = TestFile::FromSample("song.wav");
  {
    const Handle tags(file);
    tags.Set("BEXT TimeReference", "18446744073709551615");
    tags.Set("BEXT UMID", "0A 1b FF");
    ASSERT_EQ(Quendra_Save(tags, Text(file), kAuto), QUENDRA_OK);
  }
  EXPECT_EQ(ProbeTag(file, "time_reference"), "18446744073709551615");
  // The expected number has 64 digits, 6 that are set and 58 zeros, so this reader shows the first
  // 32 bytes of the field.
  EXPECT_EQ(ProbeTag(file, "umid"), "0x0A1BFF" + std::string(58, '0'));
}

// A null inside a record's value separates two values, and each gets its own attribute under the
// same name. The index that an add returns is that of the first, while the count grows by the
// number of values.
TEST(WMATags, KeepEachValueOfARecordInAnAttributeOfItsOwn) {
  constexpr QuendraTagType type = QUENDRA_TAG_WMA;
  const TestFile file = TestFile::FromSample("song.wma");
  // Joins the values of all attributes of that name in the order of the list, so that the number
  // of attributes can be seen as well as their contents.
  const auto moods = [type](const Handle& tags) {
    std::string shown;
    QuendraExtTag tag{};
    for (int32_t index = 0; Quendra_GetTagByIndexEx(tags, index, type, &tag); ++index)
      if (Shown(tag.Name) == "WM/Mood") shown += Shown(tag.Value) + ";";
    return shown;
  };
  const Handle tags(file);
  // Eight bytes are four units: A, the separating null, B and the literal's own null, which counts
  // as the terminator and is dropped.
  const QuendraExtTag two{.Name = QUENDRA_TEXT("WM/Mood"), .Value = QUENDRA_TEXT("A\0B"), .ValueSize = 8};
  EXPECT_EQ(Quendra_SetTagEx(tags, type, &two), QUENDRA_TRUE);
  EXPECT_EQ(moods(tags), "A;B;");
  // The values go into the attributes of the name in turn.
  const QuendraExtTag one{.Name = QUENDRA_TEXT("wm/mood"), .Value = QUENDRA_TEXT("C\0\0"), .ValueSize = 8};
  EXPECT_EQ(Quendra_SetTagEx(tags, type, &one), QUENDRA_TRUE);
  // The second value of this record is empty, and it leaves the second attribute as it was. The
  // name was given in small letters and still found the same attributes.
  EXPECT_EQ(moods(tags), "C;B;");
  const int32_t count = Quendra_TagCount(tags, type);
  EXPECT_EQ(Quendra_AddTagEx(tags, type, &two), count);
  EXPECT_EQ(Quendra_TagCount(tags, type), count + 2);
  ASSERT_EQ(Quendra_SaveEx(tags, Text(file), type), QUENDRA_OK);
  EXPECT_EQ(moods(Handle(file)), "C;B;A;B;");
}

// An INFO item is a chunk, whose ID has four characters; the low bytes of any other name would be another ID.
TEST(WAVTags, RefuseANameThatIsNoChunkID) {
  constexpr QuendraTagType type = QUENDRA_TAG_WAV;
  const TestFile file = TestFile::FromSample("song.wav");
  const Bytes before = file.Content();
  const Handle tags(file);
  const int32_t count = Quendra_TagCount(tags, type);
  for (const char* name : {"INAMX", "INA", "", "IN\u00C4M", "IN\u0141M", "IN\tM"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(tags.Set(name, "Refused", type), QUENDRA_FALSE);
    EXPECT_EQ(Quendra_SetTagEx(tags, type, Input(name, "Refused")), QUENDRA_FALSE);
    EXPECT_EQ(Quendra_AddTag(tags, Text(name), Text("Refused"), type), -1);
    EXPECT_EQ(Quendra_AddTagEx(tags, type, Input(name, "Refused")), -1);
    const Text text(name);
    // The data is a valid item, "R" with its null, so that the name alone can be at fault.
    const QuendraTagData raw{text, "R\0", 2, 1};
    EXPECT_EQ(Quendra_SetTagData(tags, 0, type, &raw), QUENDRA_FALSE);
    EXPECT_EQ(Quendra_TagCount(tags, type), count);
  }
  EXPECT_EQ(tags.Get("INAM", type), "Old title");
  ASSERT_EQ(Quendra_SaveEx(tags, Text(file), type), QUENDRA_OK);
  EXPECT_EQ(ProbeTag(file, "title"), "Old title");
  // Looks through the whole file, since a refused value could also have been stored under some
  // other ID.
  EXPECT_EQ(AsChars(file.Content()).find("Refused"), std::string::npos);

  // The control: a name of four characters, new or old, is stored under itself.
  EXPECT_EQ(tags.Set("INAM", "New title", type), QUENDRA_TRUE);
  EXPECT_EQ(tags.Set("ISBJ", "Subject", type), QUENDRA_TRUE);
  ASSERT_EQ(Quendra_SaveEx(tags, Text(file), type), QUENDRA_OK);
  EXPECT_EQ(ProbeTag(file, "title"), "New title");
  // The chunk as it must lie in the file: the ID, the size 8 with its low byte first, and the
  // seven letters with their null.
  EXPECT_NE(AsChars(file.Content()).find(AsChars(Hex("'ISBJ' 08000000 'Subject' 00"))), std::string::npos);
  const Handle saved(file);
  EXPECT_EQ(saved.Get("INAM", type) + "|" + saved.Get("ISBJ", type), "New title|Subject");
  // INAM was there before and is replaced; ISBJ is the one new item.
  EXPECT_EQ(Quendra_TagCount(saved, type), count + 1);
  EXPECT_NE(file.Content(), before);
}

// A Vorbis field name has characters from the blank to the closing brace, without the equals sign,
// which ends the name. "A~" and "A\tB" lie just outside and below that range, and the accepted "
// !}" contains both of its ends. The FLAC list is held to the same rule, though the file is an
// Opus file.
TEST(VorbisTags, RefuseNamesThatTheFormatCannotHold) {
  const TestFile file = TestFile::FromSample("song.opus");
  const Handle tags(file);
  for (const QuendraTagType type : {QUENDRA_TAG_FLAC, QUENDRA_TAG_OPUS_VORBIS}) {
    for (const char* name : {"", "A=B", "Gr\u00F6\u00DFe", "A~", "A\tB"}) {
      SCOPED_TRACE(name);
      const int32_t count = Quendra_TagCount(tags, type);
      EXPECT_EQ(tags.Set(name, "v", type), QUENDRA_FALSE);
      EXPECT_EQ(Quendra_AddTag(tags, Text(name), Text("v"), type), -1);
      const Text text(name);
      // The value is good and the entry at index 0 exists, so that only the name can cause the
      // refusal.
      const QuendraTagData raw{text, "v", 1, 1};
      EXPECT_EQ(Quendra_SetTagData(tags, 0, type, &raw), QUENDRA_FALSE);
      EXPECT_EQ(Quendra_TagCount(tags, type), count);
    }
    EXPECT_EQ(tags.Set(" !}", "v", type), QUENDRA_TRUE);
  }
  // Through the unified list such a name goes only where it can be held.
  tags.Set("A=B", "v");
  tags.Set("Gr\u00F6\u00DFe", "v");
  tags.Set("TITLE", "New title");
  ASSERT_EQ(Quendra_Save(tags, Text(file), QUENDRA_TAG_AUTOMATIC), QUENDRA_OK);
  // Written as they stand, "A=B" and its value would make "A=B=v", which a reader takes as a field
  // A with the value "B=v". So A must be missing, while the title from the same save has arrived.
  EXPECT_EQ(ProbeTag(file, "title") + ProbeTag(file, "A"), "New title");
  const Handle saved(file);
  EXPECT_EQ(saved.Get("A") + saved.Get("A=B"), "");
}

}  // namespace
}  // namespace quendra
