/*
 * Finds the chunks that loading reads and saving replaces. ReadFormLayout walks the form and hands
 * its chunks to NoteChunk, which collects the tag chunks and enters lists of other types in search
 * of INFO lists. If the walk finds no audio, the INFO lists are then searched for a "data" chunk
 * they have swallowed.
 */
#include "wav/wave_layout.h"

#include <algorithm>

#include "streams/byte_reader.h"
#include "streams/limits.h"

namespace quendra {
namespace {

constexpr int64_t kHeaderSize = ChunkHeaderSize(ChunkDialect::RIFF);

// A smaller list has no room for its type, and the four bytes at its body would belong to
// something else.
bool IsList(const Chunk& chunk) { return chunk.id == "LIST" && chunk.size >= kRIFFListTypeSize; }

bool IsInfoList(TStream& stream, const Chunk& chunk) { return IsList(chunk) && stream.Matches(chunk.body, "INFO"); }

void NoteTagChunk(const WaveTagChunk& chunk, WaveLayout& layout) {
  if (std::ssize(layout.tagChunks) == kMaxFieldsInTag) {
    // With this flag set, a load reports TooMany and a save refuses the stream, as it could not
    // drop the chunks that are left out.
    layout.hasTooManyTagChunks = true;
  } else {
    layout.tagChunks.push_back(chunk);
  }
}

// Lists within the list are entered without recursion: their sub-chunks simply come next.
void NoteNestedInfoLists(TStream& stream, const Chunk& list, ChunkDialect dialect, WaveLayout& layout) {
  const int64_t end = std::min(list.body + list.size, stream.Size());
  for (int64_t offset = list.body + kRIFFListTypeSize; offset + kHeaderSize <= end;) {
    const Chunk chunk = ReadChunk(stream, dialect, offset);
    // The size of such a sub-chunk cannot be right, so there is no telling where the next one
    // starts.
    if (chunk.body + chunk.size > end) return;
    const bool isInfo = IsInfoList(stream, chunk);
    if (isInfo) NoteTagChunk({chunk, true}, layout);
    // For a list with its body at 108 the walk goes on at 112, behind the type; anything else is
    // stepped over whole.
    offset = IsList(chunk) && !isInfo ? chunk.body + kRIFFListTypeSize : chunk.End();
  }
}

void NoteChunk(TStream& stream, const Chunk& chunk, const FormLayout& form, WaveLayout& layout) {
  if (chunk.id == "fmt " && !layout.format) layout.format = chunk;
  // The first "fmt " counts, but of several "fact" chunks the last one ahead of the audio.
  if (chunk.id == "fact" && layout.format && !form.audio) layout.fact = chunk;
  if (chunk.id == "bext" || chunk.id == "cart" || IsInfoList(stream, chunk)) {
    NoteTagChunk({chunk}, layout);
  } else if (IsList(chunk)) {
    NoteNestedInfoLists(stream, chunk, form.dialect, layout);
  }
}

// An INFO list whose size takes in the "data" chunk is cut back, or the audio would be read and dropped as an item.
void KeepAudioOutOfInfoLists(TStream& stream, WaveLayout& layout) {
  for (WaveTagChunk& list : layout.tagChunks) {
    if (!IsList(list)) continue;
    const auto data = Chunks(stream, ChunkDialect::RIFF, list.body + kRIFFListTypeSize, list.End()).Find("data");
    if (!data) continue;
    // With the list's body at 20 and the "data" header at 60 the size becomes 40, so the items end
    // right before that header. Marking the layout as broken makes a save refuse it, while a load
    // still reads the items.
    list.size = data->offset - list.body;
    layout.broken = list;
  }
}

}  // namespace

const Chunk* WaveLayout::FindTagChunk(FourCC id) const {
  // The pointer leads into tagChunks and holds only while that vector is unchanged. ReadTagChunks
  // compares it with the addresses of the elements.
  const auto chunk = std::ranges::find(tagChunks, id, &Chunk::id);
  return chunk != tagChunks.end() ? &*chunk : nullptr;
}

std::optional<ChunkDialect> PeekWaveDialect(TStream& stream) {
  const auto dialect = PeekFormDialect(stream);
  return dialect == ChunkDialect::RIFF || dialect == ChunkDialect::RF64 ? dialect : std::nullopt;
}

WaveLayout ReadWaveLayout(TStream& stream, ChunkDialect dialect) {
  WaveLayout layout;
  // NoteChunk fills the members of WaveLayout during the walk, before this assignment takes place.
  // Only the base part may be assigned, or they would be lost, and until then the state of the
  // walk is found in `form`, not in `layout`.
  static_cast<FormLayout&>(layout) = ReadFormLayout(
      stream, dialect, [&](const Chunk& chunk, const FormLayout& form) { NoteChunk(stream, chunk, form, layout); });
  if (!layout.audio) KeepAudioOutOfInfoLists(stream, layout);
  return layout;
}

}  // namespace quendra
