// Base64 (RFC 4648), in which Ogg comments hold pictures and binary values.
#pragma once

#include <array>
#include <cstdint>

#include "streams/stream.h"

namespace quendra {

// One line, without breaks.
Bytes Base64Encode(ByteView bytes);
// Never fails: characters outside the alphabet are passed over, and a last group may lack its padding.
Bytes Base64Decode(ByteView text);

// These convert the rest of `source` and write at the position of `destination`.
void Base64EncodeStream(TStream& source, TStream& destination);
void Base64DecodeStream(TStream& source, TStream& destination);

// Four characters for one to three bytes.
using Base64Group = std::array<uint8_t, 4>;
Base64Group Base64EncodeGroup(ByteView bytes);
Bytes Base64DecodeGroup(const Base64Group& group);

}  // namespace quendra
