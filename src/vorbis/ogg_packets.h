// Header packets of a logical Ogg stream: reading them from their pages, and packing them into new ones.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vorbis/ogg_page.h"

namespace quendra {

// What a written page holds of a packet at most: 17 full segments.
inline constexpr int64_t kOggPackingSize = 4335;

struct OggExtent {
  int64_t End() const { return offset + size; }

  int64_t offset = 0;
  int64_t size = 0;
};

// What a page holds behind the end of a packet, such as the setup header behind a Vorbis comment. With its own lacing
// values it comes through a rewrite as it was, whether it ends on that page or not.
struct OggCarriedData {
  Bytes lacing;
  Bytes data;
  int64_t granulePosition = 0;
  bool endsStream = false;
};

// The pages that some packets of a logical stream were read from.
struct OggPageRun {
  int64_t End() const { return extents.back().End(); }

  TOggHeader firstHeader;
  // Pages of other streams may lie between these.
  std::vector<OggExtent> extents;
  int64_t lastPageOffset = 0;
  int64_t pageCount = 0;
  int64_t size = 0;
  // Of each page, in turn.
  std::vector<int64_t> bodySizes;
  OggCarriedData carried;

  // Where the run holds a single packet: its bytes on each page.
  std::vector<int64_t> PacketShares() const;
};

class OggPacketReader {
 public:
  // Starts with the first page of that logical stream at or behind `offset`.
  OggPacketReader(TStream& stream, int64_t offset, uint32_t serial)
      : stream_(stream), nextOffset_(offset), serial_(serial) {}

  // A packet ends where its lacing values say, or else with the last page that continues it.
  std::optional<Bytes> Next();

  // The pages of the packets read so far.
  OggPageRun Run() const;
  // Counts those of other streams too.
  int64_t PagesRead() const { return pagesRead_; }
  // A packet was left open although its stream goes on, so that it is not certain where it ends.
  bool WasInterrupted() const { return interrupted_; }

 private:
  bool TurnPage(bool insidePacket);
  void Enter(const OggPage& page);

  TStream& stream_;
  int64_t nextOffset_;
  uint32_t serial_;
  OggPageRun run_;
  OggPage page_;
  // The first segment of `page_` that has not been read, and its place in the stream.
  size_t segment_ = 0;
  int64_t position_ = 0;
  int64_t pagesRead_ = 0;
  bool interrupted_ = false;
};

class OggPageWriter {
 public:
  // The pages get the model's version and serial number, and are numbered from its page number on.
  explicit OggPageWriter(const TOggHeader& model);

  // A packet begins a page. Carried data shares its last page as far as that has room. `shares` are the bytes of the
  // packet on each page but the last, full segments all; without them, pages are filled as far as the packing size.
  void AddPacket(ByteView packet, const OggCarriedData& carried = {}, std::span<const int64_t> shares = {});
  // Data that is not closed by a lacing value of 0 when its size is a multiple of 255.
  void AddOpenData(ByteView data);

  int64_t PageCount() const { return pageCount_; }
  int64_t Size() const { return static_cast<int64_t>(out_.Size()); }
  Bytes Finish() { return out_.Finish(); }

 private:
  void AddPage(ByteView lacing, ByteView body, ByteView moreBody = {});

  TOggHeader header_;
  ByteWriter out_;
  int64_t pageCount_ = 0;
};

// The lacing values for `size` bytes of a packet that may go on.
Bytes OggOpenLacing(int64_t size);
// The bytes that OggPageWriter::AddPacket writes.
int64_t OggWrappedSize(int64_t packetSize, int64_t carriedSegments, int64_t carriedSize);
inline int64_t OggWrappedSize(int64_t packetSize, const OggCarriedData& carried = {}) {
  return OggWrappedSize(packetSize, std::ssize(carried.lacing), std::ssize(carried.data));
}
// The shares of a packet of `packetSize` bytes on all pages but the last, for as many pages as the old packet had its
// `oldShares` on: those same shares where the size is the same, and otherwise as few changed as full segments allow.
// Nothing where that many pages cannot hold the packet.
std::optional<std::vector<int64_t>> OggSharesLike(std::span<const int64_t> oldShares, int64_t packetSize,
                                                  int64_t carriedSegments);
// The padding, up to `limit` bytes, with which a packet's pages take exactly `room` bytes.
std::optional<int64_t> OggPaddingToFill(int64_t room, int64_t packetSize, const OggCarriedData& carried, int64_t limit);

}  // namespace quendra
