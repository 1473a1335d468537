/*
 * Checks that editing the tag of an ASF file keeps everything the editor does not offer, and the
 * audio behind the header. Small builders put together objects, descriptors and records byte by
 * byte. Edit then runs the usual path: an AsfEditor opens the stream, a TWMATag loads from it, is
 * changed and saves through the same editor. Afterwards Holds looks for the expected records among
 * the raw bytes, or the whole content is compared. The later tests damage the header in many ways,
 * and limit what can be written, to see what is still read, saved or refused.
 */
#include "wma/asf_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "streams/byte_writer.h"
#include "support/bytes.h"
#include "wma/asf_properties.h"
#include "wma/wma_tag.h"

namespace quendra {
namespace {

constexpr Guid kHeader = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C);
constexpr Guid kData = MakeGuid(0x75B22636, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C);
constexpr Guid kExtension = MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE3'00C00C205365);
constexpr Guid kPadding = MakeGuid(0x1806D474, 0xCADF, 0x4509, 0xA4BA'9AABCB96AAE8);
// An ID the editor has no handling for; objects with it have to survive a save as they are.
constexpr Guid kUnknown = MakeGuid(1, 2, 3, 4);

// The order matters: the values 0 to 5 are written into the files as the ASF type codes.
enum StoredType { String, Binary, Bool, DWord, QWord, Word };

// The size of an object includes its own header, 16 bytes of ID and 8 of size.
Bytes Object(const Guid& id, const Bytes& body) {
  return ByteWriter().Put(id).U64LE(24 + body.size()).Put(body).Finish();
}

Bytes Extension(const Bytes& objects) {
  // 18 reserved bytes, left at zero here, stand in front of the size of the nested objects.
  return Object(kExtension, ByteWriter().Zeros(18).U32LE(objects.size()).Put(objects).Finish());
}

Bytes Audio() { return Object(kData, Noise(100)); }

Bytes AsfFile(const Bytes& objects) {
  // The 6 bytes in front of the first object hold the object count and two reserved bytes. They
  // are zero in this input, yet it opens, and a save writes the true count.
  return Object(kHeader, Bytes(6) + Object(kAsfFileProperties, Bytes(80)) + objects) + Audio();
}

// The form used in the extended content description: the value length has 16 bits, and the name
// stands in front of the type. Lengths count bytes, not characters.
Bytes Descriptor(std::u16string_view name, int type, const Bytes& value) {
  const Bytes stored = ToWMAString(name);
  return ByteWriter().U16LE(stored.size()).Put(stored).U16LE(type).U16LE(value.size()).Put(value).Finish();
}

// The form used in the two metadata objects: the lengths come first, that of the value has 32
// bits, and each record carries a language and a stream number. A Bool takes 2 bytes here, but 4
// in a descriptor.
Bytes Record(int language, int stream, std::u16string_view name, int type, const Bytes& value) {
  const Bytes stored = ToWMAString(name);
  ByteWriter out;
  out.U16LE(language).U16LE(stream).U16LE(stored.size()).U16LE(type).U32LE(value.size());
  return out.Put(stored).Put(value).Finish();
}

Bytes Counted(const Guid& id, const std::vector<Bytes>& records) {
  ByteWriter out;
  out.U16LE(records.size());
  for (const Bytes& record : records) out.Put(record);
  return Object(id, out.Finish());
}

bool Holds(const TMemoryStream& file, const Bytes& part) { return !std::ranges::search(file.Memory(), part).empty(); }

// Loads, changes and saves.
bool Edit(
    TStream& file, const std::function<void(TWMATag&)>& change = [](TWMATag&) {}) {
  AsfEditor editor;
  TWMATag tag;
  // If opening or loading fails, the change is not run, and neither are the expectations inside
  // it. Callers therefore have to check the result.
  if (!editor.Open(file, WMAAccess::Update) || tag.LoadFromEditor(editor) != WMAResult::Ok) return false;
  change(tag);
  return tag.SaveToEditor(editor) == WMAResult::Ok;
}

struct RichFile {
  // The members depend on their order: bytes is built from foreign and unusable, so both must be
  // declared in front of it. The first two entries here belong to a single stream or to another
  // language, the others are objects of an unknown kind.
  const std::vector<Bytes> foreign = {Record(0, 1, u"IsVBR", Bool, Hex("01 00")),
                                      Record(1, 0, u"Title", String, ToWMAString(u"Titel")),
                                      Object(kUnknown, Ascii("outside")), Object(kUnknown, Ascii("inside"))};
  // Values that cannot be shown, such as an empty text, a picture that declares 9 bytes but has 3,
  // a DWord of 3 bytes, or an unknown type code.
  const std::vector<Bytes> unusable = {Descriptor(u"WM/Genre", String, Bytes(2)),
                                       Descriptor(u"Nothing", Binary, {}),
                                       Descriptor(u"WM/Picture", Binary, Hex("03 09 00 00 00 00 00 00 00 'cut'")),
                                       Descriptor(u"Short", DWord, Bytes(3)),
                                       Descriptor(u"Strange", 9, Bytes(4)),
                                       Descriptor(u"Duration", String, ToWMAString(u"long"))};
  const Bytes bytes = AsfFile(
      Extension(Counted(kAsfMetadata, {foreign[0], Record(0, 0, u"Flag", Bool, Hex("01 00"))}) + foreign[3] +
                Object(kPadding, Bytes(500)) +
                Counted(kAsfMetadataLibrary, {foreign[1], Record(0, 0, u"WM/Picture", Binary,
                                                                 Hex("03 02 00 00 00 'm' 00 00 00 00 00 'ok'"))})) +
      Counted(kAsfExtendedContentDescription, unusable) + foreign[2] +
      Object(kAsfContentDescription, Bytes(8) + Hex("04 00 'P' 00 'G' 00")));
};

TEST(AsfEditor, KeepsWhatItDoesNotOffer) {
  const RichFile rich;
  TMemoryStream file(rich.bytes);
  ASSERT_TRUE(Edit(file, [](TWMATag& tag) {
    // The one Title in the file belongs to language 1, so the tag does not show it. Of the two
    // pictures only the whole one counts.
    EXPECT_EQ(tag.FrameExists(u"Title"), -1);
    EXPECT_EQ(tag.CoverArtCount(), 1);
  }));
  for (const Bytes& part : rich.foreign) EXPECT_TRUE(Holds(file, part));
  for (const Bytes& part : rich.unusable) EXPECT_TRUE(Holds(file, part));
  // What it offers stays as it stands, where nobody has changed it.
  EXPECT_TRUE(Holds(file, Record(0, 0, u"Flag", Bool, Hex("01 00"))));
  EXPECT_TRUE(Holds(file, Record(0, 0, u"WM/Picture", Binary, Hex("03 02 00 00 00 'm' 00 00 00 00 00 'ok'"))));
  EXPECT_TRUE(Holds(file, Object(kAsfContentDescription, Bytes(8) + Hex("04 00 'P' 00 'G' 00"))));
  // Six objects, and the room of the padding in the extension.
  EXPECT_EQ(Slice(file.Memory(), 24, 6), Hex("06 00 00 00 01 02"));
  EXPECT_EQ(file.Memory().size(), rich.bytes.size());

  // A second save without a change must give the same bytes, so repeated saves cannot make the
  // file grow or reorder it.
  const Bytes once = file.Memory();
  ASSERT_TRUE(Edit(file));
  EXPECT_EQ(file.Memory(), once);

  // A new value takes the place of the unusable one of the same name; unusable values of other
  // names stay.
  ASSERT_TRUE(Edit(file, [](TWMATag& tag) { tag.SetTextFrameText(u"WM/Genre", u"Rock"); }));
  EXPECT_FALSE(Holds(file, rich.unusable[0]));
  EXPECT_TRUE(Holds(file, rich.unusable[1]));

  // Clearing also drops what could not be shown, but not what belongs to a single stream, another
  // language or an unknown object.
  ASSERT_TRUE(Edit(file, &TWMATag::Clear));
  for (const Bytes& part : rich.foreign) EXPECT_TRUE(Holds(file, part));
  for (const Bytes& part : rich.unusable) EXPECT_FALSE(Holds(file, part));
}

// The records and bytes of the values that a save leaves alone, in every object; a changed value is placed anew.
TEST(AsfEditor, KeepsTheRecordOfEveryValueThatStaysTheSame) {
  // "ab" with two terminators. Reading gives just "ab", so only an editor that keeps the old
  // record can bring back the second one.
  const Bytes text = Hex("'a' 00 'b' 00 00 00 00 00");
  const std::vector<Bytes> kept = {
      Record(0, 0, u"Word", Word, Hex("07 00")),
      Record(0, 0, u"Long", QWord, Hex("01 02 03 04 05 06 07 08")),
      Record(0, 0, u"WM/Genre", String, Hex("'R' 00 'o' 00 'c' 00 'k' 00")),
      Descriptor(u"Twice", String, text),
      Descriptor(u"Title", String, text),
      Object(kAsfContentDescription, Hex("04 00 00 00 00 00 00 00 00 00 'a' 00 'b' 00")),
  };
  const Bytes before = AsfFile(Extension(Counted(kAsfMetadata, {kept[0], Record(0, 0, u"Flag", Bool, Hex("01 00"))}) +
                                         Counted(kAsfMetadataLibrary, {kept[1], kept[2]})) +
                               Counted(kAsfExtendedContentDescription, {kept[3], kept[4]}) + kept[5]);
  TMemoryStream file(before);
  ASSERT_TRUE(Edit(file));
  EXPECT_EQ(file.Memory().size(), before.size());
  for (const Bytes& part : kept) EXPECT_TRUE(Holds(file, part)) << &part - kept.data();

  ASSERT_TRUE(Edit(file, [](TWMATag& tag) {
    // Here a value changes, a second value joins WM/Genre, and Word gets one of another type. None
    // of this may disturb the records in kept.
    tag.SetAsInteger(u"Flag", 0, WMT_TYPE_BOOL);
    tag.AddTextFrame(u"WM/Genre", u"Pop");
    tag.AddTextFrame(u"Word", u"Another");
    // The same value, which keeps its two terminators.
    tag.SetTextFrameText(u"Twice", u"ab");
  }));
  for (const Bytes& part : kept) EXPECT_TRUE(Holds(file, part)) << &part - kept.data();
  // The changed Flag moves from the metadata object to the descriptors, where a Bool has 4 bytes
  // instead of 2.
  EXPECT_TRUE(Holds(file, Descriptor(u"Flag", Bool, Hex("00 00 00 00"))));
  // Behind their first values, which stand in later objects than the descriptors.
  EXPECT_TRUE(Holds(file, kept[2] + Record(0, 0, u"WM/Genre", String, ToWMAString(u"Pop"))));
  EXPECT_TRUE(Holds(file, Record(0, 0, u"Word", String, ToWMAString(u"Another"))));
  AsfEditor editor;
  TWMATag tag;
  ASSERT_TRUE(editor.Open(file, WMAAccess::Read) && tag.LoadFromEditor(editor) == WMAResult::Ok);
  StringList genres;
  for (const TWMATagFrame& frame : tag.Frames)
    if (frame.Name == u"WM/Genre") genres.push_back(frame.GetAsText());
  EXPECT_EQ(genres, (StringList{u"Rock", u"Pop"}));
}

TEST(AsfEditor, AddsAnExtensionForTheLibrary) {
  TMemoryStream file(AsfFile({}));
  // A Title that is not text goes into the metadata library, which this file lacks together with
  // the extension around it. 0x10000 must be stored as 1: its low 16 bits alone would be zero,
  // that is, false.
  ASSERT_TRUE(Edit(file, [](TWMATag& tag) { tag.SetAsInteger(u"Title", 0x10000, WMT_TYPE_BOOL); }));
  const Bytes library = Counted(kAsfMetadataLibrary, {Record(0, 0, u"Title", Bool, Hex("01 00"))});
  // The 18 bytes in front of the size, with the fixed values that the ASF format gives them.
  const Bytes reserved = Hex("11 D2 D3 AB BA A9 CF 11 8E E6 00 C0 0C 20 53 65 06 00");
  EXPECT_TRUE(Holds(file, Object(kExtension, reserved + ByteWriter().U32LE(library.size()).Finish() + library)));
}

TEST(AsfEditor, GrowsOnlyWhenNoPaddingObjectFits) {
  const auto withTitle = [](int length) {
    return [length](TWMATag& tag) { tag.SetTextFrameText(u"Title", std::u16string(length, u'x')); };
  };
  // 30 characters take 96 bytes.
  const std::pair<int, bool> cases[] = {{18, true}, {19, false}, {30, true}, {31, false}};
  // The padding object takes 24 + 72 = 96 bytes, and a title of n characters needs 24 + 10 + 2(n +
  // 1). With 18 characters 72 are used, and the 24 left are just enough for an empty padding
  // object. With 19 only 22 are left, too few for an object header, so the file grows. 30
  // characters fill the room exactly, and 31 exceed it.
  for (const auto& [length, fits] : cases) {
    const Bytes before = AsfFile(Extension({}) + Object(kPadding, Bytes(72)));
    TMemoryStream file(before);
    ASSERT_TRUE(Edit(file, withTitle(length)));
    EXPECT_EQ(file.Memory().size() == before.size(), fits) << length;
    EXPECT_TRUE(Edit(file));
  }
}

TEST(AsfEditor, DoesNotOpenADamagedHeader) {
  // The cases are, in order: no data object, one inside the header, no file properties, file
  // properties that are too short, an object of size 0, one of the largest size, and two
  // extensions.
  const Bytes properties = Object(kAsfFileProperties, Bytes(80));
  const Bytes cases[] = {
      Object(kHeader, Bytes(6) + properties),
      Object(kHeader, Bytes(6) + properties + Audio()) + Noise(50),
      Object(kHeader, Bytes(6)) + Audio(),
      Object(kHeader, Bytes(6) + Object(kAsfFileProperties, Bytes(20))) + Audio(),
      AsfFile(Bytes(24)),
      AsfFile(Bytes(16) + Bytes(8, 0xFF)),
      AsfFile(Extension({}) + Extension({})),
  };
  for (const Bytes& bytes : cases) {
    TMemoryStream file(bytes);
    AsfEditor editor;
    EXPECT_FALSE(editor.Open(file, WMAAccess::Update)) << &bytes - cases;
    EXPECT_TRUE(editor.FoundDamage()) << &bytes - cases;
    // After a failed opening there is nothing to write, and the call has to say so.
    EXPECT_FALSE(editor.Flush());
  }
}

TEST(AsfEditor, TellsACountThatLeavesRecordsOut) {
  const Bytes one = Descriptor(u"One", Binary, Bytes(1)), two = Descriptor(u"Two", Binary, Bytes(1));
  const Bytes library = Record(0, 0, u"Two", Binary, Bytes(1));
  // A count that is too small is damage only if another record follows the counted ones, since a
  // save would lose it. Six zero bytes behind the last record are no such loss.
  const struct {
    Bytes objects;
    int attributes;
    bool damaged;
  } cases[] = {// A count larger than the records, where the object ends behind them, loses nothing.
               {Object(kAsfExtendedContentDescription, Hex("03 00") + one + two), 2, false},
               {Object(kAsfExtendedContentDescription, Hex("01 00") + one + two), 1, true},
               {Object(kAsfExtendedContentDescription, Hex("01 00") + one + Bytes(6)), 1, false},
               {Extension(Object(kAsfMetadataLibrary, Hex("00 00") + library)), 0, true},
               {Extension(Object(kAsfMetadataLibrary, Hex("02 00") + library)), 1, false}};
  for (const auto& [objects, attributes, damaged] : cases) {
    SCOPED_TRACE(testing::Message() << objects.size());
    TMemoryStream file(AsfFile(objects));
    AsfEditor editor;
    ASSERT_TRUE(editor.Open(file, WMAAccess::Read));
    TWMATag tag;
    ASSERT_EQ(tag.LoadFromEditor(editor), WMAResult::Ok);
    // Counts how many of the two names are there: each comparison adds 0 or 1.
    EXPECT_EQ((tag.FrameExists(u"One") >= 0) + (tag.FrameExists(u"Two") >= 0), attributes);
    EXPECT_EQ(tag.Report.Why(), damaged ? LoadStop::Damaged : LoadStop::None);
  }
}

// The object sizes are sound where a length inside is not, so the other objects are read, and removal works.
TEST(AsfEditor, ReadsTheRecordsInFrontOfADamagedLengthAndRemovesThemAll) {
  const Bytes one = Descriptor(u"One", Binary, Bytes(1));
  const Bytes two = Record(0, 0, u"Two", Binary, Bytes(1));
  // The name takes 8 bytes with its terminator but declares 7, which cannot be UTF-16.
  const Bytes oddName = ByteWriter().U16LE(7).Put(ToWMAString(u"Odd")).U16LE(Binary).U16LE(1).U8(0).Finish();
  // The 9 bytes behind the lengths are enough for a name of 7 and a value of 1, so the odd length
  // is the only thing wrong with this record.
  const Bytes oddRecordName = ByteWriter().U16LE(0).U16LE(0).U16LE(7).U16LE(Binary).U32LE(1).Finish() + Bytes(9);
  const Bytes description = Hex("'P' 00 'G' 00 'A' 00 'n' 00 'n' 00 00 00");
  // Reading stops at the damaged length, but only within its object. Where the second of three
  // descriptors is bad, the third is not shown. Where a metadata record is bad, the descriptors in
  // another object still are. In the description a bad first length leaves nothing, and a bad
  // second one still leaves the title.
  const struct {
    const char* name;
    Bytes objects;
    std::vector<std::u16string_view> shown;
  } cases[] = {
      {"odd length of the description's second text",
       Object(kAsfContentDescription, Hex("04 00 05 00 00 00 00 00 00 00") + description) +
           Counted(kAsfExtendedContentDescription, {one}),
       {u"Title", u"One"}},
      {"odd length of its first text",
       Object(kAsfContentDescription, Hex("03 00 06 00 00 00 00 00 00 00") + description),
       {}},
      {"a text past the description",
       Object(kAsfContentDescription, Hex("04 00 40 00 00 00 00 00 00 00") + description),
       {u"Title"}},
      {"a descriptor past its object", Object(kAsfExtendedContentDescription, Hex("02 00") + one + Bytes(3)), {u"One"}},
      {"odd length of a descriptor's name", Counted(kAsfExtendedContentDescription, {one, oddName, one}), {u"One"}},
      {"odd length of a descriptor's text",
       Counted(kAsfExtendedContentDescription, {one, Descriptor(u"Odd", String, Ascii("abc")), one}),
       {u"One"}},
      {"a value past the library",
       Extension(Object(kAsfMetadataLibrary, Hex("02 00") + two + Bytes(8) + Hex("FF FF FF FF"))),
       {u"Two"}},
      {"odd length of a record's name",
       Extension(Counted(kAsfMetadata, {two, oddRecordName})) + Counted(kAsfExtendedContentDescription, {one}),
       {u"One", u"Two"}},
      {"odd length of a record's text",
       Extension(Counted(kAsfMetadataLibrary, {two, Record(0, 0, u"Odd", String, Ascii("abc"))})),
       {u"Two"}},
  };
  for (const auto& [name, objects, shown] : cases) {
    SCOPED_TRACE(name);
    TMemoryStream file(AsfFile(objects));
    {
      // This editor lives in a block of its own, so it is gone before Edit opens the same stream
      // for writing.
      AsfEditor editor;
      ASSERT_TRUE(editor.Open(file, WMAAccess::Read));
      EXPECT_TRUE(editor.FoundDamage());
      TWMATag tag;
      ASSERT_EQ(tag.LoadFromEditor(editor), WMAResult::Ok);
      EXPECT_EQ(tag.Report.Why(), LoadStop::Damaged);
      std::vector<std::u16string_view> stored;
      // The editor also offers attributes that it computes from the file. They are no stored
      // records and are left out of the comparison.
      for (const TWMATagFrame& frame : tag.Frames)
        if (!IsComputedAsfAttribute(frame.Name)) stored.push_back(frame.Name);
      EXPECT_EQ(stored, shown);
    }
    ASSERT_TRUE(Edit(file, &TWMATag::Clear));
    EXPECT_EQ(Slice(file.Memory(), file.Memory().size() - Audio().size()), Audio());
    // Only the computed attributes are left.
    TMemoryStream bare(AsfFile({}));
    AsfEditor editor, bareEditor;
    ASSERT_TRUE(editor.Open(file, WMAAccess::Read) && bareEditor.Open(bare, WMAAccess::Read));
    // Clearing has removed the damaged records too, so the file opens without damage and offers
    // just what a file without tags does.
    EXPECT_FALSE(editor.FoundDamage());
    EXPECT_EQ(editor.GetAttributeCount(), bareEditor.GetAttributeCount());
  }
}

TEST(AsfEditor, SavesWhateverItOpensWithTheAudioIntact) {
  const Bytes whole = RichFile().bytes;
  const Bytes audio = Audio();
  // Sets each byte in front of the audio object to each of three values in turn. Most of these
  // bytes are IDs, sizes, counts and records, so the damage reaches lengths and types in every
  // object.
  for (size_t offset = 0; offset < whole.size() - audio.size(); ++offset) {
    for (const uint8_t byte : {0x00, 0x01, 0xFF}) {
      Bytes bytes = whole;
      bytes[offset] = byte;
      TMemoryStream file(bytes);
      // A file that is refused is fine here. One that opens for reading must also take a save,
      // keep its audio and stay the same when saved again.
      if (!AsfEditor().Open(file, WMAAccess::Read)) continue;
      ASSERT_TRUE(Edit(file)) << offset;
      const Bytes once = file.Memory();
      ASSERT_EQ(Slice(once, once.size() - audio.size()), audio) << offset;
      ASSERT_TRUE(Edit(file)) << offset;
      ASSERT_EQ(file.Memory(), once) << offset;
    }
  }
}

TEST(AsfEditor, LeavesTheOldBytesWhenAWriteFails) {
  const Bytes before = RichFile().bytes;
  // The short title fits into the room of the padding, while the long one takes over 2000 bytes
  // and makes the header grow. Both ways of writing run out of their 300 bytes and must put the
  // old content back.
  for (const size_t length : {10, 1000}) {
    FailingStream file(before, 300);
    EXPECT_FALSE(Edit(file, [&](TWMATag& tag) { tag.SetTextFrameText(u"Title", std::u16string(length, u'x')); }));
    EXPECT_EQ(file.Memory(), before);
  }
}

}  // namespace
}  // namespace quendra
