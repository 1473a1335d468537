#include "wav/wave_repair.h"

#include <algorithm>

#include "streams/buffered_stream.h"
#include "streams/byte_writer.h"
#include "streams/save_target.h"
#include "streams/tail_stream.h"
#include "streams/wave_format.h"
#include "wav/wave_layout.h"

namespace quendra {
namespace {

// The "data" chunk as it will be: the bytes that are there, filled up to a whole block.
Chunk CompletedData(Chunk data, int64_t streamSize, int64_t blockAlign) {
  data.size = streamSize - data.body;
  if (blockAlign != 0) data.size += (blockAlign - data.size % blockAlign) % blockAlign;
  return data;
}

void SetDataSize(Splice& splice, TStream& stream, const WaveLayout& layout, const Chunk& data, int64_t blockAlign) {
  if (!layout.ds64 || ReadChunk(stream, layout.dialect, data.offset).size != kSizeInDs64) {
    const int64_t field = std::min<int64_t>(data.size, kSizeInDs64);
    splice.Overwrite(data.offset + sizeof(FourCC), ChunkSizeField(layout.dialect, field));
  }
  if (!layout.ds64) return;
  const auto oldSamples = static_cast<double>(layout.ds64->sampleCount);
  const uint64_t samples = blockAlign != 0
                               ? data.size / blockAlign
                               : Truncate<uint64_t>(Quotient(oldSamples * data.size, layout.ds64->dataSize));
  splice.Overwrite(Ds64::kDataSizeOffset, ByteWriter().U64LE(data.size).Finish());
  splice.Overwrite(Ds64::kSampleCountOffset, ByteWriter().U64LE(samples).Finish());
}

// Adds the edits for a "data" chunk inside which the stream ends, and returns the chunk's new end.
int64_t RepairCutData(Splice& splice, TStream& stream, const WaveLayout& layout, const Chunk& cut) {
  const int64_t blockAlign = layout.format ? ReadWaveFmt(stream, *layout.format).BlockAlign : 0;
  const Chunk data = CompletedData(cut, stream.Size(), blockAlign);
  SetDataSize(splice, stream, layout, data, blockAlign);
  return data.End();
}

TFixWAVEResult Repair(SaveTarget& target) {
  TBufferedStream stream(target.Source());
  const auto dialect = PeekWaveDialect(stream);
  if (!dialect) return fwrUnsupported;
  const WaveLayout layout = ReadWaveLayout(stream, *dialect);
  // Where the form ends with an odd chunk and another writer's bytes follow, a pad byte would take one of them.
  if (layout.hasForeignPadByte || (layout.unpaddedEnd && *layout.unpaddedEnd < stream.Size())) return fwrUnsupported;

  Splice splice;
  int64_t end = layout.chunksEnd;
  if (layout.broken) {
    // Only audio can be completed. Any other chunk is left as it is, and so is a size that agrees with it.
    const bool isAudio = layout.audio && layout.audio->offset == layout.broken->offset;
    if (!isAudio) return layout.broken->End() == layout.storedEnd ? fwrFalse : fwrUnsupported;
    end = RepairCutData(splice, stream, layout, *layout.broken);
  } else if (layout.isStreamed) {
    // The audio is completed up to the end of the stream, which the tags of other writers would become part of.
    if (layout.audio->body + layout.audio->size != stream.Size()) return fwrUnsupported;
    end = RepairCutData(splice, stream, layout, *layout.audio);
  } else if (end == layout.storedEnd && end <= stream.Size()) {
    return fwrFalse;
  } else if (layout.mayHideAudio) {
    // The size of the chunks alone would shut the audio out.
    return fwrUnsupported;
  }

  if (!SetFormEnd(splice, layout, end)) return fwrUnsupported;
  if (end > stream.Size()) splice.Insert(stream.Size(), Bytes(end - stream.Size()));
  target.Apply(splice);
  return fwrTrue;
}

}  // namespace

TFixWAVEResult FixWAVEStream(TStream& stream) {
  TailStream form(stream);
  SaveTarget target(form);
  return Repair(target);
}

TFixWAVEResult FixWAVEFile(std::u16string_view fileName) {
  if (!FileExists(fileName)) return fwrFalse;
  SaveTarget target(fileName, IfMissing::Fail);
  return Repair(target);
}

}  // namespace quendra
