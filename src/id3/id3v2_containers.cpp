#include "id3/id3v2_containers.h"

#include <algorithm>

#include "id3/id3v2_header.h"
#include "streams/byte_reader.h"

namespace quendra {
namespace {

std::optional<ChunkDialect> DialectOf(TSourceFileType container) {
  if (container == sftWAVE) return ChunkDialect::RIFF;
  if (container == sftRF64) return ChunkDialect::RF64;
  if (container == sftAIFF) return ChunkDialect::AIFF;
  if (container == sftDFF) return ChunkDialect::DSDIFF;
  return std::nullopt;
}

bool Validate(TStream& stream, TSourceFileType container) {
  if (container == sftWAVE) return ValidateRIFFChunks(stream);
  if (container == sftRF64) return ValidateRF64Chunks(stream);
  if (container == sftDSF) return ValidateDSFHeader(stream);
  return container != sftDFF || ValidateDFFHeader(stream);
}

Splice PlanLeadingTag(TStream& stream, Bytes tag) {
  const int64_t oldSize = ReadID3v2TagExtent(stream, 0);
  // The size is wrong, so there is no telling where the audio starts.
  if (oldSize > stream.Size()) throw ID3v2Refusal(ID3v2Result::Corrupt);
  // An MP4 file finds its audio by offsets from its first byte.
  if (oldSize == 0 && stream.Matches(4, "ftyp")) throw ID3v2Refusal(ID3v2Result::WrongContainer);
  Splice splice;
  if (std::ssize(tag) != oldSize) splice.AlwaysCopy();
  splice.Replace(0, oldSize, std::move(tag));
  return splice;
}

ID3v2Result Add(SaveTarget& target, ChunkDialect dialect, Bytes tag) {
  return ID3v2ResultOf(kID3v2SaveCodes,
                       [&] { target.Apply(ChunkForm(target.Source(), dialect).AddTag(std::move(tag))); });
}

ID3v2Result Resize(SaveTarget& target, ChunkDialect dialect, Bytes tag) {
  return ID3v2ResultOf(kID3v2SaveCodes,
                       [&] { target.Apply(ChunkForm(target.Source(), dialect).ReplaceTag(std::move(tag))); });
}

}  // namespace

TSourceFileType DetectID3v2Container(TStream& stream) {
  // A header cut short matches no container.
  ZeroFilledHeaderReader<16> in(stream, 0);
  const FourCC id = in.ID();
  if (id == "RIFF") return sftWAVE;
  if (id == "RF64") return sftRF64;
  if (id == "FORM") return sftAIFF;
  if (id == "DSD ") return sftDSF;
  in.Skip(8);  // Size.
  return id == "FRM8" && in.ID() == "DSD " ? sftDFF : sftUnknown;
}

bool ValidateDFFHeader(TStream& stream) {
  const Chunk form = ReadChunk(stream, ChunkDialect::DSDIFF, 0);
  return form.id == "FRM8" && stream.Holds(form.body, form.size);
}

std::optional<uint32_t> ID3v2TagSpace::PaddingFor(int64_t newSize, uint32_t largestPadding, int64_t oldPadding) const {
  const int64_t largest = largestPadding;
  const int64_t spare = size - newSize;
  if (isCut || spare < 0) return std::nullopt;
  if (spare > largest && (spare - oldPadding > largest || spare > 2 * largest)) return std::nullopt;
  return spare;
}

std::optional<ID3v2TagSpace> LocateID3v2Tag(TStream& stream, TSourceFileType container) {
  ID3v2TagSpace space;
  if (const auto dialect = DialectOf(container)) {
    const ChunkForm form(stream, *dialect);
    if (const auto chunk = form.FindTag())
      space = {chunk->body, form.TagSize(*chunk), form.BodyEnd(*chunk), form.IsCut(*chunk)};
  } else if (container == sftDSF) {
    const int64_t pointer = ReadDSFMetadataPointer(stream);
    space = {pointer, std::min(GetDSFID3v2TagSize(stream), stream.Size() - pointer), stream.Size()};
  } else {
    space = {0, ReadID3v2TagExtent(stream, 0), stream.Size()};
  }
  return space.size > 0 ? std::optional(space) : std::nullopt;
}

Splice PlanID3v2Save(TStream& stream, TSourceFileType container, Bytes tag) {
  if (!Validate(stream, container)) throw ID3v2Refusal(ID3v2Result::Corrupt);
  if (const auto dialect = DialectOf(container)) {
    const ChunkForm form(stream, *dialect);
    return form.FindTag() ? form.ReplaceTag(std::move(tag)) : form.AddTag(std::move(tag));
  }
  return container == sftDSF ? PlanDSFTag(stream, std::move(tag)) : PlanLeadingTag(stream, std::move(tag));
}

Splice PlanID3v2Removal(TStream& stream, TSourceFileType container) {
  if (DetectID3v2Container(stream) != container) throw ID3v2Refusal(ID3v2Result::WrongContainer);
  if (const auto dialect = DialectOf(container)) return ChunkForm(stream, *dialect).RemoveTag();
  if (!LocateID3v2Tag(stream, container)) throw ID3v2Refusal(ID3v2Result::NoTag);
  return container == sftDSF ? PlanDSFTag(stream, {}) : PlanLeadingTag(stream, {});
}

ID3v2Result AddWAVID3Chunk(SaveTarget& target, Bytes tag) { return Add(target, ChunkDialect::RIFF, std::move(tag)); }
ID3v2Result AddRF64ID3Chunk(SaveTarget& target, Bytes tag) { return Add(target, ChunkDialect::RF64, std::move(tag)); }
ID3v2Result AddAIFFID3Chunk(SaveTarget& target, Bytes tag) { return Add(target, ChunkDialect::AIFF, std::move(tag)); }

ID3v2Result ResizeWAVID3Chunk(SaveTarget& target, Bytes tag) {
  return Resize(target, ChunkDialect::RIFF, std::move(tag));
}

ID3v2Result ResizeRF64ID3Chunk(SaveTarget& target, Bytes tag) {
  return Resize(target, ChunkDialect::RF64, std::move(tag));
}

ID3v2Result ResizeAIFFID3Chunk(SaveTarget& target, Bytes tag) {
  return Resize(target, ChunkDialect::AIFF, std::move(tag));
}

}  // namespace quendra
