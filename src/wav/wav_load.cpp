#include <algorithm>

#include "streams/buffered_stream.h"
#include "streams/integers.h"
#include "streams/limits.h"
#include "streams/tail_stream.h"
#include "wav/wav_tag.h"
#include "wav/wave_layout.h"

namespace quendra {
namespace {

// Fills a TBEXT or TCART from its chunk; `text` is its field for what follows the record.
template <class Record>
void ReadRecordChunk(TStream& stream, const Chunk& chunk, Record& record, Bytes& text) {
  constexpr int64_t kRecordSize = Record::kRecordSize;
  record.SetRecordBytes(stream.BytesUpTo(chunk.body, std::min(chunk.size, kRecordSize)));
  if (chunk.size > kRecordSize) {
    text = stream.BytesUpTo(chunk.body + kRecordSize, chunk.size - kRecordSize);
    // The pad byte counts as the text's end.
    if (chunk.size % 2 != 0) text.push_back(0);
  }
  record.Loaded = true;
}

// Some writers fill a short ID up with zeros.
bool IsItemID(FourCC id) {
  const auto end = std::ranges::find(id.bytes, 0);
  const auto printable = [](uint8_t byte) { return byte >= ' ' && byte <= '~'; };
  return end != id.bytes.begin() && std::all_of(id.bytes.begin(), end, printable) &&
         std::all_of(end, id.bytes.end(), [](uint8_t byte) { return byte == 0; });
}

}  // namespace

WAVResult TWAVTag::LoadFromFile(std::u16string_view fileName) {
  auto file = OpenForReading(fileName);
  if (!file) {
    Clear();
    return WAVResult::CannotOpen;
  }
  // The name may be a view of FileName, which the load clears.
  std::u16string name(fileName);
  const WAVResult result = LoadFromStream(*file);
  if (result == WAVResult::Ok) FileName = std::move(name);
  return result;
}

WAVResult TWAVTag::LoadFromStream(TStream& stream) try {
  Clear();
  fileSize_ = stream.Size();
  TailStream form(stream);
  const auto dialect = PeekWaveDialect(form);
  if (!dialect) return WAVResult::NotSupported;

  TBufferedStream buffered(form);
  const WaveLayout layout = ReadWaveLayout(buffered, *dialect);
  ReadTagChunks(buffered, layout);
  ReadFormatAndDataChunks(buffered, layout);
  if (layout.audio) SampleDataStartPosition += stream.Position();
  Loaded = true;
  return WAVResult::Ok;
} catch (const std::bad_alloc&) {
  // Running out of memory is no property of the file, and the handle tells it apart.
  throw;
} catch (const std::exception&) {
  Report.Stop(LoadStop::Damaged);
  return WAVResult::Unexpected;
}

// The items of every INFO list, in file order, since the save writes them all into one.
void TWAVTag::ReadTagChunks(TStream& stream, const WaveLayout& layout) {
  if (layout.hasTooManyTagChunks) Report.Stop(LoadStop::TooMany);
  // An RF64 form without the numbers of "ds64" has no sizes that a save could keep.
  if (layout.dialect == ChunkDialect::RF64 && !layout.ds64) Report.Stop(LoadStop::Damaged);
  const Chunk* bext = layout.FindTagChunk("bext");
  const Chunk* cart = layout.FindTagChunk("cart");
  if (bext != nullptr) ReadRecordChunk(stream, *bext, BEXT, BEXT.CodingHistoryBytes);
  if (cart != nullptr) ReadRecordChunk(stream, *cart, CART, CART.TagTextBytes);

  int64_t size = 0;
  for (const Chunk& chunk : layout.tagChunks) {
    const bool isList = chunk.id == "LIST";
    if (isList) ReadInfoItems(stream, chunk);
    if (isList || &chunk == bext || &chunk == cart) size += std::min(chunk.End(), stream.Size()) - chunk.offset;
  }
  Size = static_cast<uint32_t>(std::min<int64_t>(size, UINT32_MAX));
}

// An item that runs past its list has swallowed the items behind it, and one whose ID is no ID follows an item whose
// size is wrong. Only zeros may stand where the items end, and the pad byte of the last one outside the list.
void TWAVTag::ReadInfoItems(TStream& stream, const Chunk& list) {
  const int64_t end = list.body + list.size;
  for (const Chunk& item : Chunks(stream, ChunkDialect::RIFF, list.body + kRIFFListTypeSize, end)) {
    if (!IsItemID(item.id)) {
      const Bytes rest = stream.BytesUpTo(item.offset, end - item.offset);
      if (std::ranges::count(rest, 0) != std::ssize(rest)) Report.Stop(LoadStop::Damaged);
      return;
    }
    if (item.body + item.size > end) Report.Stop(LoadStop::Damaged);
    if (Count() == kMaxFieldsInTag) return Report.Stop(LoadStop::TooMany);
    TWAVTagFrame& frame = AddFrame(ChunkIDToString(item.id));
    frame.Stream = stream.BytesUpTo(item.body, std::min(item.size, end - item.body));
    frame.Format = TWAVTagFrameFormat::ffText;
  }
}

void TWAVTag::ReadAudioAttributes(TStream& stream) {
  ClearAudioAttributes();
  if (const auto dialect = PeekWaveDialect(stream)) ReadFormatAndDataChunks(stream, ReadWaveLayout(stream, *dialect));
}

void TWAVTag::ReadFormatAndDataChunks(TStream& stream, const WaveLayout& layout) {
  if (layout.format) Attributes = ReadWaveFmt(stream, *layout.format);
  const auto blocksIn = [&](uint64_t size) { return Attributes.BlockAlign != 0 ? size / Attributes.BlockAlign : 0; };

  if (layout.audio) SampleDataStartPosition = layout.audio->body;
  if (layout.ds64) {
    SampleDataSize = layout.ds64->dataSize;
    SampleCount = layout.ds64->sampleCount;
  } else if (layout.audio && layout.dialect == ChunkDialect::RIFF) {
    SampleDataSize = std::min(layout.audio->size, stream.Size() - layout.audio->body);
    SampleCount = blocksIn(SampleDataSize);
  }

  // Blocks that are larger than the "fact" chunk may be compressed ones, which hold many samples each.
  const bool countsSamples = layout.fact && blocksIn(layout.fact->size) > 0;
  PlayTime = countsSamples ? Quotient(SampleCount, Attributes.SamplesPerSec)
                           : Quotient(SampleDataSize, Attributes.AvgBytesPerSec);
  BitRate = static_cast<int32_t>(Attributes.AvgBytesPerSec / kBytesPerKilobit);
}

}  // namespace quendra
