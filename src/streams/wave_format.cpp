/*
 * Reads the format fields in their stored order from a chunk that the caller has located, with
 * zeros for those that a short body lacks.
 */
#include "streams/wave_format.h"

#include <algorithm>

#include "streams/byte_reader.h"

namespace quendra {

TWaveFmt ReadWaveFmt(TStream& stream, const Chunk& chunk) {
  constexpr int64_t kExtensibleSize = 40;
  const Bytes body = stream.BytesUpTo(chunk.body, std::min(chunk.size, kExtensibleSize));
  ByteReader in = ByteReader::ZeroFilled(body);

  TWaveFmt format;
  format.fmtSize = static_cast<uint32_t>(chunk.size);
  format.FormatTag = in.U16LE();
  format.Channels = in.U16LE();
  format.SamplesPerSec = in.U32LE();
  format.AvgBytesPerSec = in.U32LE();
  format.BlockAlign = in.U16LE();
  format.BitsPerSample = in.U16LE();
  // The declared size decides here, not the bytes found, so an extension that the stream cuts
  // short still has its missing fields read as zeros.
  if (format.FormatTag != kWaveFormatExtensible || chunk.size < kExtensibleSize) return format;

  format.cbSize = in.U16LE();
  format.ValidBitsPerSample = in.U16LE();
  format.ChannelMask = in.U32LE();
  format.SubFormat = in.Array<16>();
  return format;
}

}  // namespace quendra
