#include <algorithm>

#include "streams/buffered_stream.h"
#include "streams/byte_writer.h"
#include "wav/wav_tag.h"
#include "wav/wave_layout.h"

namespace quendra {
namespace {

constexpr ChunkDialect kRIFF = ChunkDialect::RIFF;
constexpr int64_t kHeaderSize = ChunkHeaderSize(kRIFF);

constexpr int64_t RoundUpToEven(int64_t size) { return size + size % 2; }

// The text behind a record ends with a zero byte, and the pad byte is counted as part of the body.
int64_t RecordBodySize(int64_t recordSize, ByteView text) {
  const bool lacksEnd = !text.empty() && text.back() != 0;
  return RoundUpToEven(recordSize + std::ssize(text) + (lacksEnd ? 1 : 0));
}

Bytes BuildRecordChunk(FourCC id, ByteView record, ByteView text) {
  Bytes body = ByteWriter().Put(record).Put(text).Finish();
  body.resize(RecordBodySize(std::ssize(record), text));
  return BuildChunk(kRIFF, id, body);
}

Bytes BuildInfoList(const ItemList<TWAVTagFrame>& frames) {
  ByteWriter body;
  body.ID("INFO");
  for (const TWAVTagFrame& frame : frames) body.Put(BuildChunk(kRIFF, FourCC(frame.Name), frame.Stream));
  return BuildChunk(kRIFF, "LIST", body.View());
}

// Nothing for a stream that cannot be rewritten safely.
std::optional<WaveLayout> ReadIntactLayout(TStream& source) {
  TBufferedStream stream(source);
  const auto dialect = PeekWaveDialect(stream);
  if (!dialect) return std::nullopt;
  WaveLayout layout = ReadWaveLayout(stream, *dialect);
  // The validators look no further than a RIFF size that is too small. A last chunk may lack its pad byte.
  if (layout.broken || layout.chunksEnd > stream.Size() + 1 || layout.hasTooManyTagChunks) return std::nullopt;
  // A walk that has lost its way before the audio may have taken some of it for a tag chunk.
  if (!layout.audio && layout.mayHideAudio && layout.chunksEnd != layout.storedEnd) return std::nullopt;
  if (!HoldsItsChunks(layout) || (layout.dialect == ChunkDialect::RF64 && !layout.ds64)) return std::nullopt;
  return layout;
}

// Returns by how much the form shrinks.
int64_t DropTagChunk(Splice& splice, const WaveTagChunk& chunk, const WaveLayout& layout, int64_t streamSize) {
  // What cannot be taken out becomes filler: a list would change its size, and a cut chunk has no known end.
  const bool isCut = chunk.body + chunk.size > streamSize;
  if (chunk.nested || isCut) {
    splice.Overwrite(chunk.offset, ByteWriter().ID("JUNK").Finish());
    if (!isCut) splice.Overwrite(chunk.body, Bytes(chunk.size));
    return 0;
  }
  splice.Remove(chunk.offset, std::min(chunk.End(), streamSize) - chunk.offset);
  return chunk.offset < layout.chunksEnd ? chunk.Extent() : 0;
}

WAVResult RewriteWithTagChunks(SaveTarget& target, const WaveLayout& layout, Bytes tagChunks) {
  const int64_t streamSize = target.Source().Size();
  const bool sizeIsSound = layout.end >= layout.chunksEnd && layout.end <= streamSize;
  int64_t end = (sizeIsSound ? layout.end : layout.chunksEnd) + std::ssize(tagChunks);

  Splice splice;
  splice.Insert(layout.ds64 ? layout.ds64->chunk.End() : FirstChunkOffset(kRIFF), std::move(tagChunks));
  bool dropsUnpaddedChunk = false;
  for (const WaveTagChunk& chunk : layout.tagChunks) {
    end -= DropTagChunk(splice, chunk, layout, streamSize);
    dropsUnpaddedChunk = dropsUnpaddedChunk || (!chunk.nested && chunk.body + chunk.size == layout.unpaddedEnd);
  }
  if (layout.dialect == kRIFF) end = RoundUpToEven(end);
  // A last chunk that lacks its pad byte gets it, in front of any tag that another writer has appended.
  if (layout.unpaddedEnd && !dropsUnpaddedChunk) splice.Insert(*layout.unpaddedEnd, Bytes(1));

  // An unfinished recording keeps its wrong size, by which players know to read on to the end of the file.
  const bool keepsSize = layout.mayHideAudio && !sizeIsSound;
  if (!keepsSize && !SetFormEnd(splice, layout, end)) return WAVResult::TooLarge;
  if (!SetStreamedAudioSize(splice, layout)) return WAVResult::TooLarge;
  target.Apply(splice.AlwaysCopy());
  return WAVResult::Ok;
}

}  // namespace

bool TWAVTag::HaveBEXT() const { return !BEXT.CodingHistoryBytes.empty() || BEXT.BEXTChunk != TAG_BEXT(); }

bool TWAVTag::HaveCART() const { return !CART.TagTextBytes.empty() || CART.CARTChunk != TAG_CART(); }

int64_t TWAVTag::CalculateBEXTSize() const { return RecordBodySize(TBEXT::kRecordSize, BEXT.CodingHistoryBytes); }

int64_t TWAVTag::CalculateCARTSize() const { return RecordBodySize(TCART::kRecordSize, CART.TagTextBytes); }

int64_t TWAVTag::CalculateTotalFramesSize() const {
  int64_t size = 0;
  for (const TWAVTagFrame& frame : Frames) size += kHeaderSize + RoundUpToEven(std::ssize(frame.Stream));
  return size;
}

int64_t TWAVTag::CalculateTagSize() const {
  return 3 * kHeaderSize + kRIFFListTypeSize + CalculateTotalFramesSize() + CalculateBEXTSize() + CalculateCARTSize();
}

Bytes TWAVTag::CreateTagChunks() {
  ByteWriter out;
  if (Count() > 0) out.Put(BuildInfoList(Frames));
  if (HaveBEXT()) {
    if (BEXT.Version() == 0) BEXT.SetVersion(1);
    out.Put(BuildRecordChunk("bext", BEXT.RecordBytes(), BEXT.CodingHistoryBytes));
  }
  if (HaveCART()) {
    if (CART.Version().empty()) CART.SetVersion(u"0101");
    out.Put(BuildRecordChunk("cart", CART.RecordBytes(), CART.TagTextBytes));
  }
  return out.Finish();
}

WAVResult TWAVTag::Save(SaveTarget& target, bool createForm) {
  RemoveEmptyFrames();
  if (!target.IsExclusive()) return WAVResult::NotExclusive;
  if (createForm) {
    target.Apply(Splice().Insert(0, BuildChunk(kRIFF, "RIFF", ByteWriter().ID("WAVE").Put(CreateTagChunks()).View())));
    return WAVResult::Ok;
  }
  const auto layout = ReadIntactLayout(target.Source());
  return layout ? RewriteWithTagChunks(target, *layout, CreateTagChunks()) : WAVResult::NotSupported;
}

// Works on a copy, so that a save that fails does not leave the repair behind.
WAVResult TWAVTag::RepairAndSave(SaveTarget& target) {
  const int64_t size = target.Source().Size();
  TMemoryStream copy(target.Source().BytesAt(0, size));
  FixedOnSave = FixWAVEStream(copy);
  SaveTarget copyTarget(copy);
  const WAVResult result = Save(copyTarget, false);
  if (result == WAVResult::Ok) target.Apply(Splice().Replace(0, size, copy.Memory()));
  return result;
}

WAVResult TWAVTag::SaveToFile(std::u16string_view fileName) {
  const bool exists = FileExists(fileName);
  const SaveCodes<WAVResult> codes{.open = exists ? WAVResult::NotExclusive : WAVResult::Unexpected,
                                   .createTemporary = WAVResult::CannotCreateTemporary};
  return ResultOfSave(codes, [&] {
    SaveTarget target(fileName, IfMissing::Create);
    return Save(target, !exists && target.Source().Size() == 0);
  });
}

WAVResult TWAVTag::SaveToStream(TStream& stream) {
  SaveTarget target(stream);
  return ResultOfSave<WAVResult>({}, [&] {
    const bool isEmpty = stream.Size() == 0;
    return AutomaticallyFix && !isEmpty ? RepairAndSave(target) : Save(target, isEmpty);
  });
}

WAVResult RemoveWAVTagFromFile(std::u16string_view fileName) {
  return FileExists(fileName) ? TWAVTag().SaveToFile(fileName) : WAVResult::CannotOpen;
}

WAVResult RemoveWAVTagFromStream(TStream& stream) {
  return stream.Size() > 0 ? TWAVTag().SaveToStream(stream) : WAVResult::CannotOpen;
}

}  // namespace quendra
