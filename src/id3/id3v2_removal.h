// Removal of the ID3v2 tag from files and streams.
#pragma once

#include <string_view>

#include "id3/id3v2_containers.h"
#include "id3/id3v2_result.h"

namespace quendra {

// Where the tag's own size tells where the rest of the file goes on, a size that is no syncsafe number leaves no
// telling what a change would cut: raises ID3v2Refusal with Corrupt. A chunk bounds its tag by itself.
void RequireKnownTagEnd(TStream& stream, TSourceFileType container);

// Wherever the tag stands; EmptyTag when there is none.
ID3v2Result RemoveID3v2TagFromFile(std::u16string_view fileName);
ID3v2Result RemoveID3v2TagFromStream(TStream& stream);

// From one kind of container; WrongContainer for any other, NoTag when it has none.
ID3v2Result RemoveWAVID3ChunkFromFile(std::u16string_view fileName);
ID3v2Result RemoveRF64ID3ChunkFromFile(std::u16string_view fileName);
ID3v2Result RemoveAIFFID3ChunkFromFile(std::u16string_view fileName);
ID3v2Result RemoveDSFID3v2TagFromFile(std::u16string_view fileName);
ID3v2Result RemoveDFFID3ChunkFromFile(std::u16string_view fileName);
ID3v2Result RemoveWAVID3ChunkFromStream(TStream& stream);
ID3v2Result RemoveRF64ID3ChunkFromStream(TStream& stream);
ID3v2Result RemoveAIFFID3ChunkFromStream(TStream& stream);
ID3v2Result RemoveDSFID3v2TagFromStream(TStream& stream);
ID3v2Result RemoveDFFID3ChunkFromStream(TStream& stream);

}  // namespace quendra
