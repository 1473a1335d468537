#include "vorbis/flac_blocks.h"

#include <algorithm>

namespace quendra {
namespace {

constexpr uint8_t kLastBlockFlag = 0x80;
constexpr int64_t kStreamInfoSize = 34;
// No block header begins with this byte, and every audio frame does.
constexpr uint8_t kFrameSync = 0xFF;

// The longest header of a first frame: sync code, two bytes of codes, the number 0, a 16-bit block size, a 16-bit
// sample rate and the CRC-8.
constexpr int64_t kLongestFirstFrameHeader = 2 + 2 + 1 + 2 + 2 + 1;
constexpr int64_t kScanBlockSize = 64 << 10;

uint8_t FrameHeaderCRC8(ByteView bytes) {
  uint8_t crc = 0;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint8_t>((crc & 0x80) != 0 ? crc << 1 ^ 0x07 : crc << 1);
  }
  return crc;
}

// The header at the start of `bytes`, which hold at least kLongestFirstFrameHeader of them or all that is left.
bool IsFirstFrameHeader(ByteView bytes) {
  if (bytes.size() < 6 || bytes[0] != kFrameSync || (bytes[1] & 0xFE) != 0xF8) return false;
  const int blockSize = bytes[2] >> 4, sampleRate = bytes[2] & 0xF;
  const int channels = bytes[3] >> 4, sampleSize = bytes[3] >> 1 & 0x7;
  if (blockSize == 0 || sampleRate == 0xF || channels > 10 || sampleSize == 3 || (bytes[3] & 1) != 0) return false;
  // The first frame, counted by frames or by samples.
  if (bytes[4] != 0) return false;
  size_t size = 5;
  if (blockSize == 6 || blockSize == 7) size += blockSize - 5;
  if (sampleRate == 12) size += 1;
  if (sampleRate == 13 || sampleRate == 14) size += 2;
  return size < bytes.size() && FrameHeaderCRC8(bytes.first(size)) == bytes[size];
}

}  // namespace

std::optional<int64_t> FindFirstFlacFrame(TStream& stream, int64_t offset) {
  for (; offset < stream.Size(); offset += kScanBlockSize) {
    const Bytes block = stream.BytesUpTo(offset, kScanBlockSize + kLongestFirstFrameHeader);
    const ByteView bytes = block;
    for (size_t at = 0; at < bytes.size() && at < static_cast<size_t>(kScanBlockSize); ++at)
      if (bytes[at] == kFrameSync && IsFirstFrameHeader(bytes.subspan(at))) return offset + static_cast<int64_t>(at);
  }
  return std::nullopt;
}

TMetaDataBlockHeader TMetaDataBlockHeader::Read(ByteReader& in) {
  const uint8_t first = in.U8();
  return {first & ~kLastBlockFlag, (first & kLastBlockFlag) != 0, in.U24BE()};
}

void PutFlacBlock(ByteWriter& out, int32_t type, ByteView body) { out.U8(type).U24BE(body.size()).Put(body); }

void PutFlacPadding(ByteWriter& out, int64_t size, bool last) {
  size = std::min(size, kFlacMaxBlockSize);
  out.U8(kFlacPadding | (last ? kLastBlockFlag : 0)).U24BE(size).Zeros(size);
}

FlacStreamInfo FlacStreamInfo::Read(ByteReader& in) {
  FlacStreamInfo info;
  info.header = TMetaDataBlockHeader::Read(in);
  in.Skip(10);  // The bounds of the block and frame sizes.
  const uint64_t bits = in.U64BE();
  info.sampleRate = static_cast<int32_t>(bits >> 44);
  info.channels = static_cast<int32_t>(bits >> 41 & 0x7) + 1;
  info.bitsPerSample = static_cast<int32_t>(bits >> 36 & 0x1F) + 1;
  info.samples = static_cast<int64_t>(bits & 0xF'FFFF'FFFF);
  return info;
}

bool FlacStreamInfo::IsRegular() const { return header.type == kFlacStreamInfo && header.size == kStreamInfoSize; }

std::optional<FlacBlock> FlacBlockSource::BlockAt(int64_t offset) {
  const int64_t body = offset + kFlacBlockHeaderSize;
  if (!Reach(body)) return std::nullopt;
  HeaderReader<kFlacBlockHeaderSize> in(data_, offset);
  return FlacBlock{TMetaDataBlockHeader::Read(in), body};
}

Bytes FlacBlockSource::Body(const FlacBlock& block) {
  Reach(block.End());
  return data_.BytesAt(block.body, block.size);
}

bool FlacBlockSource::Reach(int64_t end) {
  while (packets_ != nullptr && joined_.Size() < end) {
    const auto packet = packets_->Next();
    // Whatever a block's length says, audio is never taken for a part of it.
    if (!packet || (!packet->empty() && packet->front() == kFrameSync)) {
      packets_ = nullptr;
    } else {
      joined_.WriteBuffer(*packet);
    }
  }
  return data_.Size() >= end;
}

}  // namespace quendra
