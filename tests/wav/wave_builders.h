// Small WAVE streams for tests.
#pragma once

#include <optional>

#include "streams/byte_writer.h"
#include "support/bytes.h"

namespace quendra {

// With `size`, the header declares that in place of the truth, and no pad byte follows.
inline Bytes RiffChunk(FourCC id, const Bytes& body, std::optional<uint32_t> size = {}) {
  return ByteWriter().ID(id).U32LE(size.value_or(body.size())).Put(body).Zeros(size ? 0 : body.size() % 2).Finish();
}

inline Bytes Wave(const Bytes& chunks, std::optional<uint32_t> size = {}) {
  return RiffChunk("RIFF", Ascii("WAVE") + chunks, size.value_or(4 + chunks.size()));
}

inline Bytes Rf64(const Bytes& chunks, uint64_t dataSize, uint64_t samples, std::optional<uint64_t> size = {}) {
  const Bytes ds64 =
      ByteWriter().U64LE(size.value_or(40 + chunks.size())).U64LE(dataSize).U64LE(samples).U32LE(0).Finish();
  return Hex("'RF64' FFFFFFFF 'WAVE'") + RiffChunk("ds64", ds64) + chunks;
}

// Stereo PCM at 44100 Hz and 176400 bytes a second.
inline Bytes Fmt(uint16_t blockAlign = 4) {
  return RiffChunk("fmt ", ByteWriter().Put(Hex("0100 0200 44AC0000 10B10200")).U16LE(blockAlign).U16LE(16).Finish());
}

inline Bytes Data(size_t size, std::optional<uint32_t> declared = {}) {
  return RiffChunk("data", Noise(size), declared);
}

inline Bytes Info(const Bytes& items) { return RiffChunk("LIST", Ascii("INFO") + items); }

inline Bytes Titled(std::string_view title) { return Info(RiffChunk("INAM", Ascii(title) + Bytes{0})); }

inline Bytes ID3v1Trailer() { return Ascii("TAGTitle") + Bytes(120); }

}  // namespace quendra
