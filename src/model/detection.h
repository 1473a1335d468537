// Tells a file's container from its content, whatever its name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/tag_type.h"
#include "streams/stream.h"

namespace quendra {

enum class TAudioFileFormat : int32_t {
  Unknown,
  MonkeysAudio,
  Flac,
  OggFlac,
  MPEG,
  MP4,
  Opus,
  Vorbis,
  Theora,
  WAVE,
  RF64,
  AIFF,
  AIFC,
  DSDIFF,
  DSF,
  OptimFROG,
  Musepack,
  WavPack,
};

// These look behind a leading ID3v2 tag. An ASF file has no number, and is Unknown like one that cannot be read.
TAudioFileFormat DetectAudioFormatFromStream(TStream& stream);
TAudioFileFormat DetectAudioFormatFromFile(std::u16string_view fileName);
// The same, but Unknown where a format without a signature seems to have matched by chance.
TAudioFileFormat DetectContainerToSave(TStream& stream);

// Whether the first bytes say what the stream is, which those of MPEG audio never do.
bool HasContainerSignature(TStream& stream);

// The formats that a file of this name carries, for when its content does not tell. APEv2 fits any file.
std::vector<TTagType> TagTypesForExtension(std::u16string_view fileName);

}  // namespace quendra
