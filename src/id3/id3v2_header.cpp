/*
 * Reads what stands at the start of an ID3v2 tag: how many bytes the tag takes up, and what its
 * extended header holds. Each Load returns the offset from which the caller goes on to read
 * frames, so that result matters even when the header is cut short.
 */
#include "id3/id3v2_header.h"

#include <algorithm>

#include "streams/byte_reader.h"
#include "streams/memory_stream.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

// Four size bytes and two more: the flags in ID3v2.3, the number of flag bytes and the flags in
// ID3v2.4.
constexpr int64_t kExtendedHeaderStartSize = 6;

}  // namespace

uint32_t GetID3v2TagSizeFromMemory(const void* address) {
  TReadMemoryStream header(ByteView(static_cast<const uint8_t*>(address), kID3v2HeaderSize));
  return ReadID3v2TagSize(header, 0);
}

int64_t ReadID3v2TagExtent(TStream& stream, int64_t offset) {
  HeaderReader<kID3v2HeaderSize> in(stream, offset);
  if (!in.Accept("ID3")) return 0;
  if (!in.Whole() || !IsSyncSafe(ByteReader(in.Peek().last(4)).U32BE())) return kUnknownID3v2Extent;
  const uint8_t version = in.U8();
  in.Skip(1);  // Revision.
  const uint8_t flags = in.U8();
  // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257, and 267 with the header; a footer makes it 277.
  const int64_t size = in.SyncSafe() + kID3v2HeaderSize;
  const bool hasFooter = version == 4 && (flags & kID3v2FooterFlag) != 0 && stream.Matches(offset + size, "3DI") &&
                         stream.Holds(offset + size, kID3v2HeaderSize);
  return hasFooter ? size + kID3v2HeaderSize : size;
}

std::optional<int64_t> SearchID3v2Header(TStream& stream, int64_t offset, uint32_t length) {
  const Bytes bytes = stream.BytesUpTo(offset, length);
  const size_t at = AsChars(bytes).find("ID3");
  if (at == std::string_view::npos) return std::nullopt;
  return offset + at;
}

int64_t TID3v2ExtendedHeader3::Load(TStream& stream, int64_t offset, int64_t tagEnd) {
  HeaderReader<kExtendedHeaderStartSize> in(stream, offset);
  // Cut short by the end of the stream: no frame can follow.
  if (!in.Whole()) return std::max(offset, tagEnd);
  Size = CodedSize = in.U32BE();
  Flags = in.U16BE();
  CRCPresent = (Flags & 0x8000) != 0;

  const int64_t data = offset + kExtendedHeaderStartSize;
  // Size counts the two flag bytes: a Size of 10 leaves 8 bytes of data. Signed arithmetic keeps a
  // Size below 2 from wrapping. Data that would pass the tag's end is not read, and frames are
  // then sought right behind the flags.
  const int64_t dataSize = int64_t{Size} - static_cast<int64_t>(sizeof Flags);
  Data = dataSize > 0 && data + dataSize <= tagEnd ? stream.BytesUpTo(data, dataSize) : Bytes();
  return data + std::ssize(Data);
}

int64_t TID3v2ExtendedHeader4::Load(TStream& stream, int64_t offset) {
  HeaderReader<kExtendedHeaderStartSize> in(stream, offset);
  // Cut short by the end of the stream: the frames that would follow are not there either.
  if (!in.Whole()) return stream.Size();
  Size = DecodeSyncSafeInteger(in.Peek().first(4));
  CodedSize = in.U32BE();
  FlagBytes = in.U8();
  Flags = in.U8();
  TagIsAnUpdate = (Flags & 0x40) != 0;
  CRCPresent = (Flags & 0x20) != 0;
  TagRestrictions = (Flags & 0x10) != 0;

  // Each flag brings a length byte and its data.
  ExtendedFlagsDataSize = (TagIsAnUpdate ? 1 : 0) + (CRCPresent ? 6 : 0) + (TagRestrictions ? 2 : 0);
  // The length follows from the flags, not from Size: an update with a CRC takes 1 + 6 = 7 bytes,
  // so the result is `offset` + 13.
  ExtendedFlagsData = stream.BytesOrZeros(offset + kExtendedHeaderStartSize, ExtendedFlagsDataSize);
  return offset + kExtendedHeaderStartSize + ExtendedFlagsDataSize;
}

}  // namespace quendra
