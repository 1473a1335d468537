/*
 * Walks a stream of Ogg pages from the source's position, wraps packets into new pages, predicts
 * the size of wrapped data and renumbers pages. Reading and renumbering share the source's
 * position: each page taken moves it on, and renumbering goes on from wherever it stands.
 * FirstOGGHeader, read at construction, is the model for written pages and gives the serial number
 * that ReNumberPagesTheora looks for. Failures raised below the public operations end in
 * OrNothing.
 */
#include "vorbis/ogg_stream.h"

#include <algorithm>

#include "streams/byte_reader.h"

namespace quendra {
namespace {

// Whatever the operation raises becomes false, nothing or 0.
template <class Operation>
auto OrNothing(Operation operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const std::exception&) {
    // Value initialisation gives the failure result of each return type: false, 0, an empty
    // optional or a default header. Running out of memory ends here too.
    return {};
  }
}

// Rounds up without a closing lacing value, as the data stays open: 255 bytes take 1 segment, 256
// take 2 and none take 0.
int64_t OpenSegments(int64_t size) { return (size + kOggFullSegment - 1) / kOggFullSegment; }

int WrapRest(const TOggHeader& model, int64_t packetSize, TStream& source, TStream& out) {
  const Bytes input = source.ReadRest();
  ByteReader in = ByteReader::ZeroFilled(input);
  OggPageWriter pages(model);
  if (packetSize > 0) {
    const ByteView packet = in.Take(packetSize);
    pages.AddPacket(packet, {OggOpenLacing(std::ssize(in.Peek())), ToBytes(in.Peek())});
  } else {
    pages.AddOpenData(input);
  }
  out.WriteBuffer(pages.Finish());
  return static_cast<int>(pages.PageCount());
}

}  // namespace

TOGGStream::TOGGStream(TStream* source) : stream_(source) {
  if (source != nullptr) FirstOGGHeader = OrNothing([&] { return ReadOggHeader(*source, source->Position()); });
}

TStream& TOGGStream::Source() const {
  if (stream_ == nullptr) throw EStreamError("There is no stream to read.");
  return *stream_;
}

std::optional<TOggHeader> TOGGStream::GetNextPageHeader(TStream* out) { return TakePage(out, &OggPage::offset); }

std::optional<TOggHeader> TOGGStream::TakePage(TStream* out, int64_t OggPage::*from) {
  return OrNothing([&]() -> std::optional<TOggHeader> {
    const auto page = ReadOggPage(Source(), Position());
    if (!page) return std::nullopt;
    const int64_t start = (*page).*from;
    // The copy comes before the position and the count change, so a write that raises leaves the
    // count as it was.
    if (out != nullptr) out->CopyRange(Source(), start, page->end - start);
    Source().SetPosition(page->end);
    ++LastPageQueried;
    return page->header;
  });
}

bool TOGGStream::TakeNumberedPage(int64_t pageNumber, TStream& out, int64_t OggPage::*from) {
  bool found = stream_ != nullptr && pageNumber >= 1;
  if (found) stream_->SetPosition(0);
  for (int64_t number = 1; found && number <= pageNumber; ++number)
    found = TakePage(number == pageNumber ? &out : nullptr, from).has_value();
  // Replaces what TakePage has counted, also when the page was not found.
  LastPageQueried = pageNumber;
  return found;
}

int TOGGStream::CreateTagStream(TStream& tagStream, TStream& out, uint32_t startPageNumber) const {
  TOggHeader model = FirstOGGHeader;
  model.PageNumber = startPageNumber;
  return OrNothing([&] { return WrapRest(model, tagStream.Size(), tagStream, out); });
}

int TOGGStream::CreateTagStreamVorbis(int64_t tagSize, TStream& tagStream, TStream& out) const {
  return OrNothing([&] { return WrapRest(FirstOGGHeader, tagSize, tagStream, out); });
}

int64_t TOGGStream::CalculateWrappedStreamSizeVorbis(int64_t tagSize, int64_t inputDataSize) {
  if (inputDataSize <= 0) return 0;
  if (tagSize <= 0) {
    const int64_t pages = (inputDataSize + kOggPackingSize - 1) / kOggPackingSize;
    return pages * kOggFixedHeaderSize + OpenSegments(inputDataSize) + inputDataSize;
  }
  // Of 1000 bytes with a tag of 100, 900 are carried and take 4 lacing values.
  const int64_t carried = std::max<int64_t>(inputDataSize - tagSize, 0);
  return OggWrappedSize(inputDataSize - carried, OpenSegments(carried), carried);
}

TOGGStream::SizeEstimate TOGGStream::CalculateWrappedStreamSizeEx(int64_t inputDataSize, int64_t mustFitSize) {
  SizeEstimate estimate;
  for (int64_t left = inputDataSize + mustFitSize; left > 0; left -= kOggPackingSize) {
    // The data that must fit comes last, so if fewer bytes than that are left at the start of a
    // page, it began on the page before. With 20 that must fit and 10 left, the padding is
    // kOggPackingSize - 20, and this page counts as full.
    const bool straddles = left < mustFitSize;
    if (straddles) estimate.paddingNeeded = kOggPackingSize - mustFitSize;
    const int64_t body = straddles ? kOggPackingSize : std::min(left, kOggPackingSize);
    estimate.size += kOggFixedHeaderSize + OpenSegments(body) + body;
  }
  return estimate;
}

bool TOGGStream::ReNumberPages(int64_t startPageNumber, int64_t endingPageNumber, TStream& destination) {
  int64_t next = startPageNumber;
  // From 2 to 4, three pages are numbered and next ends at 5. An end below the start still lets
  // one page through.
  const auto isDone = [&] { return endingPageNumber != -1 && next > std::max(startPageNumber, endingPageNumber); };
  return OrNothing([&] {
    CopyPages(destination, [&](const TOggHeader&, std::span<uint8_t> page) {
      if (isDone()) return false;
      SetOggPageNumber(page, Int64Lo(next++));
      return true;
    });
    // If the pages run out before the ending number is reached, what follows them is still copied.
    if (!isDone()) CopyRest(destination);
    return true;
  });
}

bool TOGGStream::ReNumberPagesTheora(int64_t difference, TStream& destination) {
  return OrNothing([&] {
    CopyPages(destination, [&](const TOggHeader& header, std::span<uint8_t> page) {
      if (header.Serial == FirstOGGHeader.Serial) SetOggPageNumber(page, header.PageNumber + Int64Lo(difference));
      return true;
    });
    CopyRest(destination);
    return true;
  });
}

void TOGGStream::CopyPages(TStream& destination, const OggNumbering& numbering) {
  // CopyRest starts at this position, so it has to be the offset where the numbering stopped.
  Source().SetPosition(CopyRenumberedOggPages(Source(), Position(), destination, numbering));
}

void TOGGStream::CopyRest(TStream& destination) {
  // Within a single stream the rest already stands in its place.
  if (&destination != stream_) destination.CopyRange(Source(), Position(), Size() - Position());
  Source().SetPosition(Size());
}

}  // namespace quendra
