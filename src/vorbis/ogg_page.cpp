#include "vorbis/ogg_page.h"

#include <algorithm>
#include <numeric>

#include "streams/byte_reader.h"
#include "vorbis/ogg_checksum.h"

namespace quendra {
namespace {

constexpr size_t kPageNumberOffset = 18;
constexpr size_t kChecksumOffset = 22;

std::array<uint8_t, 4> LittleEndianBytes(uint32_t value) {
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

void StoreChecksum(std::span<uint8_t> page, uint32_t checksum) {
  std::ranges::copy(LittleEndianBytes(checksum), page.begin() + kChecksumOffset);
}

}  // namespace

int64_t OggLacedSize(ByteView lacing) { return std::accumulate(lacing.begin(), lacing.end(), int64_t{0}); }

TOggHeader ParseOggHeader(ByteView bytes) {
  ByteReader in = ByteReader::ZeroFilled(bytes);
  TOggHeader header;
  header.ID = in.ID();
  header.StreamVersion = in.U8();
  header.TypeFlag = in.U8();
  header.AbsolutePosition = static_cast<int64_t>(in.U64LE());
  header.Serial = in.U32LE();
  header.PageNumber = in.U32LE();
  header.Checksum = in.U32LE();
  header.Segments = in.U8();
  std::ranges::copy(in.Take(header.Segments), header.LacingValues.begin());
  return header;
}

TOggHeader ReadOggHeader(TStream& stream, int64_t offset) {
  return ParseOggHeader(ZeroFilledHeaderReader<kOggFixedHeaderSize + kOggMaxSegments>(stream, offset).Peek());
}

std::optional<OggPage> ReadOggPage(TStream& stream, int64_t offset) {
  const TOggHeader header = ReadOggHeader(stream, offset);
  const int64_t size = OggPageSize(header);
  if (header.ID != kOggCapturePattern || !stream.Holds(offset, size)) return std::nullopt;
  return OggPage{header, offset, offset + OggPageHeaderSize(header), offset + size};
}

Bytes BuildOggPage(const TOggHeader& header, ByteView body, ByteView moreBody) {
  ByteWriter out;
  out.Reserve(OggPageSize(header)).ID(header.ID).U8(header.StreamVersion).U8(header.TypeFlag);
  out.U64LE(header.AbsolutePosition).U32LE(header.Serial).U32LE(header.PageNumber).U32LE(header.Checksum);
  Bytes page = out.U8(header.Segments).Put(header.Lacing()).Put(body).Put(moreBody).Finish();
  SetOggPageChecksum(page);
  return page;
}

void SetOggPageChecksum(std::span<uint8_t> page) {
  StoreChecksum(page, 0);
  StoreChecksum(page, OggCRC32Update(0, page));
}

// The checksum is linear: it changes by the checksum of a page that holds only the bits that changed.
void PatchOggPage(std::span<uint8_t> page, size_t offset, ByteView bytes) {
  const std::span<uint8_t> place = page.subspan(offset, bytes.size());
  const uint32_t change = OggCRC32Update(0, place) ^ OggCRC32Update(0, bytes);
  const auto bytesBehind = static_cast<uint16_t>(page.size() - offset - bytes.size());
  std::ranges::copy(bytes, place.begin());
  const uint32_t old = ByteReader(page.subspan(kChecksumOffset)).U32LE();
  if (old == kOggNoChecksum) return SetOggPageChecksum(page);
  StoreChecksum(page, old ^ OggCRC32UpdateZeros(change, bytesBehind));
}

void SetOggPageNumber(std::span<uint8_t> page, uint32_t number) {
  PatchOggPage(page, kPageNumberOffset, LittleEndianBytes(number));
}

}  // namespace quendra
