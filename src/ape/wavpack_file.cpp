#include "ape/wavpack_file.h"

#include <algorithm>

#include "streams/buffered_stream.h"
#include "streams/byte_reader.h"
#include "streams/file_stream.h"
#include "streams/text.h"
#include "streams/wave_format.h"

namespace quendra {
namespace {

constexpr std::string_view kMarker = "wvpk";
constexpr uint32_t kDefaultSampleRate = 44100;
constexpr uint32_t kSampleRates[] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                     32000, 44100, 48000, 64000, 88200, 96000, 192000};

constexpr int64_t kBlockHeaderSize = 32;
constexpr int64_t kLargestBlockSize = 1 << 20;
// What an encoder writes that cannot go back to fill in the length.
constexpr uint32_t kUnknownLength = 0xFFFFFFFF;

// The header of a block, since version 4.
struct Block {
  uint32_t Bits() const { return ((flags & 3) + 1) * 8; }
  bool IsMono() const { return (flags & 4) != 0; }
  bool IsHybrid() const { return (flags & 8) != 0; }
  // The channels beyond two follow in further blocks, of which only the last has the second of these flags.
  bool IsFirstOfSeveral() const { return (flags & 0x1800) == 0x800; }
  bool IsDSD() const { return flags >> 31 != 0; }
  uint32_t RateIndex() const { return flags >> 23 & 0x1F; }
  bool HasListedRate() const { return RateIndex() < std::size(kSampleRates); }

  int64_t body = 0;
  int64_t end = 0;
  uint16_t version = 0;
  uint32_t totalSamples = 0;
  uint32_t samples = 0;
  uint32_t flags = 0;
};

// Bytes that the end of the stream cuts off count as zeros, so that a file that ends inside its first block still
// shows its version. Nothing is saved on the strength of it, and FirstAudioBlock goes on to whole blocks only.
Block ReadBlock(TStream& stream, int64_t offset) {
  ZeroFilledHeaderReader<kBlockHeaderSize> in(stream, offset);
  Block block{offset + kBlockHeaderSize};
  in.Skip(kMarker.size());
  const int64_t size = in.U32LE();
  block.end = offset + in.Position() + size;
  block.version = in.U16LE();
  in.Skip(2);  // Track and index numbers.
  block.totalSamples = in.U32LE();
  in.Skip(4);  // Block index.
  block.samples = in.U32LE();
  block.flags = in.U32LE();
  return block;
}

// A long header of the source file is kept in leading blocks without samples, whose flags say nothing.
Block FirstAudioBlock(TStream& stream, const Block& first) {
  constexpr int kMostLeadingBlocks = 32;
  Block block = first;
  const auto isWholeBlockAt = [&](int64_t offset) {
    return stream.Holds(offset, kBlockHeaderSize) && stream.Matches(offset, kMarker);
  };
  for (int i = 0; i < kMostLeadingBlocks && block.samples == 0 && isWholeBlockAt(block.end); ++i)
    block = ReadBlock(stream, block.end);
  return block.samples != 0 ? block : first;
}

enum class SubBlockID : uint8_t { Audio = 0x0A, ChannelInfo = 0x0D, DSDAudio = 0x0E, SampleRate = 0x27 };

// A block's body is a row of these.
struct SubBlock {
  SubBlockID id;
  int64_t body;
  int64_t size;
  int64_t end;
};

// A sub-block that has a value takes this much at least: a long header, or a short one and a word.
constexpr int64_t kSmallestSubBlock = 4;

SubBlock ReadSubBlock(TStream& stream, int64_t offset) {
  constexpr uint8_t kIDMask = 0x3F;
  constexpr uint8_t kOddSize = 0x40;
  constexpr uint8_t kLongSize = 0x80;
  HeaderReader<kSmallestSubBlock> in(stream, offset);
  const uint8_t id = in.U8();
  int64_t words = in.U8();
  if ((id & kLongSize) != 0) words |= in.U16LE() << 8;
  const int64_t body = offset + in.Position();
  const int64_t padding = (id & kOddSize) != 0 ? 1 : 0;
  return {static_cast<SubBlockID>(id & kIDMask), body, std::max<int64_t>(2 * words - padding, 0), body + 2 * words};
}

// The first bytes of the sub-block of that ID in front of the audio; none when there is no such sub-block.
Bytes ReadSetting(TStream& stream, const Block& block, SubBlockID id) {
  constexpr int64_t kLongestValue = 8;
  const int64_t end = std::min({block.end, block.body + kLargestBlockSize, stream.Size()});
  for (int64_t offset = block.body; offset + kSmallestSubBlock <= end;) {
    const SubBlock sub = ReadSubBlock(stream, offset);
    if (sub.end > end || sub.id == SubBlockID::Audio) break;
    if (sub.id == id) return stream.BytesAt(sub.body, std::min(sub.size, kLongestValue));
    offset = sub.end;
  }
  return {};
}

uint32_t ReadChannelCount(TStream& stream, const Block& block) {
  constexpr size_t kExtendedSize = 6;
  const Bytes info = block.IsFirstOfSeveral() ? ReadSetting(stream, block, SubBlockID::ChannelInfo) : Bytes();
  if (info.empty()) return block.IsMono() ? 1 : 2;
  // The extended form has twelve bits, with the number of streams between their two parts.
  return info.size() < kExtendedSize ? info[0] : (info[0] | (info[2] & 0xF) << 8) + 1;
}

uint32_t ReadSampleRate(TStream& stream, const Block& block) {
  if (block.HasListedRate()) return kSampleRates[block.RateIndex()];
  const Bytes rate = ReadSetting(stream, block, SubBlockID::SampleRate);
  return rate.size() == 3 || rate.size() == 4 ? ByteReader::ZeroFilled(rate).U32LE() : kDefaultSampleRate;
}

// DSD counts in bytes, at a rate that is a power of two times the stated one.
int ReadRateShift(TStream& stream, const Block& block) {
  constexpr int kLargestShift = 8;
  const Bytes audio = block.IsDSD() ? ReadSetting(stream, block, SubBlockID::DSDAudio) : Bytes();
  return audio.empty() ? 0 : std::min<int>(audio[0], kLargestShift);
}

// The encoder's settings stand near the start of the block, behind their ID and size.
std::u16string_view ModeSuffix(TStream& stream, int64_t offset) {
  constexpr std::string_view kSettings = "\x65\x02";
  constexpr struct {
    char setting;
    std::u16string_view suffix;
  } kModes[] = {{8, u" (high)"}, {0, u" (normal)"}, {2, u" (fast)"}, {6, u" (very fast)"}};

  const Bytes bytes = stream.BytesOrZeros(offset, 4096);
  const std::string_view chars = AsChars(bytes);
  const size_t at = chars.find(kSettings);
  if (at >= chars.size() - kSettings.size()) return {};
  for (const auto& [setting, suffix] : kModes)
    if (chars[at + kSettings.size()] == setting) return suffix;
  return {};
}

enum Version3Flag : uint16_t {
  kMono = 0x1,
  kFast = 0x2,
  kHigh = 0x10,
  kCorrectionFile = 0x80,
  kHybrid = 0x400,
  kExtreme = 0x8000,
};

std::u16string Version3Encoder(uint16_t bits, uint16_t flags) {
  const auto has = [flags](Version3Flag flag) { return (flags & flag) != 0; };
  if (bits == 0) {
    if (!has(kHigh)) return u"lossless (fast mode)";
    return has(kExtreme) ? u"lossless (high mode)" : u"lossless";
  }
  if (has(kHybrid)) {
    const std::u16string text = has(kCorrectionFile) ? u"hybrid lossless" : u"hybrid lossy";
    return has(kExtreme) ? text + u" (high)" : text;
  }
  const std::u16string text = ToDecimal(bits + 3) + u"-bit lossy";
  if (has(kHigh)) return text + u" high";
  return has(kFast) ? text + u" fast" : text;
}

}  // namespace

bool TWAVPackfile::LoadFromFile(std::u16string_view fileName, uint32_t tagSize) {
  *this = {};
  auto file = OpenForReading(fileName);
  return file && LoadFromStream(*file, tagSize);
}

bool TWAVPackfile::LoadFromStream(TStream& stream, uint32_t tagSize) try {
  *this = {};
  tagSize_ = tagSize;
  fileSize_ = stream.Size();
  TBufferedStream buffered(stream);
  if (buffered.Matches(0, kMarker)) {
    ReadVersion4(buffered);
  } else if (buffered.Matches(0, "RIFF") && buffered.Matches(8, "WAVE")) {
    ReadVersion3(buffered);
  }
  return valid_;
} catch (const std::exception&) {
  *this = {};
  return false;
}

std::u16string_view TWAVPackfile::ChannelMode() const {
  if (channels_ == 1) return u"Mono";
  return channels_ == 2 ? u"Stereo" : u"Surround";
}

double TWAVPackfile::Ratio() const {
  constexpr int kWaveHeaderSize = 44;
  return valid_ ? fileSize_ / (samples_ * (channels_ * bits_ / 8.0) + kWaveHeaderSize) * 100 : 0;
}

void TWAVPackfile::ReadVersion4(TStream& stream) {
  const Block first = ReadBlock(stream, 0);
  const Block block = FirstAudioBlock(stream, first);
  valid_ = true;
  version_ = first.version >> 8;
  samples_ = first.totalSamples == kUnknownLength ? 0 : first.totalSamples;
  blockSamples_ = block.samples;
  channels_ = ReadChannelCount(stream, block);
  bits_ = block.Bits();
  sampleRate_ = ReadSampleRate(stream, block) << ReadRateShift(stream, block);
  encoder_ = block.IsHybrid() ? u"hybrid lossy" : u"lossless";
  encoder_ += ModeSuffix(stream, block.body);
  CalculateTiming(fileSize_ - tagSize_);
}

void TWAVPackfile::ReadVersion3(TStream& stream) {
  constexpr int64_t kFormatSize = 16;
  for (const Chunk& chunk : Chunks(stream, ChunkDialect::RIFF)) {
    if (chunk.id == "data" && chunk.size > 0 && valid_) ReadVersion3Header(stream, chunk);
    if (chunk.id != "fmt " || chunk.size < kFormatSize || !stream.Holds(chunk.body, kFormatSize)) return;
    ReadVersion3Format(stream, chunk);
  }
}

void TWAVPackfile::ReadVersion3Format(TStream& stream, const Chunk& chunk) {
  const TWaveFmt format = ReadWaveFmt(stream, chunk);
  valid_ = true;
  formatTag_ = format.FormatTag;
  channels_ = format.Channels;
  sampleRate_ = format.SamplesPerSec;
  bits_ = format.BitsPerSample;
  bitrate_ = Quotient(format.AvgBytesPerSec, kBytesPerKilobit);
}

void TWAVPackfile::ReadVersion3Header(TStream& stream, const Chunk& chunk) {
  HeaderReader<20> in(stream, chunk.body);
  if (!in.Whole() || !in.Accept(kMarker)) return;
  const uint32_t headerSize = in.U32LE();
  version_ = in.U16LE();
  const uint16_t lossyBits = in.U16LE();
  const uint16_t flags = in.U16LE();
  in.Skip(2);  // Shift.
  samples_ = in.U32LE();

  channels_ = (flags & kMono) != 0 ? 1 : 2;
  encoder_ = Version3Encoder(lossyBits, flags);
  if (sampleRate_ == 0) sampleRate_ = kDefaultSampleRate;
  CalculateTiming(fileSize_ - tagSize_ - headerSize);
}

void TWAVPackfile::CalculateTiming(int64_t audioSize) {
  duration_ = Quotient(samples_, sampleRate_);
  if (duration_ > 0) bitrate_ = std::max<int64_t>(audioSize, 0) * 8.0 / duration_ / 1000;
}

}  // namespace quendra
