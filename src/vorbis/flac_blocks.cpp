#include "vorbis/flac_blocks.h"

#include <algorithm>

namespace quendra {
namespace {

constexpr uint8_t kLastBlockFlag = 0x80;
constexpr int64_t kStreamInfoSize = 34;
// No block header begins with this byte, and every audio frame does.
constexpr uint8_t kFrameSync = 0xFF;

}  // namespace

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
