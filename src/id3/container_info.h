// The audio attributes of the WAVE, RF64, AIFF, DSF and DSDIFF files that an ID3v2 tag can stand in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "streams/form_layout.h"
#include "streams/wave_format.h"

namespace quendra {

// Play times are in seconds and bit rates in kbit/s; what would take a division by zero is 0.

struct ID3v2WAVAttributes {
  TWaveFmt Format;
  int64_t SampleCount = 0;
  double PlayTime = 0;
  int32_t BitRate = 0;
};

struct ContainerChunks;

// These walk the form, unless they are given what a walk found.
ID3v2WAVAttributes ReadWAVFormat(TStream& stream);
ID3v2WAVAttributes ReadWAVFormat(TStream& stream, const ContainerChunks& chunks);

struct TAIFFInformation {
  uint16_t Channels = 0;
  uint32_t SampleFrames = 0;
  uint16_t SampleSize = 0;
  double SampleRate = 0;
  // AIFC only.
  std::u16string CompressionID;
  std::u16string Compression;
};

struct ID3v2AIFFAttributes {
  TAIFFInformation Format;
  double PlayTime = 0;
  int32_t BitRate = 0;
};

ID3v2AIFFAttributes ReadAIFFInfo(TStream& stream);
ID3v2AIFFAttributes ReadAIFFInfo(TStream& stream, const ContainerChunks& chunks);

enum TDSFChannelType : int32_t {
  dsfctUnknown,
  dsfctMono,
  dsfctStereo,
  dsfct3Channels,
  dsfctQuad,
  dsfct4Channels,
  dsfct5Channels,
  dsfct51Channels,
};

struct TDSFInfo {
  void Clear() { *this = {}; }
  void Assign(const TDSFInfo& source) { *this = source; }
  int32_t BitRate() const;

  uint32_t FormatVersion = 0;
  uint32_t FormatID = 0;
  TDSFChannelType ChannelType = dsfctUnknown;
  uint32_t ChannelNumber = 0;
  uint32_t SamplingFrequency = 0;
  uint32_t BitsPerSample = 0;
  // Of one channel.
  uint64_t SampleCount = 0;
  uint32_t BlockSizePerChannel = 0;
  double PlayTime = 0;
};

// Nothing when the "fmt " chunk does not follow the header.
std::optional<TDSFInfo> ReadDSFFormat(TStream& stream);

struct TDFFInfo {
  void ResetData() { *this = {}; }
  // Raises when the file cannot be opened.
  bool LoadFromFile(std::u16string_view fileName);
  // False when the stream, behind a leading ID3v2 tag if it has one, is not DSDIFF.
  bool LoadFromStream(TStream& stream);

  std::u16string FormatVersion;
  uint32_t SampleRate = 0;
  uint16_t ChannelNumber = 0;
  std::u16string CompressionName;
  // Of one channel; of uncompressed audio, only the whole seconds count.
  uint64_t SampleCount = 0;
  double PlayTime = 0;
  uint32_t BitRate = 0;
  uint64_t SoundDataLength = 0;
  uint32_t DSTFramesCount = 0;
  uint16_t DSTFramesRate = 0;
  // Compressed to uncompressed size.
  double Ratio = 0;
};

// What the attributes of a WAVE, RF64, AIFF or DSDIFF form are read from, gathered by a walk that serves the tag as
// well. It must stay where it is while the walk lasts.
struct ContainerChunks {
  // For ReadFormLayout.
  ChunkNote Note(TStream& stream);

  // "fmt " or "COMM".
  std::optional<Chunk> format;
  std::optional<Chunk> audio;
  std::optional<Ds64> ds64;
  // DSDIFF has its attributes read as the walk goes, up to the first chunk that it does not know.
  TDFFInfo dff;
  int dffChunksLeft = 8;
};

}  // namespace quendra
