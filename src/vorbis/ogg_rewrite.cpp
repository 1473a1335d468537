#include "vorbis/ogg_rewrite.h"

#include <algorithm>
#include <utility>

#include "vorbis/torn_writes.h"

namespace quendra {
namespace {

// Larger than any page, and small enough to stay in the processor's cache between the read and the write.
constexpr int64_t kBlockSize = 256 << 10;

struct Progress {
  size_t size = 0;
  bool stopped = false;
};

// Renumbers the whole pages that the block begins with.
Progress RenumberBlock(std::span<uint8_t> block, const OggNumbering& numbering) {
  for (size_t done = 0;;) {
    const std::span<uint8_t> rest = block.subspan(done);
    const TOggHeader header = ParseOggHeader(rest);
    const size_t size = OggPageSize(header);
    if (header.ID != kOggCapturePattern || size > rest.size()) return {done, done == 0};
    if (!numbering(header, rest.first(size))) return {done, true};
    done += size;
  }
}

// Ends with the stream's last page: a later link of a chained file may well have the same serial number.
OggNumbering Shifting(uint32_t serial, uint32_t difference) {
  return [serial, difference, ended = false](const TOggHeader& header, std::span<uint8_t> page) mutable {
    if (ended) return false;
    if (header.Serial != serial) return true;
    if (header.Has(kOggFirstPage)) return false;
    ended = header.Has(kOggLastPage);
    SetOggPageNumber(page, header.PageNumber + difference);
    return true;
  };
}

// A wrong lacing value makes a page reach into the next one, which may be audio.
bool HasCertainEnd(TStream& source, const OggPageRun& run) {
  if (run.End() == source.Size() || source.Matches(run.End(), AsChars(kOggCapturePattern.bytes))) return true;
  const Bytes stored = source.BytesAt(run.lastPageOffset, run.End() - run.lastPageOffset);
  Bytes sound = stored;
  SetOggPageChecksum(sound);
  return sound == stored || ParseOggHeader(stored).Checksum == kOggNoChecksum;
}

}  // namespace

int64_t CopyRenumberedOggPages(TStream& source, int64_t offset, TStream& out, const OggNumbering& numbering) {
  Bytes buffer(std::clamp<int64_t>(source.Size() - offset, 0, kBlockSize));
  for (Progress progress; !progress.stopped; offset += static_cast<int64_t>(progress.size)) {
    const auto block = std::span(buffer).first(source.ReadAt(offset, buffer));
    progress = RenumberBlock(block, numbering);
    out.WriteBuffer(block.first(progress.size));
  }
  return offset;
}

Splice ReplaceOggPages(TStream& source, const OggPageRun& old, OggPageWriter pages) {
  if (!HasCertainEnd(source, old)) throw EStreamError("The last header page is damaged.");
  const auto difference = static_cast<uint32_t>(pages.PageCount() - old.pageCount);
  // Where the rest is copied anyway, pages without a checksum get one, as the new pages have.
  const bool addsChecksums = old.firstHeader.Checksum == kOggNoChecksum && pages.Size() != old.size;
  Splice splice;
  // All new pages stand where the first old ones did; the later extents are replaced by nothing.
  Bytes bytes = pages.Finish();
  const OggExtent& first = old.extents.front();
  // In place, a decoder needs its header pages whole after a kill that cuts the write short.
  if (old.extents.size() == 1 && std::ssize(bytes) == first.size && !ChangesWithinOnePage(source, first.offset, bytes))
    splice.AlwaysCopy();
  for (const OggExtent& extent : old.extents) splice.Replace(extent.offset, extent.size, std::exchange(bytes, {}));

  const int64_t start = old.End();
  if ((difference == 0 && !addsChecksums) || old.carried.endsStream || start == source.Size()) return splice;
  const uint32_t serial = old.firstHeader.Serial;
  splice.Transform(start, source.Size() - start, [=](TStream& content, TStream& out) {
    const int64_t reached = CopyRenumberedOggPages(content, start, out, Shifting(serial, difference));
    out.CopyRange(content, reached, content.Size() - reached);
  });
  return splice;
}

}  // namespace quendra
