/*
 * Recognises and decodes the four-byte header of an MPEG audio frame, and reads the Xing, Info or
 * VBRI header that may lie in that frame. FindMPEGHeader filters on two bytes before
 * CheckMPEGHeader decodes all four; DecodeMPEGHeader looks up the bit fields in tables indexed by
 * their raw values. ReadMPEGVBRHeader needs a decoded header, whose position, version and channel
 * mode tell where to look.
 */
#include "id3/mpeg_header.h"

#include <algorithm>
#include <string_view>

#include "streams/byte_reader.h"

namespace quendra {
namespace {

constexpr int64_t kHeaderSize = 4;
// Counted from the start of the frame, and the same for every version and channel mode, unlike the
// place of a Xing header.
constexpr int64_t kVBRIOffset = 36;

// What may follow the 0xFF: Layers II and III of MPEG-1, Layer III of MPEG-2 and, without CRC, of MPEG-2.5.
constexpr std::string_view kSecondBytes = "\xF9\xFA\xFB\xFC\xFD\xF2\xF3\xE3";

// By the value of the header's field.
constexpr TMPEGVersion kVersions[] = {tmpegv25, tmpegvUnknown, tmpegv2, tmpegv1};
// The layer field counts down: 1 is Layer III and 3 is Layer I.
constexpr TMPEGLayer kLayers[] = {tmpeglUnknown, tmpegl3, tmpegl2, tmpegl1};
constexpr TMPEGChannelMode kChannelModes[] = {tmpegcmStereo, tmpegcmJointStereo, tmpegcmDualChannel, tmpegcmMono};
constexpr TMPEGModeExtension kModeExtensions[] = {tmpegmeNone, tmpegmeIntensity, tmpegmeMS, tmpegmeIntensityMS};
constexpr TMPEGEmphasis kEmphases[] = {tmpegeNo, tmpege5015, tmpegeUnknown, tmpegeCCITJ17};

// A row for each TMPEGVersion.
constexpr uint32_t kSampleRates[4][4] = {{}, {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// A row for each TMPEGLayer: ISO/IEC 11172-3, and ISO/IEC 13818-3 for the later versions.
constexpr uint32_t kBitRates1[4][16] = {
    {},
    {kMPEGFreeBitRate, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {kMPEGFreeBitRate, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {kMPEGFreeBitRate, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
// As above, the sixteenth column is left at 0, so a field value of 15 makes CheckMPEGHeader refuse
// the header.
constexpr uint32_t kBitRates2[4][16] = {
    {},
    {kMPEGFreeBitRate, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {kMPEGFreeBitRate, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {kMPEGFreeBitRate, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};

int32_t FrameSize(const TMPEGHeader& header) {
  if (header.SampleRate == 0 || header.Layer == tmpeglUnknown) return 0;
  const int64_t slotSize = header.Layer == tmpegl1 ? 4 : 1;
  const int64_t bytesPerSecond = int64_t{header.BitRate} * kBytesPerKilobit;
  // Slots are rounded down before padding adds one: 1152 samples at 128 kbit/s and 44100 Hz give
  // 1152 * 16000 / 44100 = 417 bytes, or 418 with padding.
  const int64_t slots = header.SamplesPerFrame() * bytesPerSecond / slotSize / header.SampleRate;
  return static_cast<int32_t>((slots + (header.Padding ? 1 : 0)) * slotSize);
}

// The Xing header follows this part, so MPEG-1 stereo has it at 4 + 32 = 36 and mono at 4 + 17 =
// 21.
int64_t SideInformationSize(const TMPEGHeader& header) {
  if (header.Version == tmpegvUnknown || header.ChannelMode == tmpegcmUnknown) return 0;
  const bool mono = header.ChannelMode == tmpegcmMono;
  if (header.Version == tmpegv1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

bool ReadXingHeader(TStream& stream, TMPEGHeader& header) {
  // Its flags announce the fields, and a count that a file cut short leaves out reads as 0, which stands for unknown.
  ZeroFilledHeaderReader<120> in(stream, header.Position + kHeaderSize + SideInformationSize(header));
  const FourCC id = in.ID();
  header.HasXing = id == "Xing";
  header.HasInfo = id == "Info";
  if (!header.HasXing && !header.HasInfo) return false;
  // Only announced fields are there, one after the other, so the order of reading matters: with
  // flags 1, 2 and 8 set, the quality stands 16 bytes after the start of the ID.
  const uint32_t flags = in.U32BE();
  if ((flags & 1) != 0) header.FrameCount = in.U32BE();
  if ((flags & 2) != 0) header.Bytes = in.U32BE();
  if ((flags & 4) != 0) in.Skip(100);  // Seek table.
  if ((flags & 8) != 0) header.Quality = in.U32BE();
  return true;
}

bool ReadVBRIHeader(TStream& stream, TMPEGHeader& header) {
  HeaderReader<18> in(stream, header.Position + kVBRIOffset);
  // The fields have fixed places, so all 18 bytes must be there: 4 + 4 + 2 + 4 + 4.
  if (!in.Whole() || !in.Accept("VBRI")) return false;
  in.Skip(4);  // Version and delay.
  header.Quality = in.U16BE();
  header.Bytes = in.U32BE();
  header.FrameCount = in.U32BE();
  return true;
}

bool StartsFrame(TStream& stream, int64_t offset, std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == '\xFF' && kSecondBytes.find(bytes[1]) != std::string_view::npos &&
         CheckMPEGHeader(stream, offset);
}

}  // namespace

int32_t TMPEGHeader::SamplesPerFrame() const {
  if (Version == tmpegvUnknown || Layer == tmpeglUnknown) return 0;
  if (Layer == tmpegl1) return 384;
  return Layer == tmpegl3 && Version != tmpegv1 ? 576 : 1152;
}

TMPEGHeader DecodeMPEGHeader(TStream& stream, int64_t offset) {
  // A header that the end of the stream cuts short is none.
  HeaderReader<kHeaderSize> in(stream, offset);
  TMPEGHeader header{offset, in.Whole() ? static_cast<uint32_t>(in.U32BE()) : 0};
  // For 0xFFFB9064, bits(19, 2) is 3, MPEG-1; bits(17, 2) is 1, Layer III; bits(12, 4) is 9, 128
  // kbit/s; bits(10, 2) is 0, 44100 Hz.
  const auto bits = [&](int lowest, int count) { return header.Header >> lowest & ((1U << count) - 1); };
  header.Version = kVersions[bits(19, 2)];
  header.Layer = kLayers[bits(17, 2)];
  header.CRC = bits(16, 1) == 0;
  if (header.Version != tmpegvUnknown)
    header.BitRate = (header.Version == tmpegv1 ? kBitRates1 : kBitRates2)[header.Layer][bits(12, 4)];
  header.SampleRate = kSampleRates[header.Version][bits(10, 2)];
  header.Padding = bits(9, 1) != 0;
  header._Private = bits(8, 1) != 0;
  header.ChannelMode = kChannelModes[bits(6, 2)];
  header.ModeExtension = header.ChannelMode == tmpegcmJointStereo ? kModeExtensions[bits(4, 2)] : tmpegmeNone;
  header.Copyrighted = bits(3, 1) != 0;
  header.Original = bits(2, 1) != 0;
  header.Emphasis = kEmphases[bits(0, 2)];
  header.FrameSize = FrameSize(header);
  return header;
}

bool CheckMPEGHeader(TStream& stream, int64_t offset) {
  // An unknown version or layer has no bit rate.
  const TMPEGHeader header = DecodeMPEGHeader(stream, offset);
  return header.BitRate != 0 && header.SampleRate != 0;
}

std::optional<int64_t> FindMPEGHeader(TStream& stream, int64_t offset, int32_t searchLength) {
  // Mostly the frame is right there, and the longer read can be spared.
  if (StartsFrame(stream, offset, AsChars(stream.BytesUpTo(offset, 2)))) return offset;

  size_t last = std::max(searchLength, 0);
  // A candidate that fails moves `at` by two or more and `last` by one, so the furthest one tried
  // lies at 2 * searchLength. With its second byte that takes 2 * (searchLength + 1) bytes, 8194
  // for 4096.
  const Bytes window = stream.BytesUpTo(offset, 2 * (last + 1));
  const std::string_view bytes = AsChars(window);
  for (size_t at = bytes.find('\xFF'); at <= last; at = bytes.find('\xFF', at + 2), ++last)
    if (StartsFrame(stream, offset + at, bytes.substr(at))) return offset + at;
  return std::nullopt;
}

TMPEGHeader ReadMPEGVBRHeader(TStream& stream, TMPEGHeader header) {
  header.FrameCount = header.Bytes = header.Quality = 0;
  // VBRI is tried only when there is neither Xing nor Info. The counts were set to 0 before, so
  // one that is not announced stays unknown.
  header.VBR = ReadXingHeader(stream, header) || ReadVBRIHeader(stream, header);
  return header;
}

}  // namespace quendra
