#include "id3/dsf_layout.h"

#include <algorithm>

#include "id3/id3v2_header.h"
#include "id3/id3v2_result.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/form_layout.h"

namespace quendra {
namespace {

constexpr int64_t kTotalSizeOffset = 12;
constexpr int64_t kPointerOffset = 20;
constexpr int64_t kHeaderSize = 28;
// An ID and a size, which counts these bytes too.
constexpr int64_t kChunkHeaderSize = 12;

// A header cut short gives 0: no metadata, and a tag offset that the save finds behind the stream and refuses.
int64_t ReadNumber(TStream& stream, int64_t offset) {
  return BoundedSize(ZeroFilledHeaderReader<8>(stream, offset).U64LE());
}

int64_t ChunkEnd(TStream& stream, int64_t offset) { return offset + ReadNumber(stream, offset + sizeof(FourCC)); }

// Nothing when the chunks do not tell: "data" is missing, or its size was never filled in.
std::optional<int64_t> FindAudioEnd(TStream& stream) {
  const int64_t data = ChunkEnd(stream, ChunkEnd(stream, 0));
  if (!stream.Matches(data, "data")) return std::nullopt;
  const int64_t end = ChunkEnd(stream, data);
  return end > data + kChunkHeaderSize ? std::optional(end) : std::nullopt;
}

}  // namespace

std::optional<int64_t> FindDSFFormat(TStream& stream) {
  const int64_t chunk = ChunkEnd(stream, 0);
  return stream.Matches(chunk, "fmt ") ? std::optional(chunk + kChunkHeaderSize) : std::nullopt;
}

int64_t ReadDSFMetadataPointer(TStream& stream) { return ReadNumber(stream, kPointerOffset); }

int64_t GetDSFID3v2TagSize(TStream& stream) {
  const int64_t pointer = ReadDSFMetadataPointer(stream);
  return pointer != 0 ? ReadID3v2TagExtent(stream, pointer) : 0;
}

bool ValidateDSFHeader(TStream& stream) {
  return stream.Matches(0, "DSD ") && ReadNumber(stream, kTotalSizeOffset) <= stream.Size();
}

Splice PlanDSFTag(TStream& stream, Bytes tag) {
  const int64_t total = ReadNumber(stream, kTotalSizeOffset);
  const int64_t pointer = ReadDSFMetadataPointer(stream);
  int64_t oldSize = GetDSFID3v2TagSize(stream);
  const auto chunksEnd = FindAudioEnd(stream);
  // A save that dies between appending the tag and writing the header leaves a whole tag right behind the audio,
  // which the header does not name. It is the tag of the file, or the next save would leave it behind for good.
  if (pointer == 0 && chunksEnd) {
    const int64_t orphan = ReadID3v2TagExtent(stream, *chunksEnd);
    if (orphan > 0 && orphan != kUnknownID3v2Extent && stream.Holds(*chunksEnd, orphan)) oldSize = orphan;
  }
  // Without a size for the audio, only an old tag or the end of the stream is known to be behind it.
  const int64_t audioEnd = std::max(chunksEnd.value_or(oldSize > 0 ? pointer : stream.Size()), kHeaderSize);
  const int64_t offset = pointer != 0 ? pointer : (oldSize > 0 ? audioEnd : std::max(total, audioEnd));
  const bool audioGoesOn = oldSize == 0 && stream.Size() - offset > kLargestUnknownTrailer;
  if (offset < audioEnd || offset > stream.Size() || audioGoesOn) throw ID3v2Refusal(ID3v2Result::Corrupt);

  const int64_t newTotal = std::max(total, offset + oldSize) - oldSize + std::ssize(tag);
  Splice splice;
  splice.Overwrite(kTotalSizeOffset, ByteWriter().U64LE(newTotal).U64LE(tag.empty() ? 0 : offset).Finish());
  splice.Replace(offset, std::min(oldSize, stream.Size() - offset), std::move(tag)).AudioEndsAt(audioEnd);
  return splice;
}

}  // namespace quendra
