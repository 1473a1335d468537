#include "id3/chunk_form.h"

#include <algorithm>
#include <limits>

#include "id3/id3v2_header.h"
#include "id3/id3v2_result.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

constexpr int64_t kSizeFieldOffset = 4;
constexpr int64_t kLargest32BitSize = std::numeric_limits<uint32_t>::max();
// A little filler between chunks is passed over. More than this is audio, where silence reads as empty chunks.
constexpr int kMostGarbledHeaders = 32;

bool HasAudioFormHeader(TStream& stream, ChunkDialect dialect) {
  const Chunk form = ReadChunk(stream, dialect, 0);
  const FourCC type = ZeroFilledHeaderReader<4>(stream, form.body).ID();
  if (dialect == ChunkDialect::AIFF) return form.id == "FORM" && (type == "AIFF" || type == "AIFC");
  if (dialect == ChunkDialect::DSDIFF) return form.id == "FRM8" && type == "DSD ";
  return form.id == (dialect == ChunkDialect::RIFF ? "RIFF" : "RF64") && type == "WAVE";
}

bool IsWave(ChunkDialect dialect) { return dialect == ChunkDialect::RIFF || dialect == ChunkDialect::RF64; }

FourCC TagChunkID(ChunkDialect dialect) { return IsWave(dialect) ? "id3 " : "ID3 "; }

bool IsAudio(FourCC id, ChunkDialect dialect) {
  if (IsWave(dialect)) return id == "data";
  return dialect == ChunkDialect::AIFF ? id == "SSND" : id == "DSD " || id == "DST ";
}

bool IsGarbled(const Chunk& chunk) { return !chunk.id.IsPrintable(); }

[[noreturn]] void RefuseAsCorrupt() { throw ID3v2Refusal(ID3v2Result::Corrupt); }

}  // namespace

ChunkForm::ChunkForm(TStream& stream, ChunkDialect dialect)
    : stream_(stream), dialect_(dialect), recognised_(HasAudioFormHeader(stream, dialect)) {
  if (!recognised_) return;
  const Chunk form = ReadChunk(stream, dialect, 0);
  sizeInDs64_ = dialect == ChunkDialect::RF64 && form.size == kSizeInDs64;
  const auto ds64 = sizeInDs64_ ? ReadDs64(stream) : std::nullopt;
  declaredEnd_ = form.body + (ds64 ? ds64->riffSize : form.size);

  int garbled = 0;
  for (const Chunk& chunk : Chunks(stream, dialect)) {
    chunks_.push_back(chunk);
    if (IsAudio(chunk.id, dialect)) audio_ = chunk;
    if (IsGarbled(chunk) && ++garbled == kMostGarbledHeaders) break;
  }
}

std::optional<Chunk> ChunkForm::Find(FourCC id) const {
  const auto found = std::ranges::find(chunks_, id, &Chunk::id);
  return found != chunks_.end() ? std::optional(*found) : std::nullopt;
}

std::optional<Chunk> ChunkForm::FindTag() const {
  for (const Chunk& chunk : chunks_) {
    // Behind the declared end of the other forms, writers append the chunk and leave the size as it was.
    if (dialect_ == ChunkDialect::DSDIFF && chunk.offset >= declaredEnd_) break;
    const bool named = chunk.id == TagChunkID(dialect_) || (IsWave(dialect_) && chunk.id == "ID32");
    if (named && chunk.size >= 3 && IsID3v2Header(stream_, chunk.body)) return chunk;
  }
  return std::nullopt;
}

int64_t ChunkForm::TagSize(const Chunk& chunk) const {
  return std::min(ReadID3v2TagExtent(stream_, chunk.body), chunk.size);
}

Splice ChunkForm::AddTag(Bytes tag) const {
  if (!recognised_) throw ID3v2Refusal(ID3v2Result::WrongContainer);
  if (HasOpenEndedAudio()) RefuseAsCorrupt();
  const Chunk* previous = ChunkBeforeNewTag();
  const int64_t offset = previous != nullptr ? StoredEnd(*previous) : FirstChunkOffset(dialect_);
  // So much behind the form means that its size has wrapped around, and that the audio goes on.
  if (stream_.Size() - offset > kLargest32BitSize) RefuseAsCorrupt();

  Bytes chunk = BuildTagChunk(TagChunkID(dialect_), std::move(tag), 0);
  if (offset % 2 != 0) chunk.insert(chunk.begin(), 0);
  return Exchange(offset, offset, std::move(chunk));
}

Splice ChunkForm::ReplaceTag(Bytes tag) const {
  const Chunk chunk = RequireTag();
  const int64_t oldSize = TagSize(chunk);
  if (std::ssize(tag) == oldSize) return std::move(Splice().Overwrite(chunk.body, std::move(tag)));
  return Exchange(chunk.offset, StoredEnd(chunk), BuildTagChunk(chunk.id, std::move(tag), chunk.size - oldSize));
}

Splice ChunkForm::RemoveTag() const {
  const Chunk chunk = RequireTag();
  return Exchange(chunk.offset, StoredEnd(chunk), {});
}

Chunk ChunkForm::RequireTag() const {
  if (!recognised_) throw ID3v2Refusal(ID3v2Result::WrongContainer);
  const auto chunk = FindTag();
  if (!chunk) throw ID3v2Refusal(ID3v2Result::NoTag);
  if (!IsWhole(*chunk)) RefuseAsCorrupt();
  return *chunk;
}

// The last chunk of a form may lack its pad byte; what follows the form then must not be taken for it.
int64_t ChunkForm::StoredEnd(const Chunk& chunk) const {
  const int64_t bodyEnd = chunk.body + chunk.size;
  const bool unpadded =
      bodyEnd == stream_.Size() || (bodyEnd == declaredEnd_ && ZeroFilledHeaderReader<1>(stream_, bodyEnd).U8() != 0);
  return unpadded ? bodyEnd : chunk.End();
}

// Whether the audio runs to the end of the stream whatever its size says: it is cut, or the size is out of date.
bool ChunkForm::HasOpenEndedAudio() const {
  if (!audio_) return false;
  if (!IsWhole(*audio_)) return true;
  // "SSND" starts with an offset and a block size.
  const bool declaredEmpty = audio_->size <= (dialect_ == ChunkDialect::AIFF ? 8 : 0);
  if (stream_.Size() - audio_->End() <= (declaredEmpty ? 0 : kLargestUnknownTrailer)) return false;
  if (stream_.Matches(audio_->End(), kAPEPreamble) || IsID3v2Header(stream_, audio_->End())) return false;
  if (stream_.Size() - audio_->End() == kID3v1Size && HasID3v1Tag(stream_)) return false;
  const Chunk next = ReadChunk(stream_, dialect_, audio_->End());
  return IsGarbled(next) || !IsWhole(next);
}

// As declared, unless that leaves audio out.
int64_t ChunkForm::FormEnd() const {
  if (!audio_ || HasOpenEndedAudio()) return declaredEnd_;
  if (audio_->offset < declaredEnd_) return std::max(declaredEnd_, StoredEnd(*audio_));
  int64_t end = 0;
  for (const Chunk& chunk : chunks_) {
    if (chunk.offset > audio_->offset && (IsGarbled(chunk) || !IsWhole(chunk))) break;
    end = StoredEnd(chunk);
  }
  // With a size that was never filled in, nothing tells other data from more audio.
  if (end != stream_.Size()) RefuseAsCorrupt();
  return end;
}

// Null when the form is empty.
const Chunk* ChunkForm::ChunkBeforeNewTag() const {
  const int64_t formEnd = std::min(FormEnd(), stream_.Size());
  // In the 32-bit forms a last chunk with at most 8 bytes of body stays the last.
  const int64_t lastExtent = dialect_ == ChunkDialect::RIFF || dialect_ == ChunkDialect::AIFF ? 16 : 0;
  const Chunk* previous = nullptr;
  for (const Chunk& chunk : chunks_) {
    if (chunk.offset >= formEnd) break;
    if (!IsWhole(chunk)) RefuseAsCorrupt();
    if (chunk.offset >= formEnd - lastExtent && !IsGarbled(chunk)) return previous;
    previous = &chunk;
  }
  // A walk that ends on garbage anywhere but at the form's end has lost its way, and may be inside the audio.
  if (previous != nullptr && IsGarbled(*previous) && previous->End() != formEnd) RefuseAsCorrupt();
  return previous;
}

// A DSDIFF chunk holds the tag alone. The others keep the `slack` that they had behind it, and have an even size.
Bytes ChunkForm::BuildTagChunk(FourCC id, Bytes tag, int64_t slack) const {
  if (dialect_ != ChunkDialect::DSDIFF) {
    const int64_t size = std::ssize(tag) + slack;
    if (size >= kLargest32BitSize) throw ID3v2Refusal(ID3v2Result::ContainerTooLarge);
    tag.resize(size + size % 2);
  }
  return BuildChunk(dialect_, id, tag);
}

Splice ChunkForm::Exchange(int64_t from, int64_t to, Bytes bytes) const {
  Splice splice;
  const bool openEnded = HasOpenEndedAudio();
  // A size that stands for "unknown" goes on doing so.
  const bool sizeUnknown =
      openEnded && (declaredEnd_ < to || declaredEnd_ - ChunkHeaderSize(dialect_) == kLargest32BitSize);
  if (!sizeUnknown) SetFormEnd(splice, std::max(FormEnd(), to) + std::ssize(bytes) - (to - from));
  if (audio_ && !openEnded) splice.AudioEndsAt(audio_->body + audio_->size);
  splice.Replace(from, to - from, std::move(bytes));
  return splice;
}

void ChunkForm::SetFormEnd(Splice& splice, int64_t end) const {
  int64_t size = end - ChunkHeaderSize(dialect_);
  // Rounding up takes in the last pad byte, but must not claim one that the stream lacks.
  if (declaredEnd_ != stream_.Size()) size += size % 2;
  if (sizeInDs64_) {
    if (!ReadDs64(stream_)) throw ID3v2Refusal(ID3v2Result::Unexpected);
    splice.Overwrite(Ds64::kRIFFSizeOffset, ByteWriter().U64LE(size).Finish());
    return;
  }
  if (dialect_ != ChunkDialect::DSDIFF && size > kLargest32BitSize) throw ID3v2Refusal(ID3v2Result::ContainerTooLarge);
  splice.Overwrite(kSizeFieldOffset, ChunkSizeField(dialect_, size));
}

}  // namespace quendra
