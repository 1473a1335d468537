// One answer for each attribute of the audio, whichever codec found the stream.
#pragma once

#include <cstdint>
#include <optional>

#include "ape/musepack_file.h"
#include "ape/wavpack_file.h"

namespace quendra {

class TTags;

// An attribute that nobody knows is 0.
class TSourceAudioAttributes {
 public:
  explicit TSourceAudioAttributes(const TTags& parent) : Parent(&parent) {}

  uint16_t Channels() const;
  uint32_t SamplesPerSec() const;
  uint16_t BitsPerSample() const;
  // In seconds.
  double PlayTime() const;
  int64_t SampleCount() const;
  // In kbit/s.
  int32_t BitRate() const;

  // Present after a load that was asked to parse these headers, and found one.
  std::optional<TWAVPackfile> WAVPackAttributes;
  std::optional<TMPEGplus> MusePackAttributes;
  const TTags* Parent;
};

}  // namespace quendra
