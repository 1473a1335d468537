#include "id3/chunk_form.h"

#include <algorithm>
#include <limits>
#include <span>

#include "id3/id3v2_header.h"
#include "id3/id3v2_result.h"
#include "streams/byte_reader.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

constexpr int64_t kLargest32BitSize = std::numeric_limits<uint32_t>::max();
// A little filler between chunks is passed over. More than this is audio, where silence reads as empty chunks.
constexpr int kMostGarbledHeaders = 32;

bool IsWave(ChunkDialect dialect) { return dialect == ChunkDialect::RIFF || dialect == ChunkDialect::RF64; }

FourCC TagChunkID(ChunkDialect dialect) { return IsWave(dialect) ? "id3 " : "ID3 "; }

bool IsGarbled(const Chunk& chunk) { return !chunk.id.IsPrintable(); }

[[noreturn]] void RefuseAsCorrupt() { throw ID3v2Refusal(ID3v2Result::Corrupt); }

}  // namespace

ChunkForm::ChunkForm(TStream& stream, ChunkDialect dialect, const ChunkNote& note) : stream_(stream) {
  layout_ = ReadFormLayout(stream, dialect, [&](const Chunk& chunk, const FormLayout& layout) {
    if (note) note(chunk, layout);
    NoteTail(chunk, layout);
    // Behind the declared end of the other forms, writers append the chunk and leave the size as it was.
    if (tag_ || (dialect == ChunkDialect::DSDIFF && chunk.offset >= layout.end)) return;
    // In WAVE, writers differ in the case of the ID; a new chunk gets the lower case.
    const bool named =
        chunk.id == TagChunkID(dialect) || (IsWave(dialect) && (chunk.id == "ID32" || chunk.id == "ID3 "));
    if (named && chunk.size >= 3 && IsID3v2Header(stream, chunk.body)) tag_ = chunk;
  });
}

// The chunks behind the form's end belong to it only where the audio stands there as well.
void ChunkForm::NoteTail(const Chunk& chunk, const FormLayout& layout) {
  const bool audioBehindEnd = layout.audio && layout.audio->offset >= layout.end;
  if (hasGivenUp_ || (chunk.offset >= layout.end && !audioBehindEnd)) return;
  const bool isGarbled = IsGarbled(chunk);
  if (isGarbled && ++garbledChunks_ == kMostGarbledHeaders) hasGivenUp_ = true;
  if (tailLength_ == kTailLength) {
    std::shift_left(tail_.begin(), tail_.end(), 1);
    --tailLength_;
  }
  tail_[tailLength_++] = {chunk, isGarbled};
}

bool ChunkForm::IsValid() const {
  if (IsWave(layout_.dialect)) return HoldsItsChunks(layout_);
  return layout_.dialect != ChunkDialect::DSDIFF || (layout_.recognised && layout_.storedEnd <= stream_.Size());
}

int64_t ChunkForm::TagSize(const Chunk& chunk) const {
  return std::min(ReadID3v2TagExtent(stream_, chunk.body), BodyEnd(chunk) - chunk.body);
}

bool ChunkForm::IsCut(const Chunk& chunk) const {
  if (!IsWhole(chunk)) return true;
  const int64_t formEnd = layout_.storedEnd;
  return chunk.offset < formEnd && chunk.body + chunk.size > formEnd && chunk.body + TagSize(chunk) <= formEnd;
}

Splice ChunkForm::AddTag(Bytes tag) const {
  if (!layout_.recognised) throw ID3v2Refusal(ID3v2Result::WrongContainer);
  if (HasOpenEndedAudio()) RefuseAsCorrupt();
  const auto previous = ChunkBeforeNewTag();
  const int64_t offset = previous ? StoredEnd(*previous) : FirstChunkOffset(layout_.dialect);
  // So much behind the form means that its size has wrapped around, and that the audio goes on.
  if (stream_.Size() - offset > kLargest32BitSize) RefuseAsCorrupt();

  Bytes chunk = BuildTagChunk(TagChunkID(layout_.dialect), std::move(tag));
  if (offset % 2 != 0) chunk.insert(chunk.begin(), 0);
  return Exchange(offset, offset, std::move(chunk));
}

Splice ChunkForm::ReplaceTag(Bytes tag) const {
  const Chunk chunk = RequireTag();
  const int64_t oldSize = TagSize(chunk);
  if (std::ssize(tag) == oldSize) {
    // A tag that keeps its length also gives a form that ends before it the size that takes it in.
    const int64_t formEnd = std::max(FormEnd(), StoredEnd(chunk));
    if (formEnd == layout_.storedEnd && !layout_.isStreamed)
      return std::move(Splice().Overwrite(chunk.body, std::move(tag)));
    return Exchange(chunk.body, chunk.body + oldSize, std::move(tag), formEnd);
  }
  return Exchange(chunk.offset, StoredEnd(chunk), BuildTagChunk(chunk.id, std::move(tag)));
}

Splice ChunkForm::RemoveTag() const {
  const Chunk chunk = FoundTag();
  if (IsWhole(chunk)) return Exchange(chunk.offset, StoredEnd(chunk), {});
  // A chunk that runs past the end of the stream takes the rest of it, and the form ends where the chunk began.
  return Exchange(chunk.offset, stream_.Size(), {}, stream_.Size());
}

Chunk ChunkForm::FoundTag() const {
  if (!layout_.recognised) throw ID3v2Refusal(ID3v2Result::WrongContainer);
  if (!tag_) throw ID3v2Refusal(ID3v2Result::NoTag);
  return *tag_;
}

Chunk ChunkForm::RequireTag() const {
  const Chunk chunk = FoundTag();
  // Where the chunk would end is unknown, and so what a new one leaves of what follows.
  if (!IsWhole(chunk)) RefuseAsCorrupt();
  return chunk;
}

// The last chunk of a form may lack its pad byte; what follows the form then must not be taken for it.
int64_t ChunkForm::StoredEnd(const Chunk& chunk) const {
  const int64_t bodyEnd = chunk.body + chunk.size;
  // Here the byte behind the body is inside the stream.
  const bool unpadded =
      bodyEnd == stream_.Size() || (bodyEnd == layout_.end && ZeroFilledHeaderReader<1>(stream_, bodyEnd).U8() != 0);
  return unpadded ? bodyEnd : chunk.End();
}

// Whether the audio runs to the end of the stream whatever its size says: it is cut, or the size is out of date.
bool ChunkForm::HasOpenEndedAudio() const {
  const auto& audio = layout_.audio;
  if (!audio) return false;
  if (!IsWhole(*audio)) return true;
  const int64_t trailer = stream_.Size() - audio->End();
  if (trailer <= (layout_.IsDeclaredEmpty(*audio) ? 0 : kLargestUnknownTrailer)) return false;
  if (stream_.Matches(audio->End(), kAPEPreamble) || IsID3v2Header(stream_, audio->End())) return false;
  if (trailer == kID3v1Size && HasID3v1Tag(stream_, layout_)) return false;
  // A tag chunk right behind the audio ends it, even where the stream cuts the chunk short.
  if (tag_ && tag_->offset == audio->End()) return false;
  const Chunk next = ReadChunk(stream_, layout_.dialect, audio->End());
  return IsGarbled(next) || !IsWhole(next);
}

// By the chunks, unless that leaves out audio or a chunk that has outgrown the form.
int64_t ChunkForm::FormEnd() const {
  const auto& audio = layout_.audio;
  const int64_t declaredEnd = layout_.end;
  if (!audio || HasOpenEndedAudio()) return declaredEnd;
  if (audio->offset < declaredEnd) {
    const auto& outgrown = layout_.outgrown;
    return outgrown ? std::max(declaredEnd, StoredEnd(*outgrown)) : declaredEnd;
  }
  // The whole, named chunks from the audio on. With a size that was never filled in, nothing tells other data from
  // more audio.
  const int64_t end = std::min(layout_.chunksEnd, stream_.Size());
  if (end != stream_.Size()) RefuseAsCorrupt();
  return end;
}

// Nothing when the form is empty.
std::optional<Chunk> ChunkForm::ChunkBeforeNewTag() const {
  const int64_t formEnd = std::min(FormEnd(), stream_.Size());
  // In the 32-bit forms a last chunk with at most 8 bytes of body stays the last.
  const ChunkDialect dialect = layout_.dialect;
  const int64_t lastExtent = dialect == ChunkDialect::RIFF || dialect == ChunkDialect::AIFF ? 16 : 0;
  std::optional<Chunk> previous;
  bool previousIsGarbled = false;
  for (const auto& [chunk, isGarbled] : std::span(tail_).first(tailLength_)) {
    if (chunk.offset >= formEnd) break;
    if (!IsWhole(chunk)) RefuseAsCorrupt();
    if (chunk.offset >= formEnd - lastExtent && !isGarbled) return previous;
    previous = chunk;
    previousIsGarbled = isGarbled;
  }
  // A walk that ends on garbage anywhere but at the form's end has lost its way, and may be inside the audio.
  if (previous && previousIsGarbled && previous->End() != formEnd) RefuseAsCorrupt();
  return previous;
}

// The chunk holds the tag alone, so that the same tag always makes the same chunk. Except in DSDIFF, its size is even.
Bytes ChunkForm::BuildTagChunk(FourCC id, Bytes tag) const {
  if (layout_.dialect != ChunkDialect::DSDIFF) {
    const int64_t size = std::ssize(tag);
    if (size >= kLargest32BitSize) throw ID3v2Refusal(ID3v2Result::ContainerTooLarge);
    tag.resize(size + size % 2);
  }
  return BuildChunk(layout_.dialect, id, tag);
}

Splice ChunkForm::Exchange(int64_t from, int64_t to, Bytes bytes, std::optional<int64_t> formEnd) const {
  Splice splice;
  const bool openEnded = HasOpenEndedAudio();
  const int64_t declaredEnd = layout_.storedEnd;
  // A size that stands for "unknown" goes on doing so.
  const bool sizeUnknown =
      openEnded && (declaredEnd < to || declaredEnd - ChunkHeaderSize(layout_.dialect) == kLargest32BitSize);
  if (!sizeUnknown) SetEnd(splice, std::max(formEnd.value_or(FormEnd()), to) + std::ssize(bytes) - (to - from));
  if (!SetStreamedAudioSize(splice, layout_)) throw ID3v2Refusal(ID3v2Result::ContainerTooLarge);
  if (layout_.audio && !openEnded) splice.AudioEndsAt(layout_.audio->body + layout_.audio->size);
  splice.Replace(from, to - from, std::move(bytes));
  return splice;
}

void ChunkForm::SetEnd(Splice& splice, int64_t end) const {
  // Rounding up takes in the last pad byte, but must not claim one that the stream lacks.
  if (layout_.end != stream_.Size()) end += (end - ChunkHeaderSize(layout_.dialect)) % 2;
  if (SetFormEnd(splice, layout_, end)) return;
  // An RF64 form has its size in "ds64", and without that chunk's numbers it is damaged.
  throw ID3v2Refusal(layout_.dialect == ChunkDialect::RF64 ? ID3v2Result::Corrupt : ID3v2Result::ContainerTooLarge);
}

}  // namespace quendra
