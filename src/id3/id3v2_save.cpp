// Sizing and writing a tag.
#include <algorithm>
#include <array>

#include "id3/frame_transforms.h"
#include "id3/id3v2_tag.h"
#include "id3/outgoing_frames.h"
#include "streams/buffered_stream.h"
#include "streams/byte_reader.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

// Takes the whole tag size and codes it without the header, seven bits to a byte. A tag of 610
// bytes with its ten-byte header codes 600, which is 4 * 128 + 88, so the result is 0x00000458.
// Reading the bytes back as one big-endian number lets BuildHeader write it with a plain U32BE.
uint32_t CodeSize(int64_t tagSize) {
  if (tagSize - kID3v2HeaderSize > kMaxSyncSafe) throw ID3v2Refusal(ID3v2Result::WriteFailed);
  const Bytes field = ByteWriter().SyncSafe(tagSize - kID3v2HeaderSize).Finish();
  return ByteReader(field).U32BE();
}

// Writes Flags and CodedSize as they stand, so both must be encoded beforehand.
Bytes BuildHeader(const TID3v2Tag& tag) {
  ByteWriter out;
  out.Put("ID3").U8(tag.MajorVersion).U8(tag.MinorVersion);
  if (tag.MajorVersion == 3 || tag.MajorVersion == 4) out.U8(tag.Flags).U32BE(tag.CodedSize);
  return out.Finish();
}

// Updates CodedSize, PaddingSize and Flags in the tag itself, before BuildHeader reads them. They
// stay changed even if the later write fails.
Bytes BuildTag(TID3v2Tag& tag, const ID3v2OutgoingFrames& frames, uint32_t padding) {
  const int64_t size = kID3v2HeaderSize + frames.Size() + padding;
  tag.CodedSize = CodeSize(size);
  tag.PaddingSize = padding;
  tag.EncodeFlags();
  ByteWriter out;
  // The argument is evaluated before Write runs, which puts the header ahead of the frames.
  frames.Write(out.Reserve(size).Put(BuildHeader(tag)));
  return out.Zeros(padding).Finish();
}

// The zero bytes at the end of the space, as far as they matter for the fit: at most twice the largest padding.
int64_t OldPadding(TStream& stream, const ID3v2TagSpace& space, uint32_t largest) {
  // A tag that claims more than the stream holds is refused further on.
  if (!stream.Holds(space.offset, space.size)) return 0;
  // Widened before doubling, since twice a large uint32_t would wrap. With a space of 1000 and a
  // largest padding of 300, the last 600 bytes are read. If 250 zeros end them, the loops below
  // drop three blocks of 64 and then 58 single bytes, leaving 350 and returning 250.
  const int64_t count = std::min(space.size, 2 * int64_t{largest});
  const Bytes tail = stream.BytesAt(space.offset + space.size - count, count);
  // A block at a time first, since the padding is most of it.
  constexpr std::array<uint8_t, 64> kZeros{};
  ByteView rest = tail;
  while (rest.size() >= kZeros.size() && std::ranges::equal(rest.last(kZeros.size()), kZeros))
    rest = rest.first(rest.size() - kZeros.size());
  while (!rest.empty() && rest.back() == 0) rest = rest.first(rest.size() - 1);
  return count - std::ssize(rest);
}

std::optional<uint32_t> PaddingInPlace(TStream& stream, const ID3v2Location& location, int64_t size, uint32_t largest) {
  const auto& space = location.Space();
  // The size passed in covers header and frames but no padding. Without an old tag there is no
  // space to reuse, hence nullopt.
  return space ? space->PaddingFor(size, largest, OldPadding(stream, *space, largest)) : std::nullopt;
}

template <class Build>
ID3v2Result WriteBuilt(TStream& stream, Build build) {
  // The bytes are complete before WriteBuffer is called, so a failed build writes nothing. An
  // ID3v2Refusal from the build keeps its own code; other failures take WriteFailed.
  return ID3v2ResultOf({.other = ID3v2Result::WriteFailed}, [&] { stream.WriteBuffer(build()); });
}

}  // namespace

// Adds up frame content alone, without frame headers, and skips frames with an invalid ID.
// RequireContent uses it to test for emptiness; CalculateTagSize gives the size on disk.
int64_t TID3v2Tag::CalculateTotalFramesSize() const {
  int64_t size = 0;
  for (const TID3v2Frame& frame : Frames)
    if (IsValidFrameID(frame.ID)) size += std::ssize(frame.Stream);
  return size;
}

int64_t TID3v2Tag::CalculateTagSize(uint32_t padding) const {
  const ID3v2FrameWriter writer(MajorVersion, Unsynchronised);
  int64_t size = kID3v2HeaderSize + padding;
  for (const TID3v2Frame& frame : Frames) size += writer.WrittenSize(frame);
  return size;
}

int64_t TID3v2Tag::FullFrameSize(int index) const {
  return Frames.HasIndex(index) ? ID3v2FrameWriter(MajorVersion, Unsynchronised).ContentSize(Frames[index]) : 0;
}

uint32_t TID3v2Tag::CalculateTagCRC32() const {
  ByteWriter out;
  // Copies each frame on purpose: undoing the unsynchronisation must not alter the tag. The
  // checksum covers the written frames without header or padding.
  for (TID3v2Frame copy : Frames) {
    if (Unsynchronised && copy.Unsynchronised) copy.RemoveUnsynchronisation();
    ID3v2FrameWriter(MajorVersion, false).Write(copy, out);
  }
  return CalculateStreamCRC32(out.View());
}

std::optional<uint32_t> TID3v2Tag::CheckExistingTagSpace(TStream& stream) const {
  return PaddingInPlace(stream, ID3v2Location(stream, DetectID3v2Container(stream)), CalculateTagSize(0),
                        PaddingToWrite);
}

// Counts the current PaddingSize, and throws ID3v2Refusal when the size does not fit the field.
void TID3v2Tag::EncodeSize() { CodedSize = CodeSize(CalculateTagSize(PaddingSize)); }

void TID3v2Tag::EncodeFlags() {
  // Rebuilds the byte from these two settings, so any other bit set earlier is cleared.
  Flags = (Unsynchronised ? kID3v2UnsynchronisedFlag : 0) | (Experimental ? kID3v2ExperimentalFlag : 0);
}

ID3v2Result TID3v2Tag::WriteHeader(TStream& stream) const {
  return WriteBuilt(stream, [&] { return BuildHeader(*this); });
}

ID3v2Result TID3v2Tag::WriteFrames(TStream& stream) {
  return WriteBuilt(stream, [&] {
    ByteWriter out;
    ID3v2OutgoingFrames(*this).Write(out);
    return out.Finish();
  });
}

ID3v2Result TID3v2Tag::WritePadding(TStream& stream, uint32_t count) {
  return WriteBuilt(stream, [&] { return Bytes(count); });
}

ID3v2Result TID3v2Tag::SaveTagToStream(TStream& stream, uint32_t padding) {
  return WriteBuilt(stream, [&] {
    // Comes before the outgoing frames are built, as it may change the version they are built for.
    RequireWritableVersion();
    return BuildTag(*this, ID3v2OutgoingFrames(*this), padding);
  });
}

ID3v2Result TID3v2Tag::SaveToFile(Text fileName, bool buffered) {
  return ID3v2ResultOf(kID3v2SaveCodes, [&] {
    // Runs before the target exists, so a tag with nothing to save does not create a file.
    RequireContent();
    SaveTarget target(fileName, IfMissing::Create);
    Save(target, buffered);
  });
}

ID3v2Result TID3v2Tag::SaveToStream(TStream& stream, bool buffered) {
  return ID3v2ResultOf(kID3v2SaveCodes, [&] {
    RequireContent();
    SaveTarget target(stream);
    Save(target, buffered);
  });
}

ID3v2Result TID3v2Tag::WriteDSFTag(TStream& stream) {
  // Only guards the kind of container; SaveToStream detects it again and does the work.
  return IsDSFHeader(stream) ? SaveToStream(stream) : ID3v2Result::WrongContainer;
}

ID3v2Result TID3v2Tag::WriteDFFTag(TStream& stream) {
  return IsDFFHeader(stream) ? SaveToStream(stream) : ID3v2Result::WrongContainer;
}

void TID3v2Tag::RequireContent() const {
  if (Frames.IsEmpty()) throw ID3v2Refusal(ID3v2Result::EmptyTag);
  // A placeholder passes although it adds no bytes yet, because Save measures the frames again
  // after fetching skipped pictures.
  if (CalculateTotalFramesSize() == 0 && Frames.Find(&TID3v2Frame::IsPlaceholder) == nullptr)
    throw ID3v2Refusal(ID3v2Result::EmptyFrames);
}

void TID3v2Tag::RequireWritableVersion() {
  // The change stays in the tag: after a save, version 2 reads as 3.
  if (MajorVersion == 2) MajorVersion = 3;
  if (MajorVersion != 3 && MajorVersion != 4) throw ID3v2Refusal(ID3v2Result::UnsupportedVersion);
}

void TID3v2Tag::Save(SaveTarget& target, bool buffered) {
  RequireWritableVersion();
  MaybeBuffered source(target.Source(), buffered);
  ID3v2OutgoingFrames frames(*this);
  // Reads from the old content, so it must come before Apply replaces that content, and before the
  // size is taken.
  frames.FetchSkippedPictures(*source);
  const int64_t size = kID3v2HeaderSize + frames.Size();
  if (size == kID3v2HeaderSize) throw ID3v2Refusal(ID3v2Result::EmptyFrames);

  const TSourceFileType container = DetectID3v2Container(*source);
  RequireKnownTagEnd(*source, container);
  // DSF and DFF get no padding of their own. With a largest padding of 0, OldPadding also reads
  // nothing and returns 0.
  const uint32_t fullPadding = container == sftDSF || container == sftDFF ? 0 : PaddingToWrite;
  const ID3v2Location location(*source, container);
  // Falls back to the full padding when there is no old tag or the new one does not fit its space.
  const uint32_t padding = PaddingInPlace(*source, location, size, fullPadding).value_or(fullPadding);
  // The tag is built and the plan made before Apply starts, so a size refused by CodeSize leaves
  // the target unchanged.
  target.Apply(location.PlanSave(BuildTag(*this, frames, padding)));
}

}  // namespace quendra
