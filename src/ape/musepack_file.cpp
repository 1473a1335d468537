/*
 * Reads the stream header of a Musepack file and works out duration, bit rate and compression from
 * it. LoadFromStream resets the object, skips the ID3v2 tag and looks at the first bytes: "MPCKSH"
 * leads to ReadStreamHeaderPacket, any other start with at least 32 bytes to ReadOldHeader. sv8_
 * then tells the getters whether the duration rests on a count of samples or of frames. A load
 * also succeeds with an old header that it does not recognise, so valid_ has to be asked as well.
 */
#include "ape/musepack_file.h"

#include <algorithm>

#include "streams/file_stream.h"
#include "streams/text.h"

namespace quendra {
namespace {

constexpr size_t kOldHeaderSize = 32;
// Room for the stream header packet with its three numbers at their longest.
constexpr size_t kLongestHeaderSize = 64;
constexpr double kSamplesPerFrame = 1152;
// Larger than 7, so that a test for version 7 or later covers it too.
constexpr uint8_t kVersion71 = 71;

constexpr uint32_t kSampleRates[] = {44100, 48000, 37800, 32000};

constexpr uint8_t kStereo = 1;
constexpr uint8_t kJointStereo = 2;
constexpr std::u16string_view kChannelModes[] = {u"Unknown", u"Stereo", u"Joint Stereo"};

constexpr std::u16string_view kProfiles[] = {
    u"Unknown",     u"Thumb",        u"Radio",       u"Standard",    u"Xtreme",    u"Insane",      u"BrainDead",
    u"--quality 9", u"--quality 10", u"--quality 0", u"--quality 1", u"Telephone", u"Experimental"};
// By the four bits that the header has for the profile.
constexpr uint8_t kProfileIDs[] = {0, 12, 0, 0, 0, 9, 10, 11, 1, 2, 3, 4, 5, 6, 7, 8};

// Seven bits a byte, the most significant first; the high bit says that more follow.
int64_t ReadNumber(ByteReader& in) {
  constexpr int kMostBytes = 9;
  int64_t number = 0;
  for (int i = 0; i < kMostBytes; ++i) {
    const uint8_t byte = in.U8();
    // The bytes 0x81 0x00 give 1 << 7 | 0 = 128. Nine bytes carry 63 bits, the most that fit
    // without reaching the sign.
    number = number << 7 | (byte & 0x7F);
    if ((byte & 0x80) == 0) return number;
  }
  throw EStreamError("A number does not end.");
}

// 0 when the word opens no header. Before version 7 there is no marker, only a few bits.
uint8_t OldStreamVersion(uint32_t firstWord) {
  // The word is read as little-endian, so the bytes in the stream are 4D 50 2B and then 07 or 17.
  if (firstWord == 0x072B504D) return 7;
  if (firstWord == 0x172B504D) return kVersion71;
  switch (firstWord >> 9 & 0xF) {
    case 3:
      return 4;
    case 7:
      return 5;
    case 11:
      return 6;
    default:
      return 0;
  }
}

// The version is in hundredths, and its last digit tells the kind of build.
std::u16string EncoderText(uint8_t version) {
  if (version == 0) return {};
  const std::u16string text = ToDecimal(version / 100) + u'.' + ToDecimal(version / 10 % 10);
  // 110 gives "1.1 Release", 116 gives "1.16 Beta" and 115 gives "1.15 --Alpha--".
  const int build = version % 10;
  if (build == 0) return text + u" Release";
  return text + ToDecimal(build) + (build % 2 == 0 ? u" Beta" : u" --Alpha--");
}

}  // namespace

bool TMPEGplus::LoadFromFile(std::u16string_view fileName, uint32_t id3v2Size, uint32_t restTagsTotalSize) {
  *this = {};
  auto file = OpenForReading(fileName);
  return file && LoadFromStream(*file, id3v2Size, restTagsTotalSize);
}

bool TMPEGplus::LoadFromStream(TStream& stream, uint32_t id3v2Size, uint32_t restTagsTotalSize) try {
  *this = {};
  tagsSize_ = id3v2Size + restTagsTotalSize;
  const Bytes header = stream.BytesUpTo(id3v2Size, kLongestHeaderSize);
  ByteReader in(header);
  sv8_ = in.Accept("MPCKSH");
  if (sv8_) {
    ReadStreamHeaderPacket(in);
  } else if (header.size() >= kOldHeaderSize) {
    ReadOldHeader(header);
  } else {
    return false;
  }
  fileSize_ = stream.Size();
  return true;
} catch (const std::exception&) {
  return false;
}

void TMPEGplus::ReadStreamHeaderPacket(ByteReader in) {
  // Decoded only to get past it, because the number has no fixed length.
  ReadNumber(in);  // Packet size.
  in.Skip(4);      // Checksum.
  streamVersion_ = in.U8();
  sampleCount_ = ReadNumber(in);
  ReadNumber(in);  // Leading silence.
  // Three bits reach up to 7, but the table has four rates; a higher index gives a rate of 0.
  const size_t rateIndex = in.U8() >> 5;
  sampleRate_ = rateIndex < std::size(kSampleRates) ? kSampleRates[rateIndex] : 0;
  channelCount_ = (in.U8() >> 4) + 1;
  valid_ = true;
}

void TMPEGplus::ReadOldHeader(ByteView header) {
  ByteReader in(header);
  const uint32_t first = in.U32LE();
  streamVersion_ = OldStreamVersion(first);
  // Leaves valid_ as the reset set it, while the load itself still returns true.
  if (streamVersion_ == 0) return;
  const uint32_t frames = in.U32LE();
  const uint32_t settings = in.U32LE();
  in.Skip(15);  // Replay gain and the length of the last frame.
  encoder_ = EncoderText(in.U8());

  // Version 4 has the count in the upper half of the word: 0x01F40000 is 500 frames.
  frameCount_ = streamVersion_ == 4 ? frames >> 16 : frames;
  sampleRate_ = kSampleRates[settings >> 16 & 3];
  if (streamVersion_ >= 7) {
    channelModeID_ = (settings >> 30 & 1) != 0 ? kJointStereo : kStereo;
    // Four bits cannot leave the table of 16. A value of 10 gives the ID 3, which Profile() shows
    // as "Standard".
    profileID_ = kProfileIDs[settings >> 20 & 0xF];
  } else {
    channelModeID_ = (first >> 16 & 0x7F) != 0 ? kJointStereo : kStereo;
    storedBitRate_ = streamVersion_ <= 5 ? first >> 23 : 0;
  }
  valid_ = profileID_ != 0 || !encoder_.empty();
}

std::u16string TMPEGplus::StreamStreamVersionString() const {
  if (streamVersion_ == kVersion71) return u"7.1";
  return ToDecimal(streamVersion_) + (streamVersion_ >= 4 && streamVersion_ <= 7 ? u".0" : u"");
}

double TMPEGplus::Duration() const {
  return Quotient(sv8_ ? static_cast<double>(sampleCount_) : frameCount_ * kSamplesPerFrame, sampleRate_);
}

uint16_t TMPEGplus::BitRate() const {
  // A duration of 0 has to leave here, since the formulas below divide by the duration or the
  // frame count.
  if (storedBitRate_ != 0 || Duration() == 0) return storedBitRate_;
  // Tags that claim more than the file holds count as no audio, not as a negative size.
  const double audioSize = std::max<int64_t>(fileSize_ - tagsSize_, 0);
  if (sv8_) return Round<uint16_t>(audioSize / (Duration() * kBytesPerKilobit) + 0.5);
  // Bits times kilohertz by samples: 540000 bytes in 1000 frames at 48000 Hz give 540000 * 8 * 48
  // / 1000 / 1152 = 180.
  return Round<uint16_t>(audioSize * 8 * (sampleRate_ / 1000.0) / frameCount_ / kSamplesPerFrame);
}

std::u16string_view TMPEGplus::ChannelMode() const { return sv8_ ? u"" : kChannelModes[channelModeID_]; }

std::u16string_view TMPEGplus::Profile() const { return sv8_ ? u"" : kProfiles[profileID_]; }

bool TMPEGplus::Corrupted() const { return valid_ && !sv8_ && (BitRate() < 3 || BitRate() > 480); }

double TMPEGplus::Ratio() const {
  constexpr int kWaveHeaderSize = 44;
  constexpr int kBytesPerSample = 4;
  if (!valid_ || sv8_) return 0;
  // A percentage of the same audio as a WAV file with two 16-bit channels: 1000 frames would take
  // 1000 * 1152 * 4 + 44 = 4608044 bytes, so a file of 460804 bytes gives about 10.
  return fileSize_ / (frameCount_ * kSamplesPerFrame * kBytesPerSample + kWaveHeaderSize) * 100;
}

}  // namespace quendra
