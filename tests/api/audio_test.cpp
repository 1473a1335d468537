/*
 * Checks the exports that describe audio: the attribute records, the single attributes, the tag
 * sizes and the container detection. Written calls an export on a marked buffer and returns the
 * bytes it filled, and Fields turns chosen offsets of such a record into text. The tests thus
 * compare the binary layout itself and do not depend on the declared structs. Where no sample file
 * serves, the input is built byte by byte.
 */
#include <cstring>
#include <iomanip>
#include <sstream>

#include "api/api_support.h"
#include "streams/byte_writer.h"

namespace quendra {
namespace {

// Marks the buffer, so that a zero written by the export can be told from a byte it left alone.
constexpr uint8_t kUnwritten = 0xEE;

// The bytes that a selector writes. Its last one must not be kUnwritten.
Bytes Written(QuendraHandle tags, int32_t selector) {
  // Room for a record of up to 127 bytes, as the first byte only shifts the address.
  Bytes buffer(128, kUnwritten);
  // At an odd address, as a packed record may be.
  EXPECT_EQ(Quendra_GetAudioAttributes(tags, selector, &buffer[1]), 0);
  while (buffer.size() > 1 && buffer.back() == kUnwritten) buffer.pop_back();
  // An empty result means that the selector wrote nothing.
  return Slice(buffer, 1);
}

// Reads a record by its layout alone: "offset type" pairs, with i for 32 bits, l for 64, b for 8, d for a double
// (shown to a tenth) and t for a text.
std::string Fields(const Bytes& record, const std::string& layout) {
  // A wrong layout shows up as a differing text, since each field is read at its stated offset and
  // none at the end of the one before.
  std::istringstream in(layout);
  std::ostringstream out;
  out << std::fixed << std::setprecision(1);
  size_t offset = 0;
  const auto at = [&]<class Value>(Value value) {
    // at() checks the field's last byte and the pointer then steps back to its first, so a record
    // that is too short throws instead of being read past its end. The copy is needed because
    // fields may be unaligned.
    std::memcpy(&value, &record.at(offset + sizeof value - 1) + 1 - sizeof value, sizeof value);
    return value;
  };
  for (char type = 0; in >> offset >> type; out << ' ') {
    if (type == 'i') out << at(int32_t{});
    if (type == 'l') out << at(int64_t{});
    // The plus makes the byte an int; a uint8_t would be printed as a character.
    if (type == 'b') out << +at(uint8_t{});
    if (type == 'd') out << at(double{});
    if (type == 't') out << Shown(at(static_cast<const QuendraChar*>(nullptr)));
  }
  return out.str().substr(0, out.str().size() - 1);
}

// The three headers take 28 + 52 + 12 = 92 bytes. The data is one block of 4096 bytes per channel,
// far less than the stated 5644800 samples, so the expected 2.0 s can only come from the header.
Bytes DSF() {
  ByteWriter out;
  out.ID("DSD ").U64LE(28).U64LE(92 + 8192).U64LE(0);
  out.ID("fmt ").U64LE(52).U32LE(1).U32LE(0).U32LE(2).U32LE(2).U32LE(2822400).U32LE(1).U64LE(5644800).U32LE(4096).U32LE(
      0);
  return out.ID("data").U64LE(12 + 8192).Zeros(8192).Finish();
}

// A chunk's size excludes its own 12-byte header. PROP holds 62 bytes: 4 for its type, 16 for the
// rate, 22 for the channels and 20 for the compression. The audio lasts 705600 * 8 / 2 / 2822400 =
// 1 s.
Bytes DFF() {
  ByteWriter out;
  out.ID("FRM8").U64BE(4 + 16 + 12 + 62 + 12 + 705600).ID("DSD ").ID("FVER").U64BE(4).U32BE(0x01050000);
  out.ID("PROP").U64BE(62).ID("SND ").ID("FS  ").U64BE(4).U32BE(2822400);
  out.ID("CHNL").U64BE(10).U16BE(2).Put("SLFTSRGT").ID("CMPR").U64BE(8).ID("DSD ").U8(3).Put("raw");
  return out.ID("DSD ").U64BE(705600).Zeros(705600).Finish();
}

TEST(AudioAttributes, EachSelectorHasItsLayout) {
  // The index of a row is its selector, so the order of the rows matters. Some values check each
  // other: for MP3, 78 frames * 1152 = 89856 samples; for Opus, 2 s at 48000 Hz plus the 312
  // skipped samples give 96312.
  const struct {
    std::string sample;
    size_t size;
    const char *layout, *values;
  } bySelector[] = {{"song.flac", 32, "0i 4i 8i 12d 20l", "2 44100 16 2.0 88200"},
                    {"song.flac", 48, "0i 4i 8i 12l 20d 36t", "2 44100 16 88200 2.0 Stereo"},
                    {"song.mp3", 96, "12i 16i 20i 24i 32i 44i 60i 68l 88l", "208 1 3 0 44100 4 1 78 89856"},
                    {"song.dsf", 48, "0i 4i 8i 12i 16i 20i 24i 28d 36l", "1 0 2 2 2822400 1 4096 2.0 5644800"},
                    {"song.wav", 72, "0i 4i 8i 12i 16i 20i 24d 32l 40i 68i", "1 2 44100 176400 4 16 2.0 88200 0 1411"},
                    {"song.aiff", 44, "0i 4i 8i 12d 20i 24t 32d", "2 88200 16 44100.0 0  2.0"},
                    {"song.m4a", 24, "0i 4i 8i 12d", "2 44100 16 2.0"},
                    {"song.opus", 44, "0i 4i 8i 12i 16i 20i 24d 32l", "1 2 312 44100 0 0 2.0 96312"},
                    {"song.ogg", 48, "0i 4i 8i 16i 24i 28d 36l", "0 2 44100 112000 184 2.0 88200"},
                    {"song.wma", 12, "0d", "2.0"},
                    {"song.wv", 76, "8i 12t 20i 24i 36d 44l", "2 Stereo 44100 16 2.0 88200"},
                    {"song.mpc", 61, "15b 24i 37d", "8 44100 2.0"},
                    {"song.dff", 68, "0t 8i 12i 16t 24l 32d 44l", "1.5 2822400 2 Not Compressed 2822400 1.0 705600"}};

  // One handle loads all samples in turn, so that anything left over from the format before would
  // show in the records below. The other never loads a file.
  const Handle tags, empty;
  for (const int32_t option :
       {QUENDRA_OPTION_PARSE_WAVPACK_AUDIO_ATTRIBUTES, QUENDRA_OPTION_PARSE_MUSEPACK_AUDIO_ATTRIBUTES})
    Quendra_SetConfig(tags, 1, option, QUENDRA_TAG_AUTOMATIC);
  int32_t selector = 0;
  for (const auto& [sample, size, layout, values] : bySelector) {
    SCOPED_TRACE(selector);
    const TestFile file(sample, sample == "song.dsf" ? DSF() : sample == "song.dff" ? DFF() : Sample(sample));
    ASSERT_EQ(Quendra_Load(tags, Text(file), QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE), QUENDRA_OK);
    const Bytes record = Written(tags, selector);
    EXPECT_EQ(record.size(), size);
    EXPECT_EQ(Fields(record, layout), values);
    const bool needsReader = selector == QUENDRA_SELECTOR_WAVPACK || selector == QUENDRA_SELECTOR_MUSEPACK;
    // Without a file, these two selectors leave the buffer alone, while the others still write a
    // record of full size.
    EXPECT_EQ(Written(empty, selector++).size(), needsReader ? 0 : size);
    // The formats that were not loaded, also those whose codec object the loaded one shares.
    for (int32_t other = 1; other < std::ssize(bySelector); ++other) {
      const bool reader = other == QUENDRA_SELECTOR_WAVPACK || other == QUENDRA_SELECTOR_MUSEPACK;
      if (bySelector[other].sample != sample && !reader) {
        EXPECT_EQ(Written(tags, other), Bytes(bySelector[other].size)) << other;
      }
    }
  }
  // Selectors on both sides of the valid range, and a null handle, write nothing.
  EXPECT_EQ(Written(tags, 13) + Written(tags, -1) + Written(nullptr, 0), Bytes());
  EXPECT_EQ(Written(empty, QUENDRA_SELECTOR_MP4), Bytes(24));
}

TEST(AudioAttributes, MPEGFlagsAreMinusOne) {
  const Bytes frame = Hex("FF FA 93 0C") + Bytes(414);
  const Handle tags(TestFile("song.mp3", frame + frame + frame));
  EXPECT_EQ(Fields(Written(tags, QUENDRA_SELECTOR_MPEG), "24i 28i 36i 40i 52i 56i 64i"), "-1 128 -1 -1 -1 -1 0");
}

TEST(AudioAttributes, TheMP4BitRateGetsAHalfBeforeItIsRoundedToEven) {
  for (const auto& [kilobits, shown] : {std::pair(192, "192"), std::pair(193, "194")}) {
    // The movie lasts 600 / 600 = 1 s, so kilobits * 125 bytes give exactly that rate. With the
    // half, 192.5 goes to the even 192 and 193.5 to the even 194.
    const size_t size = kilobits * 125;
    ByteWriter out;
    out.Put(Hex("00000010 'ftypM4A ' 00000000  00000074 'moov' 0000006C 'mvhd'"))
        .Zeros(12)
        .U32BE(600)
        .U32BE(600)
        .Zeros(80);
    const Handle tags(TestFile("song.m4a", out.U32BE(size).ID("mdat").Zeros(size - 8).Finish()));
    EXPECT_EQ(Fields(Written(tags, QUENDRA_SELECTOR_MP4), "20i"), shown);
  }
}

TEST(AudioAttributes, ComeOneByOne) {
  const Handle tags(TestFile::FromSample("song.wav"));
  std::vector<double> values;
  // Attributes 0 to 5 exist; -1 and 6 give 0.
  for (int32_t attribute = -1; attribute <= 6; ++attribute)
    values.push_back(Quendra_GetAudioAttribute(tags, attribute));
  EXPECT_EQ(values, (std::vector<double>{0, 2, 44100, 16, 2, 88200, 1411, 0}));
}

TEST(TagSize, FollowsEachFormatAndAddsUp) {
  const Handle tags;
  const auto size = [&](QuendraTagType type) { return Quendra_GetTagSize(tags, type); };
  EXPECT_EQ(size(QUENDRA_TAG_ID3V1), 128);
  for (const QuendraTagType type : {QUENDRA_TAG_APEV2, QUENDRA_TAG_FLAC, QUENDRA_TAG_ID3V2, QUENDRA_TAG_MP4,
                                    QUENDRA_TAG_OPUS_VORBIS, QUENDRA_TAG_WAV, QUENDRA_TAG_WMA, QUENDRA_TAG_MP4_XTRA}) {
    // The handle keeps the tags of the earlier rounds, so only differences say anything about this
    // type.
    const int32_t own = size(type), total = size(QUENDRA_TAG_AUTOMATIC);
    tags.Set("TIT2", std::string(100, 'x'), type);
    const int32_t growth = size(QUENDRA_TAG_AUTOMATIC) - total;
    EXPECT_GT(growth, 100) << type;
    // The size of an ID3v2 tag by itself does not follow an unsaved change, but the total does.
    EXPECT_EQ(size(type) - own, type == QUENDRA_TAG_ID3V2 ? 0 : growth) << type;
  }

  const TestFile file = TestFile::FromSample("song.mp3");
  // The size of the ID3v2 tag is also the offset of the first MPEG frame, which starts with FF FB.
  EXPECT_EQ(Slice(file.Content(), Quendra_GetTagSize(Handle(file), QUENDRA_TAG_ID3V2), 2), Hex("FF FB"));
}

TEST(Containers, AreToldByContent) {
  const std::pair<const char*, int32_t> cases[] = {
      {"song.flac", QUENDRA_CONTAINER_FLAC},  {"song.oga", QUENDRA_CONTAINER_OGG_FLAC},
      {"song.mp3", QUENDRA_CONTAINER_MPEG},   {"song.m4a", QUENDRA_CONTAINER_MP4},
      {"song.opus", QUENDRA_CONTAINER_OPUS},  {"song.rf64", QUENDRA_CONTAINER_RF64},
      {"song.wv", QUENDRA_CONTAINER_WAVPACK}, {"song.wma", QUENDRA_CONTAINER_UNKNOWN}};
  for (const auto& [sample, container] : cases) {
    const Bytes block = Sample(sample);
    // The extension tells nothing, so the content has to decide.
    EXPECT_EQ(Quendra_GetAudioFormat(Text(TestFile("song.bin", block))), container);
    EXPECT_EQ(Quendra_GetAudioFormatMemory(block.data(), block.size()), container);
    EXPECT_EQ(Quendra_GetAudioFormatMemory(block.data(), 0), QUENDRA_CONTAINER_UNKNOWN);
  }
}

}  // namespace
}  // namespace quendra
