/*
 * Assembles Ogg pages with valid checksums, and comment lists, from plain bytes.
 */
#include "builders.h"

#include <algorithm>

#include "streams/byte_writer.h"

namespace quendra {
namespace {

// Works from the top bit down, starting at zero and without a final inversion, as Ogg defines its
// checksum.
uint32_t ChecksumBitByBit(const Bytes& bytes) {
  uint32_t crc = 0;
  for (const uint32_t byte : bytes) {
    crc ^= byte << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 31 != 0 ? crc << 1 ^ 0x04C11DB7 : crc << 1;
  }
  return crc;
}

}  // namespace

Bytes Page(const PageHead& head, const Bytes& lacing, const Bytes& body) {
  const auto withChecksum = [&](uint32_t checksum) {
    ByteWriter out;
    out.Put("OggS").U8(0).U8(head.flags).U64LE(head.granule).U32LE(head.serial).U32LE(head.number).U32LE(checksum);
    return out.U8(lacing.size()).Put(lacing).Put(body).Finish();
  };
  // The checksum covers the page with its own field set to zero, so the page is built twice.
  return withChecksum(ChecksumBitByBit(withChecksum(0)));
}

Bytes Page(const PageHead& head, const Bytes& packet) {
  // A packet ends with a lacing value below 255: 600 bytes give 255, 255, 90, and 510 give 255,
  // 255, 0. The count is one byte, so a packet may have at most 65024 bytes.
  return Page(head, Bytes(packet.size() / 255, 255) + Bytes(1, packet.size() % 255), packet);
}

Bytes Resealed(Bytes pages) {
  constexpr size_t kHeadSize = 27, kChecksumAt = 22;
  for (size_t at = 0; at + kHeadSize <= pages.size();) {
    // The last header byte counts the lacing values, whose sum is the body size and leads to the
    // next page.
    const size_t lacingSize = pages[at + kHeadSize - 1];
    size_t size = kHeadSize + lacingSize;
    for (size_t index = 0; index < lacingSize; ++index) size += pages[at + kHeadSize + index];
    Bytes page = Slice(pages, at, size);
    std::fill_n(page.begin() + kChecksumAt, 4, 0);
    uint32_t checksum = ChecksumBitByBit(page);
    for (size_t index = 0; index < 4; ++index, checksum >>= 8) pages[at + kChecksumAt + index] = checksum & 0xFF;
    at += size;
  }
  return pages;
}

Bytes CommentList(std::string_view vendor, std::initializer_list<std::string_view> fields) {
  ByteWriter out;
  out.U32LE(vendor.size()).Put(vendor).U32LE(fields.size());
  for (const std::string_view field : fields) out.U32LE(field.size()).Put(field);
  return out.Finish();
}

}  // namespace quendra
