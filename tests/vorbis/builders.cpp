#include "builders.h"

#include "streams/byte_writer.h"

namespace quendra {
namespace {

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
  return withChecksum(ChecksumBitByBit(withChecksum(0)));
}

Bytes Page(const PageHead& head, const Bytes& packet) {
  return Page(head, Bytes(packet.size() / 255, 255) + Bytes(1, packet.size() % 255), packet);
}

Bytes CommentList(std::string_view vendor, std::initializer_list<std::string_view> fields) {
  ByteWriter out;
  out.U32LE(vendor.size()).Put(vendor).U32LE(fields.size());
  for (const std::string_view field : fields) out.U32LE(field.size()).Put(field);
  return out.Finish();
}

}  // namespace quendra
