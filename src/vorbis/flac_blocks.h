// The metadata blocks of FLAC (RFC 9639), and where they stand in a native and in an Ogg FLAC stream.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"
#include "vorbis/ogg_packets.h"

namespace quendra {

// RFC 9639 reserves the types from 7 to 126, which a reader skips by their length, and forbids 127.
enum FlacBlockType : int32_t {
  kFlacStreamInfo = 0,
  kFlacPadding = 1,
  kFlacVorbisComment = 4,
  kFlacPicture = 6,
  kFlacForbidden = 127
};

inline constexpr int64_t kFlacBlockHeaderSize = 4;
inline constexpr int64_t kFlacMaxBlockSize = (1 << 24) - 1;
// "fLaC" and the STREAMINFO block.
inline constexpr int64_t kFlacHeaderSize = 42;
// The first packet of Ogg FLAC: 0x7F, "FLAC", the version, the number of header packets, and the bytes above.
inline constexpr int64_t kOggFlacHeaderSize = 9 + kFlacHeaderSize;
inline constexpr int64_t kOggFlacPacketCountOffset = 7;

struct TMetaDataBlockHeader {
  static TMetaDataBlockHeader Read(ByteReader& in);

  int32_t type = 0;
  bool last = false;
  int64_t size = 0;
};

// Writes header and body of a block that is not the last. Raises for a body that no block can hold.
void PutFlacBlock(ByteWriter& out, int32_t type, ByteView body);
// A size that no block can hold is cut down.
void PutFlacPadding(ByteWriter& out, int64_t size, bool last = true);

struct FlacBlock : TMetaDataBlockHeader {
  int64_t Offset() const { return body - kFlacBlockHeaderSize; }
  int64_t End() const { return body + size; }

  int64_t body = 0;
};

struct FlacStreamInfo {
  // Reads the block, from its header on.
  static FlacStreamInfo Read(ByteReader& in);

  // Whether its header is what the format prescribes, so that the next block stands where it is looked for.
  bool IsRegular() const;

  TMetaDataBlockHeader header;
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
  int64_t samples = 0;
};

// Where the first audio frame of a native stream begins, at or behind `offset`: the first frame header whose sync code,
// reserved bits, frame or sample number 0 and CRC-8 are what RFC 9639 prescribes. Nothing where there is none.
std::optional<int64_t> FindFirstFlacFrame(TStream& stream, int64_t offset);

// The bytes in which blocks follow each other: a native stream itself, or the header packets of Ogg FLAC, which are
// joined as far as they are asked for.
class FlacBlockSource {
 public:
  explicit FlacBlockSource(TStream& native) : data_(native) {}
  explicit FlacBlockSource(OggPacketReader& packets) : data_(joined_), packets_(&packets) {}

  // Nothing when no whole header stands there.
  std::optional<FlacBlock> BlockAt(int64_t offset);
  bool Holds(const FlacBlock& block) { return Reach(block.End()); }
  // Raises when the body is not all there.
  Bytes Body(const FlacBlock& block);

 private:
  bool Reach(int64_t end);

  TMemoryStream joined_;
  TStream& data_;
  OggPacketReader* packets_ = nullptr;
};

}  // namespace quendra
