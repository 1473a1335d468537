#include "streams/form_layout.h"

#include <algorithm>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

constexpr int64_t kSizeFieldOffset = sizeof(FourCC);
// What a writer into a pipe leaves in the size fields of RIFF.
constexpr int64_t kStreamedSize = 0xFFFFFFFF;

void TakeIntoForm(TStream& stream, const Chunk& chunk, FormLayout& layout) {
  layout.chunksEnd = chunk.End();
  layout.unpaddedEnd.reset();
  if (chunk.size % 2 == 0) return;
  // A missing pad byte is no foreign one: the stream ends first, or the form does and another tag follows.
  const int64_t bodyEnd = chunk.body + chunk.size;
  if (bodyEnd == stream.Size() || (bodyEnd == layout.end && ZeroFilledHeaderReader<1>(stream, bodyEnd).U8() != 0)) {
    layout.unpaddedEnd = bodyEnd;
  } else if (ZeroFilledHeaderReader<1>(stream, bodyEnd).U8() != 0) {
    layout.hasForeignPadByte = true;
  }
}

// The stored end, or the end of the stream where whole chunks follow one another from there to it, the last one's pad
// byte left out or not. Another format's tag, or a recording that went on, is no such chunk.
int64_t EndByChunks(TStream& stream, const FormLayout& layout) {
  const int64_t storedEnd = layout.storedEnd;
  if (storedEnd >= stream.Size()) return storedEnd;
  int64_t reached = FirstChunkOffset(layout.dialect);
  for (const Chunk& chunk : Chunks(stream, layout.dialect)) {
    if (!stream.Holds(chunk.body, chunk.size)) return storedEnd;
    if (chunk.offset >= storedEnd && !chunk.id.IsPrintable()) return storedEnd;
    reached = chunk.End();
  }
  return reached == stream.Size() || reached == stream.Size() + 1 ? stream.Size() : storedEnd;
}

bool IsStreamedAudio(TStream& stream, const FormLayout& layout, const Chunk& chunk) {
  return layout.dialect == ChunkDialect::RIFF && !layout.audio && layout.IsAudio(chunk.id) &&
         chunk.size == kStreamedSize && !stream.Holds(chunk.body, chunk.size);
}

// Returns where the chunks end, inside the form or behind it.
int64_t WalkChunks(TStream& stream, FormLayout& layout, const ChunkNote& note) {
  int64_t reached = layout.chunksEnd = FirstChunkOffset(layout.dialect);
  bool behindForm = false;
  for (Chunk chunk : Chunks(stream, layout.dialect)) {
    if (IsStreamedAudio(stream, layout, chunk)) {
      chunk.size = FindAppendedTags(stream, chunk.body) - chunk.body;
      layout.isStreamed = true;
    }
    const auto& audio = layout.audio;
    // The form's end is believed when it ends with a chunk, with or without the pad byte, and takes in the audio.
    if (audio && (chunk.offset == layout.end || chunk.offset == layout.end + 1)) behindForm = true;
    // Here may stand another format's tag, or the audio of a recording whose sizes were never filled in.
    const bool mayBeNoChunk = chunk.offset >= layout.end || (audio && layout.IsDeclaredEmpty(*audio));
    if (mayBeNoChunk && audio && !chunk.id.IsPrintable()) break;

    const bool isAudio = layout.IsAudio(chunk.id);
    if (isAudio && !audio) layout.audio = chunk;
    if (note) note(chunk, layout);
    if (!stream.Holds(chunk.body, chunk.size)) {
      layout.overrun = chunk;
      if (!mayBeNoChunk || (isAudio && !behindForm)) layout.broken = chunk;
      break;
    }
    // Its pad byte counts, which a form that ends with the body leaves out.
    const bool outgrowsForm = chunk.offset < layout.end && chunk.End() > layout.end;
    if (outgrowsForm && !layout.outgrown) layout.outgrown = chunk;
    // The walk ends with the streamed audio, and so does the form.
    if (layout.isStreamed) layout.end = chunk.body + chunk.size;
    if (!behindForm) TakeIntoForm(stream, chunk, layout);
    reached = chunk.End();
  }
  return reached;
}

}  // namespace

bool FormLayout::IsAudio(FourCC id) const {
  if (dialect == ChunkDialect::AIFF) return id == "SSND";
  if (dialect == ChunkDialect::DSDIFF) return id == "DSD " || id == "DST ";
  return id == "data";
}

// "SSND" starts with an offset and a block size.
bool FormLayout::IsDeclaredEmpty(const Chunk& chunk) const {
  return chunk.size <= (dialect == ChunkDialect::AIFF ? 8 : 0);
}

std::optional<ChunkDialect> PeekFormDialect(TStream& stream) {
  // A header cut short matches no form.
  ZeroFilledHeaderReader<16> in(stream, 0);
  const FourCC marker = in.ID();
  in.Skip(sizeof(uint32_t));
  const FourCC type = in.ID();
  if (marker == "RIFF" && type == "WAVE") return ChunkDialect::RIFF;
  if (marker == "RF64" && type == "WAVE") return ChunkDialect::RF64;
  if (marker == "FORM" && (type == "AIFF" || type == "AIFC")) return ChunkDialect::AIFF;
  // DSDIFF has a 64-bit size.
  if (marker == "FRM8" && in.ID() == "DSD ") return ChunkDialect::DSDIFF;
  return std::nullopt;
}

FormLayout ReadFormLayout(TStream& stream, ChunkDialect dialect, const ChunkNote& note) {
  FormLayout layout;
  layout.dialect = dialect;
  layout.recognised = PeekFormDialect(stream) == dialect;
  if (!layout.recognised) return layout;
  if (dialect == ChunkDialect::RF64) layout.ds64 = ReadDs64(stream);
  const Chunk form = ReadChunk(stream, dialect, 0);
  layout.sizeInDs64 = dialect == ChunkDialect::RF64 && form.size == kSizeInDs64;
  layout.storedEnd = form.body + (layout.ds64 ? layout.ds64->riffSize : form.size);
  layout.end = EndByChunks(stream, layout);
  const int64_t reached = WalkChunks(stream, layout, note);
  // Without its numbers, an RF64 form has no sizes; zeros would be wrong ones.
  if (dialect == ChunkDialect::RF64 && !layout.ds64) {
    const Chunk first = ReadChunk(stream, dialect, FirstChunkOffset(dialect));
    if (first.id == "ds64") layout.broken = first;
  }
  layout.mayHideAudio = (!layout.audio || layout.IsDeclaredEmpty(*layout.audio)) && reached < stream.Size();
  return layout;
}

bool SetFormEnd(Splice& splice, const FormLayout& layout, int64_t end) {
  const int64_t size = end - ChunkHeaderSize(layout.dialect);
  if (layout.ds64) {
    splice.Overwrite(Ds64::kRIFFSizeOffset, ByteWriter().U64LE(size).Finish());
    return true;
  }
  const bool fits =
      layout.dialect == ChunkDialect::DSDIFF || (layout.dialect != ChunkDialect::RF64 && size <= UINT32_MAX);
  if (!fits) return false;
  splice.Overwrite(kSizeFieldOffset, ChunkSizeField(layout.dialect, size));
  return true;
}

bool SetStreamedAudioSize(Splice& splice, const FormLayout& layout) {
  if (!layout.isStreamed) return true;
  const Chunk& audio = *layout.audio;
  // The largest value would go on saying that the size is unknown.
  if (audio.size >= kStreamedSize) return false;
  splice.Overwrite(audio.offset + kSizeFieldOffset, ChunkSizeField(layout.dialect, audio.size));
  return true;
}

bool FillsStream(const FormLayout& layout, TStream& stream) {
  if (!layout.recognised) return false;
  const auto& outgrown = layout.outgrown;
  const int64_t end = std::max(layout.end, outgrown ? outgrown->body + outgrown->size : 0);
  return end == stream.Size() || end + end % 2 == stream.Size();
}

bool HoldsItsChunks(const FormLayout& layout) {
  if (!layout.recognised) return false;
  if (layout.dialect == ChunkDialect::RIFF) return !layout.overrun || layout.overrun->offset >= layout.storedEnd;
  return layout.dialect == ChunkDialect::RF64 && layout.sizeInDs64 && !layout.overrun;
}

bool ValidateRIFFChunks(TStream& stream) { return HoldsItsChunks(ReadFormLayout(stream, ChunkDialect::RIFF)); }

bool ValidateRF64Chunks(TStream& stream) { return HoldsItsChunks(ReadFormLayout(stream, ChunkDialect::RF64)); }

}  // namespace quendra
