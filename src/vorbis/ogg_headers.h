// The header packets of Vorbis, Opus (RFC 7845) and Theora: their layouts, and the search for the comment packet.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vorbis/ogg_page.h"

namespace quendra {

enum TOggFormat : int32_t { ofUnknown, ofVorbis, ofOpus, ofTheora };

// The identification headers, without the magic that they begin with.
struct TOpusHeader {
  static TOpusHeader Read(TStream& stream, int64_t offset);
  Bytes Build() const;

  uint8_t BitstreamVersion = 0;
  uint8_t ChannelCount = 0;
  uint16_t PreSkip = 0;
  // Of the encoder's input.
  uint32_t SampleRate = 0;
  uint16_t OutputGain = 0;
  uint8_t MappingFamily = 0;
};

struct TVorbisHeader {
  static TVorbisHeader Read(TStream& stream, int64_t offset);

  std::array<uint8_t, 4> BitstreamVersion{};
  // The number of channels.
  uint8_t ChannelMode = 0;
  int32_t SampleRate = 0;
  // In bit/s.
  int32_t BitRateMaximal = 0;
  int32_t BitRateNominal = 0;
  int32_t BitRateMinimal = 0;
  uint8_t BlockSize = 0;
  uint8_t StopFlag = 0;
};

// What the comment packet begins with; empty for an unknown format.
std::string_view OggCommentMagic(TOggFormat format);

struct OggCommentPage {
  TOggFormat format = ofUnknown;
  OggPage page;
  int pagesBefore = 0;
};

// The page on which the comment packet begins, in the Ogg data that starts at `start`.
std::optional<OggCommentPage> FindOggCommentPage(TStream& stream, int64_t start);

}  // namespace quendra
