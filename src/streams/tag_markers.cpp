#include "streams/tag_markers.h"

#include "streams/byte_reader.h"

namespace quendra {

uint32_t ReadID3v2TagSize(TStream& stream, int64_t offset) {
  HeaderReader<kID3v2HeaderSize> in(stream, offset);
  if (!in.Accept("ID3")) return 0;
  in.Skip(3);  // Version and flags.
  return in.SyncSafe() + kID3v2HeaderSize;
}

uint32_t GetLeadingID3v2Size(TStream& stream) {
  const uint32_t size = ReadID3v2TagSize(stream, 0);
  return stream.Holds(0, size) ? size : 0;
}

bool HasID3v1Tag(TStream& stream) {
  return stream.Matches(stream.Size() - kID3v1Size, "TAG") &&
         !stream.Matches(stream.Size() - kAPEFooterSize, kAPEPreamble);
}

}  // namespace quendra
