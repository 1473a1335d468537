// The CRC-32 of Ogg pages (RFC 3533): polynomial 0x04C11DB7, not reflected, starting at 0, with no final inversion.
#pragma once

#include <cstdint>

#include "platform/bytes.h"

namespace quendra {

uint32_t OggCRC32Update(uint32_t crc, ByteView bytes);
// The same for `count` zero bytes, in constant time.
uint32_t OggCRC32UpdateZeros(uint32_t crc, uint16_t count);

}  // namespace quendra
