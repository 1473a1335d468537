#include "wav/wave_layout.h"

#include <algorithm>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace quendra {
namespace {

constexpr int64_t kHeaderSize = ChunkHeaderSize(ChunkDialect::RIFF);

bool IsList(const Chunk& chunk) { return chunk.id == "LIST" && chunk.size >= kRIFFListTypeSize; }

bool IsInfoList(TStream& stream, const Chunk& chunk) { return IsList(chunk) && stream.Matches(chunk.body, "INFO"); }

// Lists within the list are entered without recursion: their sub-chunks simply come next.
void NoteNestedInfoLists(TStream& stream, const Chunk& list, WaveLayout& layout) {
  const int64_t end = std::min(list.body + list.size, stream.Size());
  for (int64_t offset = list.body + kRIFFListTypeSize; offset + kHeaderSize <= end;) {
    const Chunk chunk = ReadChunk(stream, layout.dialect, offset);
    if (chunk.body + chunk.size > end) return;
    const bool isInfo = IsInfoList(stream, chunk);
    if (isInfo) layout.tagChunks.push_back({chunk, true});
    offset = IsList(chunk) && !isInfo ? chunk.body + kRIFFListTypeSize : chunk.End();
  }
}

void NoteChunk(TStream& stream, const Chunk& chunk, WaveLayout& layout) {
  if (chunk.id == "fmt " && !layout.format) layout.format = chunk;
  if (chunk.id == "fact" && layout.format && !layout.data) layout.fact = chunk;
  if (chunk.id == "data" && !layout.data) layout.data = chunk;
  if (chunk.id == "bext" || chunk.id == "cart" || IsInfoList(stream, chunk)) {
    layout.tagChunks.push_back({chunk});
  } else if (IsList(chunk)) {
    NoteNestedInfoLists(stream, chunk, layout);
  }
}

void TakeIntoForm(TStream& stream, const Chunk& chunk, WaveLayout& layout) {
  layout.chunksEnd = chunk.End();
  if (chunk.size % 2 != 0 && ZeroFilledHeaderReader<1>(stream, chunk.End() - 1).U8() != 0)
    layout.hasForeignPadByte = true;
}

// Returns where the chunks end, inside the form or behind it.
int64_t WalkChunks(TStream& stream, WaveLayout& layout) {
  int64_t reached = layout.chunksEnd = FirstChunkOffset(layout.dialect);
  bool behindForm = false;
  for (const Chunk& chunk : Chunks(stream, layout.dialect)) {
    // The stored size is believed when it ends with a chunk, with or without the pad byte, and takes in the audio.
    if (layout.data && (chunk.offset == layout.storedEnd || chunk.offset == layout.storedEnd + 1)) behindForm = true;
    // Here may stand another format's tag, or the audio of a recording whose sizes were never filled in.
    const bool mayBeNoChunk = chunk.offset >= layout.storedEnd || (layout.data && layout.data->size == 0);
    if (mayBeNoChunk && layout.data && !chunk.id.IsPrintable()) break;

    NoteChunk(stream, chunk, layout);
    if (!stream.Holds(chunk.body, chunk.size)) {
      if (!mayBeNoChunk || (chunk.id == "data" && !behindForm)) layout.broken = chunk;
      break;
    }
    if (!behindForm) TakeIntoForm(stream, chunk, layout);
    reached = chunk.End();
  }
  return reached;
}

// An INFO list whose size takes in the "data" chunk is cut back, or the audio would be read and dropped as an item.
void KeepAudioOutOfInfoLists(TStream& stream, WaveLayout& layout) {
  for (WaveTagChunk& list : layout.tagChunks) {
    if (!IsList(list)) continue;
    const auto data = Chunks(stream, ChunkDialect::RIFF, list.body + kRIFFListTypeSize, list.End()).Find("data");
    if (!data) continue;
    list.size = data->offset - list.body;
    layout.broken = list;
  }
}

}  // namespace

const Chunk* WaveLayout::FindTagChunk(FourCC id) const {
  const auto chunk = std::ranges::find(tagChunks, id, &Chunk::id);
  return chunk != tagChunks.end() ? &*chunk : nullptr;
}

std::optional<ChunkDialect> PeekWaveDialect(TStream& stream) {
  ZeroFilledHeaderReader<12> in(stream, 0);
  const FourCC marker = in.ID();
  in.Skip(sizeof(uint32_t));
  if (in.ID() != "WAVE") return std::nullopt;
  if (marker == "RIFF") return ChunkDialect::RIFF;
  if (marker == "RF64") return ChunkDialect::RF64;
  return std::nullopt;
}

WaveLayout ReadWaveLayout(TStream& stream, ChunkDialect dialect) {
  WaveLayout layout;
  layout.dialect = dialect;
  if (dialect == ChunkDialect::RF64) layout.ds64 = ReadDs64(stream);
  layout.storedEnd = kHeaderSize + (layout.ds64 ? layout.ds64->riffSize : ReadChunk(stream, dialect, 0).size);
  const int64_t reached = WalkChunks(stream, layout);
  layout.mayHideAudio = (!layout.data || layout.data->size == 0) && reached < stream.Size();
  if (!layout.data) KeepAudioOutOfInfoLists(stream, layout);
  return layout;
}

bool SetWaveFormEnd(Splice& splice, const WaveLayout& layout, int64_t end) {
  const int64_t size = end - kHeaderSize;
  if (layout.ds64) {
    splice.Overwrite(Ds64::kRIFFSizeOffset, ByteWriter().U64LE(size).Finish());
    return true;
  }
  if (layout.dialect != ChunkDialect::RIFF || size > UINT32_MAX) return false;
  splice.Overwrite(sizeof(FourCC), ChunkSizeField(layout.dialect, size));
  return true;
}

}  // namespace quendra
