/*
 * Splits one logical Ogg stream into packets and packs packets into new pages. OggPacketReader
 * walks the lacing values page by page, and its Run() tells which pages were used and what stands
 * behind the last packet read. OggPageWriter sets that carried data behind a new packet. The free
 * functions plan such a rewrite beforehand, so OggWrappedSize must keep to the same arithmetic as
 * AddPacket without shares.
 */
#include "vorbis/ogg_packets.h"

#include <algorithm>

#include "streams/byte_reader.h"

namespace quendra {
namespace {

constexpr int64_t kFullPageSize = kOggFixedHeaderSize + kOggPackingSize / kOggFullSegment + kOggPackingSize;

void Append(std::vector<OggExtent>& extents, OggExtent extent) {
  if (!extents.empty() && extents.back().End() == extent.offset) {
    extents.back().size += extent.size;
  } else {
    extents.push_back(extent);
  }
}

Bytes ReadExtents(TStream& stream, const std::vector<OggExtent>& extents) {
  int64_t total = 0;
  for (const OggExtent& extent : extents) total += extent.size;
  Bytes bytes(total);
  std::span<uint8_t> rest = bytes;
  for (const OggExtent& extent : extents) {
    const std::span<uint8_t> part = rest.first(extent.size);
    if (stream.ReadAt(extent.offset, part) != part.size()) throw EStreamError("The stream ends early.");
    rest = rest.subspan(part.size());
  }
  return bytes;
}

// A packet of a multiple of 255 bytes ends with a segment of none.
Bytes ClosedLacing(int64_t size) {
  Bytes lacing(size / kOggFullSegment, kOggFullSegment);
  lacing.push_back(size % kOggFullSegment);
  return lacing;
}

}  // namespace

// An empty packet still leaves an extent of size 0 in `parts` and is returned as empty bytes;
// nothing is returned only when no segment was read.
std::optional<Bytes> OggPacketReader::Next() {
  std::vector<OggExtent> parts;
  for (bool open = true; open;) {
    if (segment_ == page_.header.Segments) {
      open = TurnPage(!parts.empty());
      continue;
    }
    const int64_t size = page_.header.LacingValues[segment_++];
    Append(parts, {position_, size});
    position_ += size;
    open = size == kOggFullSegment;
  }
  if (parts.empty()) return std::nullopt;
  return ReadExtents(stream_, parts);
}

bool OggPacketReader::TurnPage(bool insidePacket) {
  if (page_.header.Has(kOggLastPage)) return false;
  auto page = ReadOggPage(stream_, nextOffset_);
  for (; page && page->header.Serial != serial_; ++pagesRead_) page = ReadOggPage(stream_, page->end);
  if (!page) return false;
  // Such a page begins with the setup header or with audio, which must not be taken for a part of this packet.
  if (insidePacket && !page->header.Has(kOggContinued)) {
    // The page is not entered, so the next call of Next() comes to it again and begins a new
    // packet there.
    interrupted_ = true;
    return false;
  }
  Enter(*page);
  return true;
}

void OggPacketReader::Enter(const OggPage& page) {
  if (run_.pageCount++ == 0) run_.firstHeader = page.header;
  Append(run_.extents, {page.offset, page.end - page.offset});
  run_.size += page.end - page.offset;
  run_.bodySizes.push_back(page.end - page.body);
  page_ = page;
  segment_ = 0;
  position_ = page.body;
  nextOffset_ = page.end;
  ++pagesRead_;
}

OggPageRun OggPacketReader::Run() const {
  OggPageRun run = run_;
  run.lastPageOffset = page_.offset;
  run.carried.lacing = ToBytes(page_.header.Lacing().subspan(segment_));
  run.carried.data = stream_.BytesAt(position_, page_.end - position_);
  // It is 0 on a page of headers, but a careless writer may have put audio there.
  if (!run.carried.lacing.empty()) run.carried.granulePosition = std::max<int64_t>(page_.header.AbsolutePosition, 0);
  run.carried.endsStream = page_.header.Has(kOggLastPage);
  return run;
}

std::vector<int64_t> OggPageRun::PacketShares() const {
  std::vector<int64_t> shares = bodySizes;
  // With bodies of 4335 and 1200 bytes and 1000 bytes carried, the shares are 4335 and 200.
  if (!shares.empty()) shares.back() -= std::ssize(carried.data);
  return shares;
}

OggPageWriter::OggPageWriter(const TOggHeader& model) : header_(model) {
  header_.TypeFlag = 0;
  header_.AbsolutePosition = 0;
}

void OggPageWriter::AddPacket(ByteView packet, const OggCarriedData& carried, std::span<const int64_t> shares) {
  if (packet.empty()) return;
  if (out_.Size() == 0) out_.Reserve(OggWrappedSize(std::ssize(packet), carried));
  ByteReader in(packet);
  // Taking one off the size leaves at least a byte for the last page: 4335 bytes make no full page
  // here, 4336 make one.
  if (shares.empty()) AddOpenData(in.Take((packet.size() - 1) / kOggPackingSize * kOggPackingSize));
  for (const int64_t share : shares) {
    const ByteView body = in.Take(share);
    AddPage(OggOpenLacing(share), body);
  }

  ByteWriter lacing;
  lacing.Put(ClosedLacing(std::ssize(in.Peek())));
  ByteReader carriedLacing(carried.lacing);
  ByteReader carriedData(carried.data);
  // A rest of 1000 bytes takes 4 segments, so of 300 carried ones 251 share its page and 49 follow
  // on the next. The rest itself must not need more than 255.
  while (lacing.Size() + carriedLacing.Left() > kOggMaxSegments) {
    const ByteView shared = carriedLacing.Take(kOggMaxSegments - lacing.Size());
    AddPage(lacing.Put(shared).Finish(), in.TakeRest(), carriedData.Take(OggLacedSize(shared)));
  }
  // Position and end of stream belong to the last page alone. The flag is added, not assigned, to
  // keep a continuation mark.
  header_.AbsolutePosition = carried.granulePosition;
  if (carried.endsStream) header_.TypeFlag |= kOggLastPage;
  AddPage(lacing.Put(carriedLacing.TakeRest()).View(), in.TakeRest(), carriedData.TakeRest());
}

void OggPageWriter::AddOpenData(ByteView data) {
  for (ByteReader in = ByteReader::ZeroFilled(data); !in.AtEnd();) {
    const ByteView body = in.Take(kOggPackingSize);
    AddPage(OggOpenLacing(std::ssize(body)), body);
  }
}

void OggPageWriter::AddPage(ByteView lacing, ByteView body, ByteView moreBody) {
  header_.Segments = lacing.size();
  std::ranges::copy(lacing, header_.LacingValues.begin());
  // RFC 3533: a page on which no packet ends has no granule position.
  const bool endsPacket = std::ranges::any_of(lacing, [](uint8_t value) { return value < kOggFullSegment; });
  if (endsPacket) {
    out_.Put(BuildOggPage(header_, body, moreBody));
  } else {
    // A copy, because the next page on which a packet ends still needs the position in `header_`.
    TOggHeader open = header_;
    open.AbsolutePosition = kOggNoGranule;
    out_.Put(BuildOggPage(open, body, moreBody));
  }
  ++pageCount_;
  ++header_.PageNumber;
  // A last value of 255 leaves the packet open for the next page. The lacing must therefore hold
  // at least one value.
  header_.TypeFlag = lacing.back() == kOggFullSegment ? kOggContinued : 0;
}

Bytes OggOpenLacing(int64_t size) {
  Bytes lacing = ClosedLacing(size);
  if (lacing.back() == 0) lacing.pop_back();
  return lacing;
}

int64_t OggWrappedSize(int64_t packetSize, int64_t carriedSegments, int64_t carriedSize) {
  if (packetSize <= 0) return 0;
  const int64_t fullPages = (packetSize - 1) / kOggPackingSize;
  const int64_t rest = packetSize - fullPages * kOggPackingSize;
  // The 1 is the closing lacing value. A packet of 5000 bytes with nothing carried takes a full
  // page of 4379 and a last one of 27 + 3 + 665, together 5074.
  const int64_t segments = rest / kOggFullSegment + 1 + carriedSegments;
  const int64_t lastPages = (segments + kOggMaxSegments - 1) / kOggMaxSegments;
  return fullPages * kFullPageSize + lastPages * kOggFixedHeaderSize + segments + rest + carriedSize;
}

std::optional<std::vector<int64_t>> OggSharesLike(std::span<const int64_t> oldShares, int64_t packetSize,
                                                  int64_t carriedSegments) {
  constexpr int64_t kLargestShare = kOggMaxSegments * kOggFullSegment;
  // One less than full segments, to leave room for a closing value below 255: 65024 bytes with
  // nothing carried, 63749 with 5 carried segments.
  const int64_t lastLargest = (kOggMaxSegments - carriedSegments) * kOggFullSegment - 1;
  if (oldShares.empty() || lastLargest < 0) return std::nullopt;
  std::vector<int64_t> shares(oldShares.begin(), oldShares.end() - 1);
  const auto isFull = [](int64_t share) { return share > 0 && share % kOggFullSegment == 0; };
  if (!std::ranges::all_of(shares, isFull)) return std::nullopt;
  const auto segmentsFor = [](int64_t bytes) {
    return (bytes + kOggFullSegment - 1) / kOggFullSegment * kOggFullSegment;
  };
  int64_t rest = packetSize;
  for (const int64_t share : shares) rest -= share;
  // A shorter packet gives up segments from its later pages, a longer one takes more on its earlier ones.
  for (auto share = shares.rbegin(); share != shares.rend() && rest < 0; ++share) {
    // Each page keeps at least one segment. For two shares of 4335 and a packet of 8000 bytes, the
    // rest of -670 takes 765 from the second share and becomes 95.
    const int64_t taken = std::min(*share - kOggFullSegment, segmentsFor(-rest));
    *share -= taken;
    rest += taken;
  }
  for (auto share = shares.begin(); share != shares.end() && rest > lastLargest; ++share) {
    // With one share of 4335, a packet of 70000 bytes and nothing carried, the rest is 641 too
    // large; the share grows by 765 to 5100 and leaves 64900.
    const int64_t given = std::min(kLargestShare - *share, segmentsFor(rest - lastLargest));
    *share += given;
    rest -= given;
  }
  if (rest < 0 || rest > lastLargest) return std::nullopt;
  return shares;
}

std::optional<int64_t> OggPaddingToFill(int64_t room, int64_t packetSize, const OggCarriedData& carried,
                                        int64_t limit) {
  // Some sizes cannot be met: a packet growing from 254 to 255 bytes gains a lacing value too, so
  // its page goes from 282 to 284 bytes and skips 283.
  for (int64_t padding = 0; padding <= limit; ++padding) {
    const int64_t size = OggWrappedSize(packetSize + padding, carried);
    if (size == room) return padding;
    if (size > room) break;
  }
  return std::nullopt;
}

}  // namespace quendra
