// The layout of a DSF file, whose header points to an ID3v2 tag behind the audio.
#pragma once

#include <cstdint>
#include <optional>

#include "streams/splice.h"

namespace quendra {

// Where the body of the "fmt " chunk starts.
std::optional<int64_t> FindDSFFormat(TStream& stream);
// 0 when the file has no metadata.
int64_t ReadDSFMetadataPointer(TStream& stream);
// 0 when the pointer leads to no tag.
int64_t GetDSFID3v2TagSize(TStream& stream);
// Whether the stream is DSF and holds all that its header declares.
bool ValidateDSFHeader(TStream& stream);

// The change that sets the tag, or with no bytes removes it. Raises ID3v2Refusal unless that is behind the audio.
Splice PlanDSFTag(TStream& stream, Bytes tag);

}  // namespace quendra
