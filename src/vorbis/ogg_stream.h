// The Ogg page layer for callers that work through a stream page by page, at its position.
#pragma once

#include <cstdint>
#include <optional>

#include "vorbis/ogg_page.h"
#include "vorbis/ogg_rewrite.h"

namespace quendra {

// No operation raises: a failure gives false, nothing or 0 pages.
class TOGGStream {
 public:
  // Takes FirstOGGHeader from the source's position. Without a source, pages can only be packed.
  explicit TOGGStream(TStream* source);

  int64_t Size() const { return stream_ != nullptr ? stream_->Size() : 0; }
  int64_t Position() const { return stream_ != nullptr ? stream_->Position() : 0; }

  // These move past the page at the position, and write the page or its body at the position of `out`. Where no whole
  // page stands, nothing changes.
  std::optional<TOggHeader> GetNextPageHeader(TStream* out = nullptr);
  bool GetNextPage(TStream& out) { return GetNextPageHeader(&out).has_value(); }
  bool GetNextPageData(TStream& out) { return TakePage(&out, &OggPage::body).has_value(); }
  // The page at byte 0 is number 1.
  bool GetPage(int64_t pageNumber, TStream& out) { return TakeNumberedPage(pageNumber, out, &OggPage::offset); }
  bool GetPageData(int64_t pageNumber, TStream& out) { return TakeNumberedPage(pageNumber, out, &OggPage::body); }

  // Wraps the rest of `tagStream` as one packet, and returns the number of pages.
  int CreateTagStream(TStream& tagStream, TStream& out, uint32_t startPageNumber = 1) const;
  // The same for a packet of `tagSize` bytes followed by carried data, numbered from FirstOGGHeader's number on.
  int CreateTagStreamVorbis(int64_t tagSize, TStream& tagStream, TStream& out) const;

  static int64_t CalculateWrappedStreamSize(int64_t inputDataSize) { return OggWrappedSize(inputDataSize); }
  static int64_t CalculateWrappedStreamSizeVorbis(int64_t tagSize, int64_t inputDataSize);

  struct SizeEstimate {
    int64_t size = 0;
    // Given when the data that must fit would straddle two pages.
    std::optional<int64_t> paddingNeeded;
  };
  static SizeEstimate CalculateWrappedStreamSizeEx(int64_t inputDataSize, int64_t mustFitSize);

  // These write the rest of the source at the position of `destination`, which may be the source itself. Bytes that
  // are no page come through as they are.
  bool ReNumberPages(int64_t startPageNumber, TStream& destination) {
    return ReNumberPages(startPageNumber, -1, destination);
  }
  // Stops behind the page that gets `endingPageNumber`, unless that is -1.
  bool ReNumberPages(int64_t startPageNumber, int64_t endingPageNumber, TStream& destination);
  // Adds to the numbers of the pages that have FirstOGGHeader's serial number.
  bool ReNumberPagesTheora(int64_t difference, TStream& destination);

  int64_t LastPageQueried = 0;
  // The model of the pages that are written.
  TOggHeader FirstOGGHeader;

 private:
  // `from` is where in the page the copy starts.
  std::optional<TOggHeader> TakePage(TStream* out, int64_t OggPage::*from);
  bool TakeNumberedPage(int64_t pageNumber, TStream& out, int64_t OggPage::*from);
  void CopyPages(TStream& destination, const OggNumbering& numbering);
  void CopyRest(TStream& destination);
  TStream& Source() const;

  TStream* stream_;
};

}  // namespace quendra
