// The tags that may stand in front of and behind any format's data, as far as every codec must know of them.
#pragma once

#include <cstdint>
#include <string_view>

#include "streams/stream.h"

namespace quendra {

struct FormLayout;

inline constexpr int64_t kID3v1Size = 128;
inline constexpr int64_t kID3v2HeaderSize = 10;
// A header has this size too.
inline constexpr int64_t kAPEFooterSize = 32;
inline constexpr std::string_view kAPEPreamble = "APETAGEX";

// The size that the ID3v2 header at `offset` declares, the header included; 0 when there is none, or when the header
// is cut short or its size is no syncsafe number, since neither tells where the tag ends.
uint32_t ReadID3v2TagSize(TStream& stream, int64_t offset);
// The same at the start of the stream, but 0 also when the stream is too short for that tag.
uint32_t GetLeadingID3v2Size(TStream& stream);

// Where the tags begin that writers append to any file, not before `from`: an APE tag and an ID3v1 tag, either or
// both. The end of the stream when there are none.
int64_t FindAppendedTags(TStream& stream, int64_t from);

// "TAG" 128 bytes before the end, unless an APE footer, a form of chunks, a DSF file or an MP4 atom ends with the
// stream: then they are another tag's bytes, or audio.
bool HasID3v1Tag(TStream& stream);
// The same for a stream whose form has been walked.
bool HasID3v1Tag(TStream& stream, const FormLayout& form);

}  // namespace quendra
