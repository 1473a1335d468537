/*
 * Tells a file's container by its first bytes, finds the ID3v2 tag in it, and turns a new tag or a
 * removal into a Splice, the change that a save target applies. ID3v2Location finds the tag in its
 * constructor and keeps a reference to the stream, which must outlive it. Forms of chunks go
 * through ChunkForm, DSF files through the metadata pointer, and other files carry the tag at
 * offset 0. The plans refuse by throwing ID3v2Refusal, while the functions that add or resize a
 * chunk return an ID3v2Result.
 */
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

// An old size of 0 makes this an insertion at the front, and an empty `tag` makes it a removal.
Splice PlanLeadingTag(TStream& stream, Bytes tag) {
  const int64_t oldSize = ReadID3v2TagExtent(stream, 0);
  // The size is wrong, so there is no telling where the audio starts.
  if (oldSize > stream.Size()) throw ID3v2Refusal(ID3v2Result::Corrupt);
  // An MP4 file finds its audio by offsets from its first byte.
  if (oldSize == 0 && stream.Matches(4, "ftyp")) throw ID3v2Refusal(ID3v2Result::WrongContainer);
  Splice splice;
  // A tag of the old size leaves the audio where it is; any other size moves it. The comparison
  // has to come before the tag is moved from.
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
  // A header cut short matches no container. A form of another type is the file's container all the same, which a
  // tag in front of it would hide.
  const FourCC id = ZeroFilledHeaderReader<4>(stream, 0).ID();
  if (id == "RIFF") return sftWAVE;
  if (id == "RF64") return sftRF64;
  if (id == "FORM") return sftAIFF;
  if (id == "DSD ") return sftDSF;
  return PeekFormDialect(stream) == ChunkDialect::DSDIFF ? sftDFF : sftUnknown;
}

bool ValidateDFFHeader(TStream& stream) { return ChunkForm(stream, ChunkDialect::DSDIFF).IsValid(); }

std::optional<uint32_t> ID3v2TagSpace::PaddingFor(int64_t newSize, uint32_t largestPadding, int64_t oldPadding) const {
  const int64_t largest = largestPadding;
  const int64_t spare = size - newSize;
  if (isCut || spare < 0) return std::nullopt;
  // Spare minus old padding is how much the content shrank. With a largest padding of 1000, a
  // spare of 1500 is kept if 800 of it was padding before (shrunk by 700), but not if none was
  // (shrunk by 1500). A spare of 2100 is refused in either case.
  if (spare > largest && (spare - oldPadding > largest || spare > 2 * largest)) return std::nullopt;
  return spare;
}

ID3v2Location::ID3v2Location(TStream& stream, TSourceFileType container, const ChunkNote& note)
    : stream_(stream), container_(container) {
  ID3v2TagSpace space;
  if (const auto dialect = DialectOf(container)) {
    const ChunkForm& form = form_.emplace(stream, *dialect, note);
    if (const auto chunk = form.FindTag())
      space = {chunk->body, form.TagSize(*chunk), form.BodyEnd(*chunk), form.IsCut(*chunk)};
  } else if (container == sftDSF) {
    const int64_t pointer = ReadDSFMetadataPointer(stream);
    space = {pointer, std::min(GetDSFID3v2TagSize(stream), stream.Size() - pointer), stream.Size()};
  } else {
    // This may be larger than the stream, up to kUnknownID3v2Extent; PlanLeadingTag refuses such a
    // tag.
    space = {0, ReadID3v2TagExtent(stream, 0), stream.Size()};
  }
  // A size of 0 leaves no space, and so does the negative one that a DSF pointer past the stream's
  // end gives.
  if (space.size > 0) space_ = space;
}

Splice ID3v2Location::PlanSave(Bytes tag) const {
  if (form_) {
    if (!form_->IsValid()) throw ID3v2Refusal(ID3v2Result::Corrupt);
    // Asks the form and not `space_`: a tag chunk of size 0 has no space, yet must be replaced and
    // not joined by a second one.
    return form_->FindTag() ? form_->ReplaceTag(std::move(tag)) : form_->AddTag(std::move(tag));
  }
  if (container_ != sftDSF) return PlanLeadingTag(stream_, std::move(tag));
  if (!ValidateDSFHeader(stream_)) throw ID3v2Refusal(ID3v2Result::Corrupt);
  return PlanDSFTag(stream_, std::move(tag));
}

Splice ID3v2Location::PlanRemoval() const {
  // The stream is detected again, so a container that does not match it is refused. A leading tag
  // has to be asked for as sftUnknown, as detection never gives sftMPEG.
  if (DetectID3v2Container(stream_) != container_) throw ID3v2Refusal(ID3v2Result::WrongContainer);
  if (form_) return form_->RemoveTag();
  if (!space_) throw ID3v2Refusal(ID3v2Result::NoTag);
  return container_ == sftDSF ? PlanDSFTag(stream_, {}) : PlanLeadingTag(stream_, {});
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
