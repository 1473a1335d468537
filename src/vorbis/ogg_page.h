// A single Ogg page (RFC 3533): its header, its sizes and its checksum.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "streams/byte_writer.h"
#include "streams/four_cc.h"
#include "streams/stream.h"

namespace quendra {

inline constexpr FourCC kOggCapturePattern = "OggS";
// Without the lacing values.
inline constexpr int64_t kOggFixedHeaderSize = 27;
inline constexpr int64_t kOggMaxSegments = 255;
// A segment of this size does not end its packet.
inline constexpr int64_t kOggFullSegment = 255;
inline constexpr int64_t kOggMaxPageSize = kOggFixedHeaderSize + kOggMaxSegments * (1 + kOggFullSegment);
// Where a logical stream's first packet stands in its page, which has a single lacing value.
inline constexpr int64_t kOggFirstPacketOffset = kOggFixedHeaderSize + 1;
// What a writer leaves in the field that does not compute checksums.
inline constexpr uint32_t kOggNoChecksum = 0;
// The granule position of a page on which no packet ends.
inline constexpr int64_t kOggNoGranule = -1;

enum OggPageFlag : uint8_t { kOggContinued = 1, kOggFirstPage = 2, kOggLastPage = 4 };

struct TOggHeader {
  bool Has(OggPageFlag flag) const { return (TypeFlag & flag) != 0; }
  ByteView Lacing() const { return ByteView(LacingValues).first(Segments); }

  FourCC ID;
  uint8_t StreamVersion = 0;
  uint8_t TypeFlag = 0;
  // The granule position.
  int64_t AbsolutePosition = 0;
  uint32_t Serial = 0;
  uint32_t PageNumber = 0;
  uint32_t Checksum = 0;
  uint8_t Segments = 0;
  std::array<uint8_t, kOggMaxSegments> LacingValues{};
};

// The bytes that these lacing values stand for.
int64_t OggLacedSize(ByteView lacing);
inline int64_t OggPageHeaderSize(const TOggHeader& header) { return kOggFixedHeaderSize + header.Segments; }
inline int64_t OggPageDataSize(const TOggHeader& header) { return OggLacedSize(header.Lacing()); }
inline int64_t OggPageSize(const TOggHeader& header) { return OggPageHeaderSize(header) + OggPageDataSize(header); }

// These check nothing, and take missing bytes as zeros.
TOggHeader ParseOggHeader(ByteView bytes);
TOggHeader ReadOggHeader(TStream& stream, int64_t offset);

struct OggPage {
  TOggHeader header;
  int64_t offset = 0;
  int64_t body = 0;
  int64_t end = 0;
};

// Reads another stream in large blocks, for walks that go a page at a time, and pages that are small. Read only.
class OggPageSource : public TStream {
 public:
  static constexpr int64_t kBlockSize = 64 << 10;

  explicit OggPageSource(TStream& stream) : stream_(stream) {}

  int64_t Size() const override { return stream_.Size(); }
  void SetSize(int64_t size) override;
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override;
  void WriteAt(int64_t offset, ByteView bytes) override;

 private:
  TStream& stream_;
  int64_t start_ = 0;
  Bytes block_;
};

// Reads the header alone. Nothing unless a whole page stands at `offset`.
std::optional<OggPage> ReadOggPage(TStream& stream, int64_t offset);

// The bytes of the header and of the body, which is given in two parts, with the checksum set.
Bytes BuildOggPage(const TOggHeader& header, ByteView body, ByteView moreBody = {});
void SetOggPageChecksum(std::span<uint8_t> page);

// These fold the change into the old checksum. The body is not read, and a page that was damaged still shows it.
// A page that has no checksum gets one.
void PatchOggPage(std::span<uint8_t> page, size_t offset, ByteView bytes);
void SetOggPageNumber(std::span<uint8_t> page, uint32_t number);

}  // namespace quendra
