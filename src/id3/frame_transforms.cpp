/*
 * Converts tag data between its plain and its coded forms, on byte buffers and on streams. The
 * stream versions of unsynchronisation read a stretch into memory, run the in-place version on it
 * and write the result. Inflating goes through the data twice, first to count the output against a
 * shared allowance and then to keep it, so an inflater carries state from one body to the next.
 */
#include "id3/frame_transforms.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace quendra {
namespace {

// The source advances by the number of bytes it gave, which may be less than count. The
// destination may receive more or fewer bytes than were read, as the transform changes the length.
void Transfer(TStream& source, TStream& destination, int64_t count, void (*transform)(Bytes&)) {
  Bytes bytes = source.BytesUpTo(source.Position(), count);
  source.Seek(std::ssize(bytes), soCurrent);
  transform(bytes);
  destination.WriteBuffer(bytes);
}

// Hands the inflated bytes over block by block; false when they are corrupt or cut, or when the sink says so.
template <class Sink>
bool InflateInto(ByteView compressed, Sink sink) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  // Releases zlib's state on each way out, including when the sink stops the loop.
  const std::unique_ptr<z_stream, decltype(&inflateEnd)> end(&stream, inflateEnd);
  stream.next_in = compressed.data();
  stream.avail_in = compressed.size();

  Bytes block(16 << 10);
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = block.data();
    stream.avail_out = block.size();
    status = inflate(&stream, Z_NO_FLUSH);
    // The sink is served before the status is looked at, because the call that reports the end can
    // also deliver the last bytes. Cut input makes inflate return Z_BUF_ERROR, which ends the loop
    // and gives false.
    if (!sink(ByteView(block).first(block.size() - stream.avail_out))) return false;
  }
  return status == Z_STREAM_END;
}

}  // namespace

// FF E0 becomes FF 00 E0, FF 00 becomes FF 00 00, and FF 41 stays. The comparison is with the
// previous input byte, not with an inserted zero.
void ApplyUnsynchronisationInPlace(Bytes& bytes) {
  Bytes coded;
  coded.reserve(bytes.size());
  uint8_t previous = 0;
  for (const uint8_t byte : bytes) {
    if (previous == 0xFF && (byte == 0 || byte >= 0xE0)) coded.push_back(0);
    coded.push_back(byte);
    previous = byte;
  }
  bytes = std::move(coded);
}

// Only one zero goes after each 0xFF: in FF 00 00 the first is dropped but still becomes previous,
// so the second is kept. The write position cannot overtake the read position, which makes working
// in place possible.
void RemoveUnsynchronisationInPlace(Bytes& bytes) {
  size_t kept = 0;
  uint8_t previous = 0;
  for (const uint8_t byte : bytes) {
    if (previous != 0xFF || byte != 0) bytes[kept++] = byte;
    previous = byte;
  }
  bytes.resize(kept);
}

void ApplyUnsynchronisationToStream(TStream& source, TStream& destination, int64_t count) {
  Transfer(source, destination, count, ApplyUnsynchronisationInPlace);
}

void RemoveUnsynchronisationFromStream(TStream& source, TStream& destination, int64_t count) {
  Transfer(source, destination, count, RemoveUnsynchronisationInPlace);
}

std::optional<Bytes> DeflateID3v2Body(ByteView plain) {
  if (plain.size() > kMaxSyncSafe) return std::nullopt;
  // compressBound gives the worst case, so the buffer suffices; compress2 then replaces size with
  // the length really used.
  uLongf size = compressBound(plain.size());
  Bytes compressed(size);
  if (compress2(compressed.data(), &size, plain.data(), plain.size(), Z_BEST_COMPRESSION) != Z_OK) return std::nullopt;
  compressed.resize(size);
  return compressed;
}

// With an allowance of 100, a body of 60 leaves 40. A second one of 60 brings left_ below zero,
// and from then on each call fails at once. Corrupt data keeps its charge for what it gave before
// the error.
std::optional<Bytes> ID3v2Inflater::Inflate(ByteView compressed) {
  // Measuring first costs no memory, so data that inflates without end takes none.
  const int64_t before = left_;
  const auto measure = [&](ByteView block) {
    left_ -= std::ssize(block);
    return left_ >= 0;
  };
  if (left_ < 0 || !InflateInto(compressed, measure)) return std::nullopt;

  Bytes plain;
  // The first pass lowered left_ by exactly the plain size, so the difference is the space needed.
  plain.reserve(before - left_);
  const auto keep = [&](ByteView block) {
    plain.insert(plain.end(), block.begin(), block.end());
    return true;
  };
  if (!InflateInto(compressed, keep)) return std::nullopt;
  return plain;
}

// zlib's crc32_z complements the register on entry and on return, and the two complements here
// cancel that. Empty input returns early because zlib answers a null pointer with its initial
// value and not with the running one.
uint32_t CRC32Update(uint32_t crc, ByteView bytes) {
  return bytes.empty() ? crc : ~static_cast<uint32_t>(crc32_z(~crc, bytes.data(), bytes.size()));
}

}  // namespace quendra
