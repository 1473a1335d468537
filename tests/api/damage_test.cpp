// Tags damaged in their middle: a save over such a file keeps every field that its load did not read, or leaves the
// file alone.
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
size_t FrameIDInLowerCase(Bytes& bytes) {
  const size_t frame = Find(bytes, "TCOM");
  std::ranges::copy(std::string_view("tcom"), &bytes.at(frame));
  return frame;
}

// APEv2: the value's length comes before the item's flags and name.
size_t ItemRunsPastFooter(Bytes& bytes) { return WriteLE(bytes, Find(bytes, "COMPOSER") - 8, 0x00FFFFFF); }

// Vorbis comments.
size_t FieldRunsPastList(Bytes& bytes) { return WriteLE(bytes, Find(bytes, "COMPOSER=") - 4, 0x00FFFFFF); }
size_t CountBeyondFields(Bytes& bytes) {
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
  const size_t count = list + 4 + ReadLE(bytes, list);
  return WriteLE(bytes, count, ReadLE(bytes, count) + 1);
}

// MP4 item atoms.
size_t ComposerAtom(const Bytes& bytes) { return Find(bytes, "\xA9wrt") - 4; }
size_t AtomOfSizeZero(Bytes& bytes) { return WriteBE(bytes, ComposerAtom(bytes), 0); }
size_t AtomRunsPastList(Bytes& bytes) {
  const size_t list = Find(bytes, "ilst") - 4, atom = ComposerAtom(bytes);
  return WriteBE(bytes, atom, list + ReadBE(bytes, list) - atom + 8);
}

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

struct Row {
  const char* name;
  const char* sample;
  Harm harm;
  // A format that the song is given besides those that it has.
  QuendraTagType also = QUENDRA_TAG_NONE;
  // The format's own tool, which fails for a file that it does not accept.
  const char* check = "true";
};

constexpr const char* kFlacCheck = "flac -s -t \"$f\"";
constexpr const char* kOggCheck = "ogginfo -q \"$f\"";
constexpr const char* kOpusCheck = "opusinfo -q \"$f\"";

const Row kRows[] = {
    {"ID3v2 frame past the tag", "song.mp3", FrameRunsPastTag},
    {"ID3v2 frame of size 0", "song.mp3", FrameOfSizeZero},
    {"ID3v2 frame ID in lower case", "song.mp3", FrameIDInLowerCase},
    {"APEv2 item past the footer", "song.mp3", ItemRunsPastFooter, QUENDRA_TAG_APEV2},
    {"FLAC field past its block", "song.flac", FieldRunsPastList, {}, kFlacCheck},
    {"FLAC count beyond the fields", "song.flac", CountBeyondFields, {}, kFlacCheck},
    {"Vorbis field past its packet", "song.ogg", FieldRunsPastList, {}, kOggCheck},
    {"Vorbis count beyond the fields", "song.ogg", CountBeyondFields, {}, kOggCheck},
    {"Opus field past its packet", "song.opus", FieldRunsPastList, {}, kOpusCheck},
    {"Opus count beyond the fields", "song.opus", CountBeyondFields, {}, kOpusCheck},
    {"MP4 item atom of size 0", "song.m4a", AtomOfSizeZero},
    {"MP4 item atom past ilst", "song.m4a", AtomRunsPastList},
    {"MP4 handler past meta", "song.m4a", HandlerRunsPastMeta},
    {"WAVE ID3v2 frame past the tag", "song.wav", FrameRunsPastTag, QUENDRA_TAG_ID3V2},
    {"WAVE ID3v2 frame of size 0", "song.wav", FrameOfSizeZero, QUENDRA_TAG_ID3V2},
    {"WAVE ID3v2 frame ID in lower case", "song.wav", FrameIDInLowerCase, QUENDRA_TAG_ID3V2},
    {"AIFF ID3v2 frame past the tag", "song.aiff", FrameRunsPastTag},
    {"AIFF ID3v2 frame of size 0", "song.aiff", FrameOfSizeZero},
    {"AIFF ID3v2 frame ID in lower case", "song.aiff", FrameIDInLowerCase},
    {"WAVE ID3v2 chunk past the file", "song.wav", TagChunkRunsPastFile, QUENDRA_TAG_ID3V2},
    {"AIFF ID3v2 chunk past the file", "song.aiff", TagChunkRunsPastFile},
    {"WavPack APEv2 item past the footer", "song.wv", ItemRunsPastFooter, {}, "wvunpack -q -v \"$f\""},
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
  for (std::string line; std::getline(lines, line);) fields.push_back(line);
  return fields;
}

TEST(Damage, ASaveKeepsWhatTheLoadDidNotReadOrLeavesTheFileAlone) {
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
      const Handle tags;
      ASSERT_EQ(Quendra_Load(tags, Text(file), kAuto, QUENDRA_TRUE), QUENDRA_OK);
      tags.Set("TITLE", "New title");
      if (const QuendraResult result = Quendra_Save(tags, Text(file), kAuto); result != QUENDRA_OK) {
        EXPECT_TRUE(file.Content() == damaged) << result;
        EXPECT_TRUE(file.Siblings().empty());
      } else {
        // A codec that keeps what it did not read writes the damaged bytes and what follows them as they were.
        const Bytes saved = file.Content(), unread = Slice(damaged, harmed, 64);
        EXPECT_TRUE(std::ranges::search(saved, unread).begin() != saved.end()) << "The unread fields are gone";
        const std::vector<std::string> kept = ProbedFields(file);
        for (const std::string& field : fields) {
          if (field.starts_with("TAG:title=") || field.find(kDamagedValue) != std::string::npos) continue;
          EXPECT_NE(std::ranges::count(kept, field), 0) << field;
        }
        EXPECT_NE(ProbeTag(file, "title").find("New title"), std::string::npos);
        EXPECT_EQ(ProbePicture(file), ProbePicture(intact));
        EXPECT_EQ(AudioDigest(file), audio);
      }
    }

    const TestFile stripped(row.sample, damaged);
    EXPECT_EQ(Quendra_RemoveTag(Text(stripped), kAuto), QUENDRA_OK);
    EXPECT_EQ(ProbeTag(stripped, "composer"), "");
    EXPECT_EQ(AudioDigest(stripped), audio);
    RunTool(stripped, "ffmpeg -v error -xerror -i \"$f\" -f null - && " + std::string(row.check));
  }
}

// Files that other writers leave, with nothing lost in them: a save keeps every field and makes the sizes right.
TEST(Damage, AnOrdinaryFileIsSavedWithEveryField) {
  const Row rows[] = {
      {"WAVE ID3v2 chunk past its form", "song.wav", TagChunkRunsPastForm, QUENDRA_TAG_ID3V2},
      {"AIFF ID3v2 chunk past its form", "song.aiff", TagChunkRunsPastForm},
  };
  const Bytes cover = Sample("cover.png");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Bytes tagged = Tagged(row, cover);
    const TestFile intact(row.sample, tagged);
    Bytes ordinary = tagged;
    row.harm(ordinary);
    const TestFile file(row.sample, ordinary);
    {
      const Handle tags;
      ASSERT_EQ(Quendra_Load(tags, Text(file), kAuto, QUENDRA_TRUE), QUENDRA_OK);
      tags.Set("TITLE", "New title");
      ASSERT_EQ(Quendra_Save(tags, Text(file), kAuto), QUENDRA_OK);
    }
    const Bytes saved = file.Content();
    EXPECT_EQ(ReadSize(saved, 4), saved.size() - 8);
    const std::vector<std::string> kept = ProbedFields(file);
    for (const std::string& field : ProbedFields(intact)) {
      if (field.starts_with("TAG:title=")) continue;
      EXPECT_NE(std::ranges::count(kept, field), 0) << field;
    }
    EXPECT_NE(ProbeTag(file, "title").find("New title"), std::string::npos);
    EXPECT_EQ(ProbePicture(file), ProbePicture(intact));
    EXPECT_EQ(AudioDigest(file), AudioDigest(intact));
    RunTool(file, "ffmpeg -v error -xerror -i \"$f\" -f null -");
  }
}

}  // namespace
}  // namespace quendra
