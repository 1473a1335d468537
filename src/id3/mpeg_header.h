// The first frame of MPEG audio: finding it, its header, and the Xing, Info or VBRI header inside it.
#pragma once

#include <cstdint>
#include <optional>

#include "streams/stream.h"

namespace quendra {

enum TMPEGVersion : int32_t { tmpegvUnknown, tmpegv1, tmpegv2, tmpegv25 };
enum TMPEGLayer : int32_t { tmpeglUnknown, tmpegl1, tmpegl2, tmpegl3 };
enum TMPEGChannelMode : int32_t { tmpegcmUnknown, tmpegcmMono, tmpegcmDualChannel, tmpegcmJointStereo, tmpegcmStereo };
enum TMPEGModeExtension : int32_t { tmpegmeUnknown, tmpegmeNone, tmpegmeIntensity, tmpegmeMS, tmpegmeIntensityMS };
enum TMPEGEmphasis : int32_t { tmpegeUnknown, tmpegeNo, tmpege5015, tmpegeCCITJ17 };

inline constexpr uint32_t kMPEGFreeBitRate = 0xFFFF;

struct TMPEGHeader {
  // 0 for an unknown version or layer.
  int32_t SamplesPerFrame() const;

  int64_t Position = 0;
  uint32_t Header = 0;
  int32_t FrameSize = 0;
  TMPEGVersion Version = tmpegvUnknown;
  TMPEGLayer Layer = tmpeglUnknown;
  bool CRC = false;
  // In kbit/s.
  uint32_t BitRate = 0;
  uint32_t SampleRate = 0;
  bool Padding = false;
  bool _Private = false;  // NOLINT(bugprone-reserved-identifier)
  TMPEGChannelMode ChannelMode = tmpegcmUnknown;
  TMPEGModeExtension ModeExtension = tmpegmeUnknown;
  bool Copyrighted = false;
  bool Original = false;
  TMPEGEmphasis Emphasis = tmpegeUnknown;
  // The rest comes from a Xing, Info or VBRI header.
  bool VBR = false;
  int64_t FrameCount = 0;
  uint32_t Quality = 0;
  int64_t Bytes = 0;
  bool HasInfo = false;
  bool HasXing = false;
};

TMPEGHeader DecodeMPEGHeader(TStream& stream, int64_t offset);
// Whether version, layer, bit rate and sample rate are all known.
bool CheckMPEGHeader(TStream& stream, int64_t offset);
// The offset of the first frame. Passes over at most `searchLength` bytes, a 0xFF and its follower counting as one.
std::optional<int64_t> FindMPEGHeader(TStream& stream, int64_t offset, int32_t searchLength);
// The header with the fields of its frame's VBR header filled in.
TMPEGHeader ReadMPEGVBRHeader(TStream& stream, TMPEGHeader header);

}  // namespace quendra
