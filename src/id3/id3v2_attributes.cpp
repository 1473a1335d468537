// The audio attributes of the file that a tag was loaded from.
#include <algorithm>

#include "id3/id3v1_tag.h"
#include "id3/id3v2_tag.h"
#include "streams/integers.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

// That of MPEG-1 Layer III at 44100 Hz.
constexpr double kUsualFramePlayTime = 0.026;

// Opens the file by name a second time to size the ID3v1 tag and the Lyrics3 block before it. An
// empty name, as after a load from a stream, or a failed load counts as no trailing tags.
int64_t TrailingTagsSize(std::u16string_view fileName) {
  TID3v1Tag tag;
  return !fileName.empty() && tag.LoadFromFile(fileName) == ID3v1Result::Ok ? kID3v1Size + tag.LyricsSize() : 0;
}

}  // namespace

std::optional<int64_t> TID3v2Tag::FindMPEGHeader(TStream& stream, int64_t offset) const {
  return quendra::FindMPEGHeader(stream, offset, MPEGSearchLength);
}

void TID3v2Tag::ReadMPEGAttributes(TStream& stream) {
  // The search starts behind the tag, so that bytes inside it, such as a picture's, are not taken
  // for an MPEG frame.
  const auto frame = FindMPEGHeader(stream, position_ + Size);
  if (!frame) return;
  // Container detection never gives sftMPEG; it is set here, even when the attributes themselves
  // are not to be parsed.
  sourceFileType_ = sftMPEG;
  if (!ParseAudioAttributes) return;
  MPEGInfo = ReadMPEGVBRHeader(stream, DecodeMPEGHeader(stream, *frame));
  BitRate = static_cast<int32_t>(MPEGInfo.BitRate);
}

void TID3v2Tag::ReadContainerAttributes(TStream& stream, const ContainerChunks& chunks) {
  if (sourceFileType_ == sftAIFF) {
    const ID3v2AIFFAttributes aiff = ReadAIFFInfo(stream, chunks);
    AIFFInfo = aiff.Format;
    playTime_ = aiff.PlayTime;
    BitRate = aiff.BitRate;
  } else if (sourceFileType_ == sftDSF) {
    ReadDSFInfo(stream);
  } else if (sourceFileType_ == sftDFF) {
    DFFInfo = chunks.dff;
  } else {
    // RF64 takes this branch as well as WAVE.
    TakeWAVInfo(ReadWAVFormat(stream, chunks));
  }
}

void TID3v2Tag::ReadWAVInfo(TStream& stream) { TakeWAVInfo(ReadWAVFormat(stream)); }

void TID3v2Tag::TakeWAVInfo(const ID3v2WAVAttributes& wave) {
  WAVInfo = wave.Format;
  sampleCount_ = wave.SampleCount;
  playTime_ = wave.PlayTime;
  BitRate = wave.BitRate;
}

bool TID3v2Tag::ReadDSFInfo(TStream& stream) {
  const auto info = ReadDSFFormat(stream);
  // On failure the members keep their values.
  if (!info) return false;
  DSFInfo = *info;
  sampleCount_ = static_cast<int64_t>(info->SampleCount);
  playTime_ = info->PlayTime;
  BitRate = info->BitRate();
  return true;
}

int64_t TID3v2Tag::SampleCount() const {
  // A count that a container reader stored comes first. For MPEG it is derived: 1152 samples in
  // each of 1000 frames make 1,152,000.
  if (sampleCount_ != 0 || sourceFileType_ != sftMPEG) return sampleCount_;
  return MPEGInfo.SamplesPerFrame() * MPEGInfo.FrameCount;
}

double TID3v2Tag::PlayTime() const {
  // Zero means not known yet, so an estimate of 0 is made anew on each call, while any other value
  // is kept and TLEN is not asked again.
  if (playTime_ == 0) playTime_ = EstimatePlayTime();
  return playTime_;
}

double TID3v2Tag::EstimatePlayTime() const {
  const std::u16string milliseconds = GetUnicodeText("TLEN");
  // TLEN holds milliseconds: "215000" gives 215 seconds. Text that is no number gives 0, and no
  // other estimate is tried.
  if (!milliseconds.empty()) return ParseInteger(milliseconds).value_or(0) / 1000.0;
  if (sourceFileType_ != sftMPEG) return 0;
  if (MPEGInfo.VBR && MPEGInfo.FrameCount > 0) return Quotient(SampleCount(), MPEGInfo.SampleRate);
  if (BitRate <= 0) return 0;
  const int64_t audioSize = std::max<int64_t>(fileSize_ - Size - TrailingTagsSize(SourceFileName), 0);
  // The bit rate is in kilobits per second: 4,800,000 bytes at 128 give 37,500, times 8 and over
  // 1000, 300 seconds.
  return Quotient(audioSize, BitRate) * 8 / 1000;
}

double TID3v2Tag::GetFramePlayTime() const {
  if (sourceFileType_ != sftMPEG) return 0;
  const double seconds = Quotient(MPEGInfo.SamplesPerFrame(), MPEGInfo.SampleRate);
  return seconds != 0 ? seconds : kUsualFramePlayTime;
}

}  // namespace quendra
