// Tags damaged in their middle: a save over such a file keeps every field that its load did not read, or leaves the
// file alone. Files whose oddities hide no field are saved with every field.
#include <algorithm>
#include <sstream>

#include "api/api_support.h"
#include "vorbis/builders.h"

namespace quendra {
namespace {

constexpr QuendraTagType kAuto = QUENDRA_TAG_AUTOMATIC;

// The fields that the songs are given. The damage goes into the composer, which stands among the others.
constexpr const char* kFields[] = {"TITLE",    "ARTIST",   "ALBUM",   "ALBUMARTIST", "GENRE",      "COPYRIGHT",
                                   "COMPOSER", "GROUPING", "COMMENT", "ENCODEDBY",   "ARTISTSORT", "ALBUMSORT"};
constexpr std::string_view kDamagedValue = "Value of COMPOSER";

// Where the bytes first hold the text, in any case; the size when they do not.
size_t Seek(const Bytes& bytes, std::string_view needle) {
  const auto same = [](uint8_t byte, char wanted) {
    return std::tolower(byte) == std::tolower(static_cast<uint8_t>(wanted));
  };
  return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end(), same) - bytes.begin();
}
size_t Find(const Bytes& bytes, std::string_view needle) {
  const size_t at = Seek(bytes, needle);
  EXPECT_LT(at, bytes.size()) << needle;
  return at;
}

uint32_t ReadBE(const Bytes& bytes, size_t at) {
  return uint32_t{bytes.at(at)} << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 | bytes.at(at + 3);
}
uint32_t ReadLE(const Bytes& bytes, size_t at) {
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | uint32_t{bytes.at(at + 3)} << 24;
}
// These give `at`.
size_t WriteBE(Bytes& bytes, size_t at, uint32_t value) {
  for (int index = 3; index >= 0; --index, value >>= 8) bytes.at(at + index) = value & 0xFF;
  return at;
}
size_t WriteLE(Bytes& bytes, size_t at, uint32_t value) {
  for (int index = 0; index < 4; ++index, value >>= 8) bytes.at(at + index) = value & 0xFF;
  return at;
}

// Each gives where the damage is.
using Harm = size_t (*)(Bytes&);

// ID3v2, wherever the tag stands.
size_t FrameRunsPastTag(Bytes& bytes) { return WriteBE(bytes, Find(bytes, "TCOM") + 4, 0x7F7F7F7F); }
size_t FrameOfSizeZero(Bytes& bytes) { return WriteBE(bytes, Find(bytes, "TCOM") + 4, 0); }

// Where the frames end and the padding begins. The sizes that the library writes are below 2^28.
size_t ID3v2Start(const Bytes& bytes) {
  const size_t tag = Seek(bytes, std::string_view("ID3\x03", 4));
  return tag < bytes.size() ? tag : Find(bytes, std::string_view("ID3\x04", 4));
}
// Where the tag that begins at `tag` ends.
size_t ID3v2End(const Bytes& bytes, size_t tag) {
  return tag + 10 + (bytes.at(tag + 6) << 21 | bytes.at(tag + 7) << 14 | bytes.at(tag + 8) << 7 | bytes.at(tag + 9));
}
size_t ID3v2Padding(const Bytes& bytes) {
  const size_t tag = ID3v2Start(bytes);
  const bool syncSafe = bytes.at(tag + 3) == 4;
  size_t frame = tag + 10;
  while (std::isupper(bytes.at(frame)) != 0) {
    const uint32_t size = ReadBE(bytes, frame + 4);
    frame += 10 + (syncSafe ? (size & 0x7F) | (size >> 1 & 0x3F80) | (size >> 2 & 0x1FC000) | (size >> 3 & 0xFE00000)
                            : size);
  }
  return frame;
}
template <size_t Behind = 0>
size_t IntoPadding(Bytes& bytes, const Bytes& content) {
  const size_t at = ID3v2Padding(bytes) + Behind;
  EXPECT_EQ(Slice(bytes, at, content.size()), Bytes(content.size()));
  std::ranges::copy(content, bytes.begin() + at);
  return at;
}
Bytes Frame(std::string_view id, std::string_view body) {
  Bytes frame = Ascii(id) + Bytes(6) + Ascii(body);
  WriteBE(frame, 4, body.size());
  return frame;
}
size_t OldFrameBehindZeros(Bytes& bytes) { return IntoPadding<8>(bytes, Frame("TALB", std::string("\0Old", 4))); }
size_t TailOfAnOldFrame(Bytes& bytes) { return IntoPadding(bytes, Ascii("of an old comment")); }
size_t TailInCapitals(Bytes& bytes) { return IntoPadding(bytes, Ascii("OMPOSER NAME")); }
size_t PaddingOfFF(Bytes& bytes) { return IntoPadding(bytes, Bytes(64, 0xFF)); }
size_t PaddingOfBlanks(Bytes& bytes) { return IntoPadding(bytes, Bytes(64, ' ')); }
size_t EmptyFrameBetween(Bytes& bytes) {
  return IntoPadding(bytes, Frame("TPE4", "") + Frame("TIT3", std::string("\0Subtitle", 9)));
}
size_t EmptyFrameLast(Bytes& bytes) { return IntoPadding(bytes, Frame("TPE4", "")); }
// Frames whose size or ID went wrong, with the frames and the cover behind them.
size_t FrameSizeShort(Bytes& bytes) {
  const size_t size = Find(bytes, "TCOM") + 4;
  return WriteBE(bytes, size, ReadBE(bytes, size) - 3);
}
size_t FrameIDGarbled(Bytes& bytes) {
  const size_t frame = Find(bytes, "TCOM");
  std::ranges::copy(std::string_view("\x01 7M"), &bytes.at(frame));
  return frame;
}
// A last frame whose size takes in the padding and runs 64 bytes past the tag's end.
size_t LastFramePastTag(Bytes& bytes) {
  const size_t at = IntoPadding(bytes, Frame("TPE4", std::string("\0Remixer", 8)));
  return WriteBE(bytes, at + 4, ID3v2End(bytes, ID3v2Start(bytes)) - at - 10 + 64) - 4;
}
// As some writers of ID3v2.3 leave them.
size_t SyncSafeSizes(Bytes& bytes) {
  const size_t tag = Find(bytes, std::string_view("ID3\x03", 4));
  const size_t padding = ID3v2Padding(bytes);
  for (size_t frame = tag + 10; frame < padding;) {
    const uint32_t size = ReadBE(bytes, frame + 4);
    WriteBE(bytes, frame + 4, (size & 0x7F) | (size << 1 & 0x7F00) | (size << 2 & 0x7F0000) | (size << 3 & 0x7F000000));
    frame += 10 + size;
  }
  return tag;
}
size_t FrameIDInLowerCase(Bytes& bytes) {
  const size_t frame = Find(bytes, "TCOM");
  std::ranges::copy(std::string_view("tcom"), &bytes.at(frame));
  return frame;
}

// Whether the damage is inside an ID3v2 tag.
bool IsInID3v2(const Bytes& bytes, size_t at) {
  for (size_t tag = Seek(bytes, "ID3"); tag < at; tag += 3 + Seek(Slice(bytes, tag + 3), "ID3"))
    if (at < ID3v2End(bytes, tag)) return true;
  return false;
}

// APEv2: the value's length comes before the item's flags and name.
size_t ItemRunsPastFooter(Bytes& bytes) { return WriteLE(bytes, Find(bytes, "COMPOSER") - 8, 0x00FFFFFF); }
// In the header and the footer.
size_t CountBeyondItems(Bytes& bytes) {
  size_t footer = 0;
  for (size_t at = Seek(bytes, "APETAGEX"); at < bytes.size(); at += 8 + Seek(Slice(bytes, at + 8), "APETAGEX"))
    footer = WriteLE(bytes, at + 16, ReadLE(bytes, at + 16) + 1);
  return footer;
}

// Vorbis comments.
size_t FieldRunsPastList(Bytes& bytes) { return WriteLE(bytes, Find(bytes, "COMPOSER=") - 4, 0x00FFFFFF); }
size_t FieldCount(const Bytes& bytes) {
  size_t list = 0;
  if (Seek(bytes, "fLaC") == 0) {
    // The blocks that stand before the comments.
    for (list = 4; (bytes.at(list) & 0x7F) != 4; list += 4 + (ReadBE(bytes, list) & 0xFFFFFF)) {
    }
    list += 4;
  } else {
    const bool isOpus = Seek(bytes, "OpusHead") < bytes.size();
    list = isOpus ? Find(bytes, "OpusTags") + 8 : Find(bytes, std::string_view("\x03vorbis", 7)) + 7;
  }
  return list + 4 + ReadLE(bytes, list);
}
size_t CountBeyondFields(Bytes& bytes) {
  return WriteLE(bytes, FieldCount(bytes), ReadLE(bytes, FieldCount(bytes)) + 1);
}
size_t CountShortOfFields(Bytes& bytes) {
  return WriteLE(bytes, FieldCount(bytes), ReadLE(bytes, FieldCount(bytes)) - 1);
}

// A field that no reader can split into a name and a value, which a save writes back as it stands.
size_t FieldWithoutSeparator(Bytes& bytes) {
  const size_t field = Find(bytes, "COMPOSER=");
  bytes.at(field + 8) = '_';
  return field;
}

// FLAC metadata blocks, from the first behind STREAMINFO; each harm gives where the damage begins.
size_t FlacBlock(const Bytes& bytes, uint8_t type) {
  size_t block = 4;
  while ((bytes.at(block) & 0x7F) != type) block += 4 + (ReadBE(bytes, block) & 0xFFFFFF);
  return block;
}
size_t LastFlacBlock(const Bytes& bytes) {
  size_t block = 4;
  while ((bytes.at(block) & 0x80) == 0) block += 4 + (ReadBE(bytes, block) & 0xFFFFFF);
  return block;
}
// The walk then takes a header from inside the comments.
size_t CommentBlockShort(Bytes& bytes) {
  const size_t block = FlacBlock(bytes, 4);
  const uint32_t header = ReadBE(bytes, block);
  const uint32_t size = (header & 0xFFFFFF) - 40;
  WriteBE(bytes, block, (header & 0xFF000000) | size);
  return block + 4 + size;
}
// The walk then takes the first audio frame for a block.
size_t LastBlockWithoutFlag(Bytes& bytes) {
  const size_t block = LastFlacBlock(bytes);
  bytes.at(block) &= 0x7F;
  return block;
}

// The items of RIFF INFO.
size_t InfoItemPastList(Bytes& bytes) { return WriteLE(bytes, Find(bytes, "IART") + 4, 0x00FFFFFF); }
size_t InfoItemShort(Bytes& bytes) {
  const size_t size = Find(bytes, "IART") + 4;
  return WriteLE(bytes, size, ReadLE(bytes, size) - 3);
}

// The records of an ASF Extended Content Description object, whose count follows its identifier and size.
size_t RecordCount(const Bytes& bytes) {
  return Find(bytes, std::string_view("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16)) + 24;
}
size_t ChangeRecordCount(Bytes& bytes, int change) {
  const size_t count = RecordCount(bytes);
  const int value = bytes.at(count) + (bytes.at(count + 1) << 8) + change;
  bytes.at(count) = value & 0xFF;
  bytes.at(count + 1) = value >> 8 & 0xFF;
  return count;
}
size_t RecordCountBeyondRecords(Bytes& bytes) { return ChangeRecordCount(bytes, 1); }
size_t RecordCountShortOfRecords(Bytes& bytes) { return ChangeRecordCount(bytes, -1); }

// ASF text is UTF-16LE, and every length in the attribute objects counts bytes.
std::string UTF16(std::string_view text) {
  std::string wide;
  for (const char c : text) wide.append({c, '\0'});
  return wide;
}
uint16_t ReadLE16(const Bytes& bytes, size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }
size_t WriteLE16(Bytes& bytes, size_t at, uint16_t value) {
  bytes.at(at) = value & 0xFF;
  bytes.at(at + 1) = value >> 8;
  return at;
}
// The five lengths of the Content Description stand in front of its texts. The damage is where the author's begins.
size_t OddAuthorLength(Bytes& bytes) {
  const size_t lengths =
      Find(bytes, std::string_view("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16)) + 24;
  WriteLE16(bytes, lengths + 2, ReadLE16(bytes, lengths + 2) + 1);
  return lengths + 10 + ReadLE16(bytes, lengths);
}
// A descriptor of the Extended Content Description: the name's length and the name, the type and the value's length.
size_t ComposerDescriptor(const Bytes& bytes) { return Find(bytes, UTF16("WM/Composer")) - 2; }
size_t ComposerValueLength(const Bytes& bytes) {
  const size_t descriptor = ComposerDescriptor(bytes);
  return descriptor + 4 + ReadLE16(bytes, descriptor);
}
size_t DescriptorPastObject(Bytes& bytes) {
  WriteLE16(bytes, ComposerValueLength(bytes), 0xFFFF);
  return ComposerDescriptor(bytes);
}
size_t OddDescriptorText(Bytes& bytes) {
  const size_t length = ComposerValueLength(bytes);
  WriteLE16(bytes, length, ReadLE16(bytes, length) - 1);
  return ComposerDescriptor(bytes);
}
size_t OddDescriptorName(Bytes& bytes) {
  const size_t descriptor = ComposerDescriptor(bytes);
  return WriteLE16(bytes, descriptor, ReadLE16(bytes, descriptor) + 1);
}

// MP4 item atoms.
size_t ComposerAtom(const Bytes& bytes) { return Find(bytes, "\xA9wrt") - 4; }
size_t AtomOfSizeZero(Bytes& bytes) { return WriteBE(bytes, ComposerAtom(bytes), 0); }
size_t AtomRunsPastList(Bytes& bytes) {
  const size_t list = Find(bytes, "ilst") - 4, atom = ComposerAtom(bytes);
  return WriteBE(bytes, atom, list + ReadBE(bytes, list) - atom + 8);
}

// The handler of the "meta" atom that holds the items.
size_t HandlerRunsPastMeta(Bytes& bytes) {
  const size_t meta = Find(bytes, "meta") - 4;
  const size_t handler = meta + Find(Slice(bytes, meta), "hdlr") - 4;
  return WriteBE(bytes, handler, meta + ReadBE(bytes, meta) - handler + 8);
}

// RIFF and AIFF forms, whose size fields differ in their byte order. The ID3v2 chunk is the last one.
bool IsRIFF(const Bytes& bytes) { return Seek(bytes, "RIFF") == 0; }
uint32_t ReadSize(const Bytes& bytes, size_t at) { return IsRIFF(bytes) ? ReadLE(bytes, at) : ReadBE(bytes, at); }
size_t WriteSize(Bytes& bytes, size_t at, uint32_t size) {
  return IsRIFF(bytes) ? WriteLE(bytes, at, size) : WriteBE(bytes, at, size);
}
size_t TagChunk(const Bytes& bytes) { return Find(bytes, "id3 "); }
size_t TagChunkRunsPastFile(Bytes& bytes) {
  const size_t chunk = TagChunk(bytes);
  return WriteSize(bytes, chunk + 4, bytes.size() - chunk + 100);
}
// As a writer leaves it that lets the chunk grow but not the form's size.
size_t TagChunkRunsPastForm(Bytes& bytes) {
  const size_t chunk = TagChunk(bytes);
  WriteSize(bytes, 4, chunk + ReadSize(bytes, chunk + 4) / 2 - 8);
  return chunk;
}

// Mutagen's lines without the zeros in them, as bytes and as escapes.
std::string WithoutZeros(std::string text) {
  std::erase(text, '\0');
  for (size_t at = 0; (at = text.find("\\x00", at)) != std::string::npos;) text.erase(at, 4);
  return text;
}

struct Row {
  const char* name;
  const char* sample;
  Harm harm;
  // A format that the song is given besides those that it has.
  QuendraTagType also = QUENDRA_TAG_NONE;
  // The format's own tool, which fails for a file that it does not accept.
  const char* check = "true";
  // Nothing is lost there, and the save must succeed.
  bool ordinary = false;
};

constexpr bool kOrdinary = true;

constexpr const char* kFlacCheck = "flac -s -t \"$f\"";
constexpr const char* kOggCheck = "ogginfo -q \"$f\"";
// It warns of a field without '=', which a save writes back.
constexpr const char* kOggCheckBesidesSeparators = "! ogginfo \"$f\" | grep WARNING | grep -v \"contain '='\"";
constexpr const char* kOpusCheck = "opusinfo -q \"$f\"";
constexpr const char* kWavPackCheck = "wvunpack -q -v \"$f\"";

const Row kRows[] = {
    {"ID3v2 frame past the tag", "song.mp3", FrameRunsPastTag},
    {"ID3v2 frame of size 0 with its body behind", "song.mp3", FrameOfSizeZero},
    {"ID3v2 frame ID in lower case", "song.mp3", FrameIDInLowerCase},
    {"ID3v2 frame of size 0 between frames", "song.mp3", EmptyFrameBetween, {}, "true", kOrdinary},
    {"ID3v2 frame of size 0 last", "song.mp3", EmptyFrameLast, {}, "true", kOrdinary},
    {"ID3v2 old frame behind zeros", "song.mp3", OldFrameBehindZeros, {}, "true", kOrdinary},
    {"ID3v2 tail of an old frame", "song.mp3", TailOfAnOldFrame, {}, "true", kOrdinary},
    {"ID3v2 tail of an old frame in capitals", "song.mp3", TailInCapitals, {}, "true", kOrdinary},
    {"ID3v2 padding of 0xFF", "song.mp3", PaddingOfFF, {}, "true", kOrdinary},
    {"ID3v2 padding of blanks", "song.mp3", PaddingOfBlanks, {}, "true", kOrdinary},
    {"ID3v2 frame a few bytes short", "song.mp3", FrameSizeShort},
    {"ID3v2 frame ID garbled", "song.mp3", FrameIDGarbled},
    {"ID3v2 last frame past the tag", "song.mp3", LastFramePastTag, {}, "true", kOrdinary},
    {"ID3v2.3 syncsafe frame sizes", "song.mp3", SyncSafeSizes, {}, "true", kOrdinary},
    {"APEv2 item past the footer", "song.mp3", ItemRunsPastFooter, QUENDRA_TAG_APEV2},
    {"APEv2 count beyond the items", "song.mp3", CountBeyondItems, QUENDRA_TAG_APEV2, "true", kOrdinary},
    {"FLAC field past its block", "song.flac", FieldRunsPastList, {}, kFlacCheck},
    {"FLAC count beyond the fields", "song.flac", CountBeyondFields, {}, kFlacCheck, kOrdinary},
    {"FLAC count short of the fields", "song.flac", CountShortOfFields, {}, kFlacCheck},
    {"FLAC field without '='", "song.flac", FieldWithoutSeparator, {}, kFlacCheck},
    {"FLAC comment block short", "song.flac", CommentBlockShort, {}, kFlacCheck},
    {"FLAC last block without its flag", "song.flac", LastBlockWithoutFlag, {}, kFlacCheck},
    {"Vorbis field past its packet", "song.ogg", FieldRunsPastList, {}, kOggCheck},
    {"Vorbis count beyond the fields", "song.ogg", CountBeyondFields, {}, kOggCheck, kOrdinary},
    {"Vorbis count short of the fields", "song.ogg", CountShortOfFields, {}, kOggCheck},
    {"Vorbis field without '='", "song.ogg", FieldWithoutSeparator, {}, kOggCheckBesidesSeparators},
    {"Opus field past its packet", "song.opus", FieldRunsPastList, {}, kOpusCheck},
    {"Opus count beyond the fields", "song.opus", CountBeyondFields, {}, kOpusCheck, kOrdinary},
    {"Opus count short of the fields", "song.opus", CountShortOfFields, {}, kOpusCheck},
    {"Opus field without '='", "song.opus", FieldWithoutSeparator, {}, kOpusCheck},
    {"WMA count beyond the records", "song.wma", RecordCountBeyondRecords, {}, "true", kOrdinary},
    {"WMA count short of the records", "song.wma", RecordCountShortOfRecords},
    {"RIFF INFO item past its list", "song.wav", InfoItemPastList},
    {"RIFF INFO item a few bytes short", "song.wav", InfoItemShort},
    {"MP4 item atom of size 0", "song.m4a", AtomOfSizeZero},
    {"MP4 item atom past ilst", "song.m4a", AtomRunsPastList},
    {"MP4 handler past meta", "song.m4a", HandlerRunsPastMeta},
    {"WAVE ID3v2 frame past the tag", "song.wav", FrameRunsPastTag, QUENDRA_TAG_ID3V2},
    {"WAVE ID3v2 frame of size 0 with its body behind", "song.wav", FrameOfSizeZero, QUENDRA_TAG_ID3V2},
    {"WAVE ID3v2 frame of size 0 between frames", "song.wav", EmptyFrameBetween, QUENDRA_TAG_ID3V2, "true", kOrdinary},
    {"WAVE ID3v2 frame ID in lower case", "song.wav", FrameIDInLowerCase, QUENDRA_TAG_ID3V2},
    {"WAVE ID3v2 frame a few bytes short", "song.wav", FrameSizeShort, QUENDRA_TAG_ID3V2},
    {"WAVE ID3v2.3 syncsafe frame sizes", "song.wav", SyncSafeSizes, QUENDRA_TAG_ID3V2, "true", kOrdinary},
    {"AIFF ID3v2 frame past the tag", "song.aiff", FrameRunsPastTag},
    {"AIFF ID3v2 frame ID garbled", "song.aiff", FrameIDGarbled},
    {"AIFF ID3v2 last frame past the tag", "song.aiff", LastFramePastTag, {}, "true", kOrdinary},
    {"AIFF ID3v2 frame of size 0 with its body behind", "song.aiff", FrameOfSizeZero},
    {"AIFF ID3v2 padding of 0xFF", "song.aiff", PaddingOfFF, {}, "true", kOrdinary},
    {"AIFF ID3v2 frame ID in lower case", "song.aiff", FrameIDInLowerCase},
    {"WAVE ID3v2 chunk past the file", "song.wav", TagChunkRunsPastFile, QUENDRA_TAG_ID3V2},
    {"AIFF ID3v2 chunk past the file", "song.aiff", TagChunkRunsPastFile},
    {"WAVE ID3v2 chunk past its form", "song.wav", TagChunkRunsPastForm, QUENDRA_TAG_ID3V2, "true", kOrdinary},
    {"AIFF ID3v2 chunk past its form", "song.aiff", TagChunkRunsPastForm, {}, "true", kOrdinary},
    {"WavPack APEv2 item past the footer", "song.wv", ItemRunsPastFooter, {}, kWavPackCheck},
    {"WavPack APEv2 count beyond the items", "song.wv", CountBeyondItems, {}, kWavPackCheck, kOrdinary},
    {"WMA odd length in the Content Description", "song.wma", OddAuthorLength},
    {"WMA descriptor past its object", "song.wma", DescriptorPastObject},
    {"WMA odd length of a descriptor's text", "song.wma", OddDescriptorText},
    {"WMA odd length of a descriptor's name", "song.wma", OddDescriptorName},
};

// The sample with a dozen fields and a cover, written by the library.
Bytes Tagged(const Row& row, const Bytes& cover) {
  const TestFile file = TestFile::FromSample(row.sample);
  const Handle tags(file);
  for (const char* name : kFields) tags.Set(name, std::string("Value of ") + name);
  const QuendraCoverArtData picture = PictureRecord(cover);
  EXPECT_EQ(Quendra_AddCoverArt(tags, kAuto, &picture), 0);
  EXPECT_EQ(Quendra_Save(tags, Text(file), kAuto), QUENDRA_OK);
  if (row.also != QUENDRA_TAG_NONE) {
    EXPECT_EQ(Quendra_Save(tags, Text(file), row.also), QUENDRA_OK);
  }
  return file.Content();
}

// The tags of the container and its streams, one "TAG:name=value" a line, as ffprobe reads them.
std::vector<std::string> ProbedFields(const TestFile& file) {
  std::istringstream lines(
      RunTool(file, "ffprobe -v error -show_entries format_tags:stream_tags -of default=nw=1 \"$f\""));
  std::vector<std::string> fields;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("TAG:")) fields.push_back(line);
  return fields;
}

TEST(Damage, ASaveKeepsWhatTheLoadDidNotReadOrLeavesTheFileAloneAndSavesOrdinaryFiles) {
  const Bytes cover = Sample("cover.png");
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const Bytes tagged = Tagged(row, cover);
    const TestFile intact(row.sample, tagged);
    const std::vector<std::string> fields = ProbedFields(intact);
    const std::string audio = AudioDigest(intact);

    Bytes damaged = tagged;
    const size_t harmed = row.harm(damaged);
    if (Seek(damaged, "OggS") == 0) damaged = Resealed(damaged);
    ASSERT_FALSE(damaged == tagged);

    const TestFile file(row.sample, damaged);
    {
      // A partial load shows every field that stands whole in front of the damage. (Where two formats hold the
      // fields, the text found first may be of the other one.)
      const Handle tags;
      ASSERT_EQ(Quendra_Load(tags, Text(file), kAuto, QUENDRA_TRUE), QUENDRA_OK);
      for (const char* name : kFields) {
        const std::string value = std::string("Value of ") + name;
        if (row.also == QUENDRA_TAG_NONE && Seek(damaged, value) + value.size() <= harmed) {
          EXPECT_EQ(tags.Get(name), value) << "in front of the damage";
        }
      }
    }
    {
      // An ordinary file may add fields of its own, and loses none.
      std::vector<std::string> wanted = fields;
      if (row.ordinary) std::ranges::copy(ProbedFields(file), std::back_inserter(wanted));
      const Handle tags;
      ASSERT_EQ(Quendra_Load(tags, Text(file), kAuto, QUENDRA_TRUE), QUENDRA_OK);
      // The frames in front of the damage are there to see.
      if (IsInID3v2(damaged, harmed)) {
        EXPECT_TRUE(Quendra_Loaded(tags, kAuto));
        EXPECT_EQ(tags.Get("TITLE"), "Value of TITLE");
      }
      tags.Set("TITLE", "New title");
      if (const QuendraResult result = Quendra_Save(tags, Text(file), kAuto); result != QUENDRA_OK) {
        EXPECT_FALSE(row.ordinary) << "An ordinary file is refused with " << result;
        EXPECT_TRUE(file.Content() == damaged) << result;
        EXPECT_TRUE(file.Siblings().empty());
      } else {
        // A codec that keeps what it did not read writes the damaged bytes and what follows them as they were.
        const Bytes saved = file.Content(), unread = Slice(damaged, harmed, 64);
        if (!row.ordinary) {
          EXPECT_TRUE(std::ranges::search(saved, unread).begin() != saved.end()) << "The unread fields are gone";
        }
        const std::vector<std::string> kept = ProbedFields(file);
        for (const std::string& field : wanted) {
          if (Seek(ToBytes(AsBytes(field)), "TAG:title=") == 0) continue;
          if (!row.ordinary && field.find(kDamagedValue) != std::string::npos) continue;
          EXPECT_NE(std::ranges::count(kept, field), 0) << field;
        }
        // A reader that takes what ffprobe leaves out, such as a frame that runs past the tag, finds it kept. It takes
        // padding for a part of some frames, which the library does not; the pictures are compared below.
        if (row.ordinary && IsInID3v2(damaged, harmed)) {
          std::istringstream lines(WithoutZeros(MutagenTag(TestFile(row.sample, damaged), "*")));
          const std::string read = WithoutZeros(MutagenTag(file, "*"));
          for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("TIT2=") || line.starts_with("APIC")) continue;
            EXPECT_NE(read.find(line), std::string::npos) << line;
          }
        }
        EXPECT_NE(ProbeTag(file, "title").find("New title"), std::string::npos);
        EXPECT_EQ(ProbePicture(file), ProbePicture(intact));
        EXPECT_EQ(AudioDigest(file), audio);
        // A form's size takes in all its chunks again.
        if (row.ordinary && (IsRIFF(saved) || Seek(saved, "FORM") == 0)) {
          EXPECT_EQ(ReadSize(saved, 4), saved.size() - 8);
        }
        // The format's tool accepts the saved file as it accepts the one without damage.
        const std::string tools = "ffmpeg -v error -xerror -i \"$f\" -f null - && " + std::string(row.check);
        EXPECT_EQ(TryTool(file, tools).succeeded, TryTool(intact, tools).succeeded) << TryTool(file, tools).output;
      }
    }

    const TestFile stripped(row.sample, damaged);
    EXPECT_EQ(Quendra_RemoveTag(Text(stripped), kAuto), QUENDRA_OK);
    EXPECT_EQ(ProbeTag(stripped, "composer"), "");
    EXPECT_EQ(AudioDigest(stripped), audio);
    RunTool(stripped, "ffmpeg -v error -xerror -i \"$f\" -f null - && " + std::string(row.check));
  }
}

// Where the file holds a field's value, in ASCII or UTF-16; the size when it does not.
size_t PlaceOf(const Bytes& bytes, const std::string& value) {
  return std::min(Seek(bytes, value), Seek(bytes, UTF16(value)));
}

// A damaged load shows every field that stands in front of the damage, and none that it would have to guess.
TEST(Damage, APartialLoadShowsEveryFieldInFrontOfTheDamage) {
  const Bytes cover = Sample("cover.png");
  const struct {
    const char* name;
    const char* sample;
    Harm harm;
  } rows[] = {
      {"WMA odd length in the Content Description", "song.wma", OddAuthorLength},
      {"WMA descriptor past its object", "song.wma", DescriptorPastObject},
      {"WMA odd length of a descriptor's text", "song.wma", OddDescriptorText},
      {"WMA odd length of a descriptor's name", "song.wma", OddDescriptorName},
      {"WMA count short of the records", "song.wma", RecordCountShortOfRecords},
      {"WavPack APEv2 item past the footer", "song.wv", ItemRunsPastFooter},
  };
  for (const auto& [name, sample, harm] : rows) {
    SCOPED_TRACE(name);
    Bytes damaged = Tagged({name, sample, harm}, cover);
    const size_t harmed = harm(damaged);
    const TestFile file(sample, damaged);
    const Handle tags;
    ASSERT_EQ(Quendra_Load(tags, Text(file), kAuto, QUENDRA_TRUE), QUENDRA_OK);
    EXPECT_EQ(Quendra_Loaded(tags, kAuto), QUENDRA_TRUE);
    int shown = 0;
    for (const char* field : kFields) {
      const std::string value = std::string("Value of ") + field, got = tags.Get(field);
      if (PlaceOf(damaged, value) < harmed || !got.empty()) {
        EXPECT_EQ(got, value) << field;
      }
      shown += got == value;
    }
    EXPECT_GT(shown, 0);
    tags.Set("TITLE", "New title");
    EXPECT_EQ(Quendra_Save(tags, Text(file), kAuto), QUENDRA_ERROR_CORRUPT);
    EXPECT_TRUE(file.Content() == damaged);
  }
}

}  // namespace
}  // namespace quendra
