#include "streams/tag_markers.h"

#include "streams/byte_reader.h"
#include "streams/form_layout.h"

namespace quendra {
namespace {

bool AtomsFillStream(TStream& stream) {
  for (int64_t offset = 0; offset < stream.Size();) {
    ZeroFilledHeaderReader<16> in(stream, offset);
    uint64_t size = in.U32BE();
    in.Skip(sizeof(FourCC));
    if (size == 1) size = in.U64BE();
    if (size < in.Position() || size > static_cast<uint64_t>(stream.Size() - offset)) return false;
    offset += static_cast<int64_t>(size);
  }
  return true;
}

bool HasID3v1Marker(TStream& stream) {
  return stream.Matches(stream.Size() - kID3v1Size, "TAG") &&
         !stream.Matches(stream.Size() - kAPEFooterSize, kAPEPreamble);
}

// Whether the stream is a container whose own sizes account for its last byte.
bool ContainerFillsStream(TStream& stream) {
  if (const auto dialect = PeekFormDialect(stream)) return FillsStream(ReadFormLayout(stream, *dialect), stream);
  ZeroFilledHeaderReader<20> in(stream, 0);
  const FourCC marker = in.ID();
  if (in.ID() == "ftyp") return AtomsFillStream(stream);
  in.Skip(4);  // The rest of the size of a DSF header.
  return marker == "DSD " && in.U64LE() == static_cast<uint64_t>(stream.Size());
}

}  // namespace

uint32_t ReadID3v2TagSize(TStream& stream, int64_t offset) {
  HeaderReader<kID3v2HeaderSize> in(stream, offset);
  if (!in.Whole() || !in.Accept("ID3")) return 0;
  in.Skip(3);  // Version and flags.
  // Masking the high bits of another number would give a size that ends in the middle of the audio.
  const ByteView size = in.Take(4);
  return IsSyncSafe(ByteReader(size).U32BE()) ? DecodeSyncSafeInteger(size) + kID3v2HeaderSize : 0;
}

uint32_t GetLeadingID3v2Size(TStream& stream) {
  const uint32_t size = ReadID3v2TagSize(stream, 0);
  return stream.Holds(0, size) ? size : 0;
}

int64_t FindAppendedTags(TStream& stream, int64_t from) {
  // The footer gives the tag's size without its header, and a flag for the header.
  constexpr uint32_t kHasHeaderFlag = 1U << 31;
  int64_t end = stream.Size();
  if (HasID3v1Marker(stream) && end - kID3v1Size >= from) end -= kID3v1Size;
  if (end - kAPEFooterSize < from) return end;
  HeaderReader<kAPEFooterSize> in(stream, end - kAPEFooterSize);
  if (!in.Whole() || !in.Accept(kAPEPreamble)) return end;
  in.Skip(sizeof(uint32_t));  // The version.
  const int64_t size = in.U32LE();
  in.Skip(sizeof(uint32_t));  // The number of items.
  const int64_t start = end - size - ((in.U32LE() & kHasHeaderFlag) != 0 ? kAPEFooterSize : 0);
  return size >= kAPEFooterSize && start >= from ? start : end;
}

bool HasID3v1Tag(TStream& stream) { return HasID3v1Marker(stream) && !ContainerFillsStream(stream); }

bool HasID3v1Tag(TStream& stream, const FormLayout& form) {
  return HasID3v1Marker(stream) && !FillsStream(form, stream);
}

}  // namespace quendra
