// The reversible codings of ID3v2 data: unsynchronisation and zlib compression; and its checksum.
#pragma once

#include <cstdint>
#include <optional>

#include "streams/integers.h"
#include "streams/limits.h"
#include "streams/stream.h"

namespace quendra {

// A zero goes between 0xFF and a byte that is zero or would complete an MPEG sync.
void ApplyUnsynchronisationInPlace(Bytes& bytes);
void RemoveUnsynchronisationInPlace(Bytes& bytes);
// From the source's position to the destination's.
void ApplyUnsynchronisationToStream(TStream& source, TStream& destination, int64_t count);
void RemoveUnsynchronisationFromStream(TStream& source, TStream& destination, int64_t count);

std::optional<Bytes> DeflateID3v2Body(ByteView plain);

// Inflates bodies until they have together used up an allowance. Failures count too.
class ID3v2Inflater {
 public:
  explicit ID3v2Inflater(int64_t allowance = kMaxInflatedID3v2Bytes) : left_(allowance) {}

  // Nothing for corrupt data, and for more than is left.
  std::optional<Bytes> Inflate(ByteView compressed);

 private:
  int64_t left_;
};

// Advances the bare CRC-32 register, without the complements before and after.
uint32_t CRC32Update(uint32_t crc, ByteView bytes);
inline uint32_t CalculateStreamCRC32(ByteView bytes) { return ~CRC32Update(~0U, bytes); }

}  // namespace quendra
