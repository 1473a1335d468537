/*
 * Reads, builds and patches single Ogg pages. ParseOggHeader turns bytes into fields, ReadOggPage
 * adds the test that a whole page is there, and BuildOggPage writes the fields and body with a new
 * checksum. OggPageSource serves small reads from a cached block and refuses writes. PatchOggPage
 * changes bytes in place and, where a checksum is stored, corrects it without going over the rest
 * of the page.
 */
#include "vorbis/ogg_page.h"

#include <algorithm>
#include <numeric>

#include "streams/byte_reader.h"
#include "vorbis/ogg_checksum.h"

namespace quendra {
namespace {

// The fields before the page number take 4 + 1 + 1 + 8 + 4 bytes; its own 4 bytes lead to the
// checksum at 22.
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

// A page may be shorter than the largest header; ReadOggPage checks that the whole page is there.
TOggHeader ReadOggHeader(TStream& stream, int64_t offset) {
  return ParseOggHeader(ZeroFilledHeaderReader<kOggFixedHeaderSize + kOggMaxSegments>(stream, offset).Peek());
}

void OggPageSource::SetSize(int64_t /*size*/) { throw EStreamError("The stream is read only."); }

void OggPageSource::WriteAt(int64_t /*offset*/, ByteView /*bytes*/) { throw EStreamError("The stream is read only."); }

size_t OggPageSource::ReadAt(int64_t offset, std::span<uint8_t> buffer) {
  const auto count = static_cast<int64_t>(buffer.size());
  if (count >= kBlockSize) return stream_.ReadAt(offset, buffer);
  // A hit needs the whole range inside the block; otherwise a new block is read from `offset` on,
  // shorter near the end of the stream.
  if (offset < start_ || offset + count > start_ + std::ssize(block_)) {
    block_.clear();  // In case the read raises.
    Bytes block(std::clamp<int64_t>(Size() - offset, 0, kBlockSize));
    block.resize(stream_.ReadAt(offset, block));
    start_ = offset;
    block_ = std::move(block);
  }
  const int64_t available = std::clamp<int64_t>(start_ + std::ssize(block_) - offset, 0, count);
  std::copy_n(block_.begin() + (offset - start_), available, buffer.begin());
  return static_cast<size_t>(available);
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
  // The checksum is taken with its own field at zero, so the old value must go first.
  StoreChecksum(page, 0);
  StoreChecksum(page, OggCRC32Update(0, page));
}

// The checksum is linear: it changes by the checksum of a page that holds only the bits that changed.
void PatchOggPage(std::span<uint8_t> page, size_t offset, ByteView bytes) {
  const std::span<uint8_t> place = page.subspan(offset, bytes.size());
  // This must come before the copy, which overwrites the old bytes. The bytes ahead need no step,
  // as their change is zero and the checksum starts at 0.
  const uint32_t change = OggCRC32Update(0, place) ^ OggCRC32Update(0, bytes);
  // A page has at most 27 + 255 + 65025 = 65307 bytes, which fits 16 bits. For the page number in
  // a page of 4379 bytes this gives 4357.
  const auto bytesBehind = static_cast<uint16_t>(page.size() - offset - bytes.size());
  std::ranges::copy(bytes, place.begin());
  const uint32_t old = ByteReader(page.subspan(kChecksumOffset)).U32LE();
  if (old == kOggNoChecksum) return SetOggPageChecksum(page);
  // The zeros stand for the unchanged bytes behind the place. A checksum that did not match the
  // page before does not match it afterwards either.
  StoreChecksum(page, old ^ OggCRC32UpdateZeros(change, bytesBehind));
}

void SetOggPageNumber(std::span<uint8_t> page, uint32_t number) {
  PatchOggPage(page, kPageNumberOffset, LittleEndianBytes(number));
}

}  // namespace quendra
