// The audio attributes of Musepack streams, versions 4 to 8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "streams/byte_reader.h"

namespace quendra {

class TMPEGplus {
 public:
  // The stream starts behind the ID3v2 tag, and both sizes are left out of the bit rate. These never raise. True says
  // that a header was read, Valid() that it was recognised.
  bool LoadFromFile(std::u16string_view fileName, uint32_t id3v2Size, uint32_t restTagsTotalSize);
  bool LoadFromStream(TStream& stream, uint32_t id3v2Size, uint32_t restTagsTotalSize);

  bool Valid() const { return valid_; }
  bool SV8() const { return sv8_; }
  int64_t FileSize() const { return fileSize_; }
  uint32_t TagsSize() const { return tagsSize_; }
  // 71 stands for 7.1.
  uint8_t StreamVersion() const { return streamVersion_; }
  std::u16string StreamStreamVersionString() const;
  uint32_t SampleRate() const { return sampleRate_; }
  // In seconds.
  double Duration() const;
  // In kbit/s.
  uint16_t BitRate() const;

  // Version 8 only.
  int64_t SampleCount() const { return sampleCount_; }
  uint8_t ChannelCount() const { return channelCount_; }

  // Before version 8 only. The two names are literals, so they end with a zero character and stay valid.
  uint32_t FrameCount() const { return frameCount_; }
  uint8_t ChannelModeID() const { return channelModeID_; }
  std::u16string_view ChannelMode() const;
  uint8_t ProfileID() const { return profileID_; }
  std::u16string_view Profile() const;
  const std::u16string& Encoder() const { return encoder_; }
  // Whether the bit rate is one that no encoder gives.
  bool Corrupted() const;
  // The size in percent of that of a plain WAVE file.
  double Ratio() const;

 private:
  void ReadStreamHeaderPacket(ByteReader in);
  void ReadOldHeader(ByteView header);

  bool valid_ = false;
  bool sv8_ = false;
  int64_t fileSize_ = 0;
  uint32_t tagsSize_ = 0;
  uint8_t streamVersion_ = 0;
  uint32_t sampleRate_ = 0;
  int64_t sampleCount_ = 0;
  uint8_t channelCount_ = 0;
  uint32_t frameCount_ = 0;
  uint16_t storedBitRate_ = 0;
  uint8_t channelModeID_ = 0;
  uint8_t profileID_ = 0;
  std::u16string encoder_;
};

}  // namespace quendra
