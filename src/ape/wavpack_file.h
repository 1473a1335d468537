// The audio attributes of WavPack streams: blocks since version 4, and a WAVE form before that.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "streams/chunks.h"
#include "streams/stream.h"

namespace quendra {

class TWAVPackfile {
 public:
  // `tagSize` bytes are left out of the bit rate. These never raise. A plain WAVE stream counts as valid too.
  bool LoadFromFile(std::u16string_view fileName, uint32_t tagSize);
  bool LoadFromStream(TStream& stream, uint32_t tagSize);

  int64_t FileSize() const { return fileSize_; }
  uint32_t TagSize() const { return tagSize_; }
  bool Valid() const { return valid_; }
  // Version 3 only.
  uint32_t FormatTag() const { return formatTag_; }
  uint32_t Version() const { return version_; }
  uint32_t Channels() const { return channels_; }
  // A literal, so it ends with a zero character and stays valid.
  std::u16string_view ChannelMode() const;
  uint32_t SampleRate() const { return sampleRate_; }
  uint32_t Bits() const { return bits_; }
  // In kbit/s.
  double Bitrate() const { return bitrate_; }
  // In seconds.
  double Duration() const { return duration_; }
  int64_t Samples() const { return samples_; }
  // The samples of the first block; not for version 3.
  int64_t BSamples() const { return blockSamples_; }
  // The size in percent of that of a plain WAVE file.
  double Ratio() const;
  const std::u16string& Encoder() const { return encoder_; }

 private:
  void ReadVersion4(TStream& stream);
  void ReadVersion3(TStream& stream);
  void ReadVersion3Format(TStream& stream, const Chunk& chunk);
  void ReadVersion3Header(TStream& stream, const Chunk& chunk);
  void CalculateTiming(int64_t audioSize);

  int64_t fileSize_ = 0;
  uint32_t tagSize_ = 0;
  bool valid_ = false;
  uint32_t formatTag_ = 0;
  uint32_t version_ = 0;
  uint32_t channels_ = 0;
  uint32_t sampleRate_ = 0;
  uint32_t bits_ = 0;
  double bitrate_ = 0;
  double duration_ = 0;
  int64_t samples_ = 0;
  int64_t blockSamples_ = 0;
  std::u16string encoder_;
};

}  // namespace quendra
