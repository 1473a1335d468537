/*
 * Takes an ID3v2 tag out of a file or stream, either wherever it is found or from one given kind
 * of container. The general entry points first detect the container and make sure a tag is there,
 * then join the path of the container-specific ones. On that path a SaveTarget is opened, the end
 * of the tag is checked, and a removal plan is applied. A SaveCodes table turns failures of the
 * change into results.
 */
#include "id3/id3v2_removal.h"

#include "id3/id3v2_containers.h"
#include "id3/id3v2_header.h"
#include "streams/buffered_stream.h"

namespace quendra {
namespace {

// Used whenever the container is known, and for every stream. Only the codes for open and
// createTemporary differ from the table below, which has them the other way round.
constexpr SaveCodes<ID3v2Result> kContainerCodes{.open = ID3v2Result::CannotOpen,
                                                 .notExclusive = ID3v2Result::WriteFailed,
                                                 .createTemporary = ID3v2Result::WriteFailed,
                                                 .replace = ID3v2Result::WriteFailed};
// The file has been read by then, so one that cannot be opened for writing is one that cannot be replaced.
constexpr SaveCodes<ID3v2Result> kLeadingTagCodes{.open = ID3v2Result::WriteFailed,
                                                  .notExclusive = ID3v2Result::WriteFailed,
                                                  .createTemporary = ID3v2Result::CannotOpen,
                                                  .replace = ID3v2Result::WriteFailed};

void Remove(SaveTarget& target, TSourceFileType container) {
  TBufferedStream source(target.Source());
  // Has to come before the plan: a refusal thrown here leaves Apply uncalled and the content as it
  // was.
  RequireKnownTagEnd(source, container);
  target.Apply(ID3v2Location(source, container).PlanRemoval());
}

ID3v2Result RemoveFromFile(std::u16string_view fileName, TSourceFileType container) {
  return ID3v2ResultOf(container == sftUnknown ? kLeadingTagCodes : kContainerCodes, [&] {
    // A removal must not create the file it was asked to change. Building the target inside the
    // lambda lets a failed open go through the code table.
    SaveTarget target(fileName, IfMissing::Fail);
    Remove(target, container);
  });
}

ID3v2Result RemoveFromStream(TStream& stream, TSourceFileType container) {
  if (stream.Size() == 0) return ID3v2Result::Unexpected;
  SaveTarget target(stream);
  return ID3v2ResultOf(kContainerCodes, [&] { Remove(target, container); });
}

// Nothing when the stream has no tag.
std::optional<TSourceFileType> ContainerOfTag(TStream& stream) {
  TBufferedStream source(stream);
  const TSourceFileType container = DetectID3v2Container(source);
  // A filled optional may still hold sftUnknown, a tag found outside the recognised containers.
  // The caller turns only an empty optional into EmptyTag.
  return LocateID3v2Tag(source, container) ? std::optional(container) : std::nullopt;
}

}  // namespace

void RequireKnownTagEnd(TStream& stream, TSourceFileType container) {
  if (container != sftUnknown && container != sftDSF) return;  // The chunk's own size bounds the tag.
  const auto space = LocateID3v2Tag(stream, container);
  // A stream without a tag passes, so callers need not look for one first.
  if (space && ReadID3v2TagExtent(stream, space->offset) == kUnknownID3v2Extent)
    throw ID3v2Refusal(ID3v2Result::Corrupt);
}

ID3v2Result RemoveID3v2TagFromFile(std::u16string_view fileName) try {
  // Reading comes first: a file without a tag need not be writable.
  auto file = OpenForReading(fileName);
  if (!file) return FileExists(fileName) ? ID3v2Result::CannotOpen : ID3v2Result::Unexpected;
  const auto container = ContainerOfTag(*file);
  // Lets go of the reading handle before RemoveFromFile opens the same path for the change.
  file.reset();
  return container ? RemoveFromFile(fileName, *container) : ID3v2Result::EmptyTag;
} catch (const std::exception&) {
  return ID3v2Result::Unexpected;
}

ID3v2Result RemoveID3v2TagFromStream(TStream& stream) try {
  // Checked before detection, so that an empty stream gives Unexpected and not EmptyTag.
  if (stream.Size() == 0) return ID3v2Result::Unexpected;
  const auto container = ContainerOfTag(stream);
  return container ? RemoveFromStream(stream, *container) : ID3v2Result::EmptyTag;
} catch (const std::exception&) {
  return ID3v2Result::Unexpected;
}

ID3v2Result RemoveWAVID3ChunkFromFile(std::u16string_view fileName) { return RemoveFromFile(fileName, sftWAVE); }
ID3v2Result RemoveRF64ID3ChunkFromFile(std::u16string_view fileName) { return RemoveFromFile(fileName, sftRF64); }
ID3v2Result RemoveAIFFID3ChunkFromFile(std::u16string_view fileName) { return RemoveFromFile(fileName, sftAIFF); }
ID3v2Result RemoveDSFID3v2TagFromFile(std::u16string_view fileName) { return RemoveFromFile(fileName, sftDSF); }
ID3v2Result RemoveDFFID3ChunkFromFile(std::u16string_view fileName) { return RemoveFromFile(fileName, sftDFF); }

ID3v2Result RemoveWAVID3ChunkFromStream(TStream& stream) { return RemoveFromStream(stream, sftWAVE); }
ID3v2Result RemoveRF64ID3ChunkFromStream(TStream& stream) { return RemoveFromStream(stream, sftRF64); }
ID3v2Result RemoveAIFFID3ChunkFromStream(TStream& stream) { return RemoveFromStream(stream, sftAIFF); }
ID3v2Result RemoveDSFID3v2TagFromStream(TStream& stream) { return RemoveFromStream(stream, sftDSF); }
ID3v2Result RemoveDFFID3ChunkFromStream(TStream& stream) { return RemoveFromStream(stream, sftDFF); }

}  // namespace quendra
