// Saving a handle: which formats a destination gets, and what counts as success.
#include <algorithm>
#include <vector>

#include "model/detection.h"
#include "model/removal.h"
#include "model/tags.h"
#include "streams/buffered_stream.h"
#include "streams/file_stream.h"
#include "wma/asf_header.h"

namespace quendra {
namespace {

using Formats = std::vector<TTagType>;

Formats FormatsForContainer(TAudioFileFormat container) {
  using enum TAudioFileFormat;
  // clang-format off
  switch (container) {
    case MonkeysAudio: case OptimFROG: case Musepack: case WavPack: return {ttAPEv2};
    case Flac: case OggFlac: return {ttFlac};
    case MPEG: case AIFF: case AIFC: case DSDIFF: case DSF: return {ttID3v2};
    case WAVE: case RF64: return {ttID3v2, ttWAV};
    case MP4: return {ttMP4};
    case Opus: case Vorbis: case Theora: return {ttOpusVorbis};
    case Unknown: break;
  }
  // clang-format on
  return {};
}

// Empty when the content does not tell.
Formats FormatsForContent(std::u16string_view fileName) {
  auto file = OpenForReading(fileName);
  if (!file) return {};
  TBufferedStream stream(*file);
  // Whatever an ASF file is called, any other tag would damage it or go unseen.
  return IsAsf(stream) ? Formats{ttWMA} : FormatsForContainer(DetectContainerToSave(stream));
}

// These tags live inside the audio's container, which a missing file does not have. The codecs of the others create
// a file that holds the tag alone.
bool NeedsAudio(TTagType format) {
  return format == ttFlac || format == ttMP4 || format == ttOpusVorbis || format == ttWAV || format == ttWMA;
}

bool IsNothingToWrite(Result result) { return result == Result::NoFrames || result == Result::FramesEmpty; }

// Ends at the first failure. A format with nothing to write is one only when no other has anything either.
Result SaveEach(TTags& tags, const Formats& formats, const Destination& destination) {
  Result result = Result::Unexpected;
  Formats emptied;
  for (const TTagType format : formats) {
    const Result saved = tags.SaveFormatTag(format, destination);
    if (saved != Result::Ok && !IsNothingToWrite(saved)) return saved;
    if (saved != Result::Ok && tags.IsLoaded(format)) emptied.push_back(format);
    if (result != Result::Ok) result = saved;
  }
  // Left in place, their old tags would bring back what the caller has deleted.
  if (result == Result::Ok) return RemoveTagsThatAreThere(destination, emptied);
  return result;
}

bool LacksAudio(const Formats& formats, const Destination& destination) {
  return destination.stream == nullptr && std::ranges::any_of(formats, NeedsAudio) && !FileExists(destination.fileName);
}

Result SaveFormats(TTags& tags, const Formats& formats, const Destination& destination) {
  if (LacksAudio(formats, destination)) return Result::CannotOpen;
  // Refused before any format has written.
  for (const TTagType format : formats)
    if (const Result refusal = tags.RefusalToSave(format, destination); refusal != Result::Ok) return refusal;
  return ChangeAtOnce(destination, formats, [&](const Destination& to) { return SaveEach(tags, formats, to); });
}

Formats LoadedFormats(const TTags& tags) {
  Formats formats;
  for (const TTagType format : kFormats)
    if (tags.WasLoaded(format)) formats.push_back(format);
  return formats;
}

Result SaveAutomatically(TTags& tags, std::u16string_view fileName, bool isLoadedFile) {
  Formats formats = isLoadedFile ? LoadedFormats(tags) : Formats();
  // ID3v1 alone holds too little to stand for the whole tag.
  if (formats.empty() || formats == Formats{ttID3v1}) {
    Formats wanted = FormatsForContent(fileName);
    // These frames describe the audio that was loaded, which need not be the destination's.
    if (std::ranges::count(wanted, ttID3v2) > 0)
      tags.ID3v2Tag.Frames.DeleteIf(
          [](const TID3v2Frame& frame) { return frame.ID == "SEFC" || frame.ID == "SESC" || frame.ID == "TLEN"; });
    if (wanted.empty()) wanted = TagTypesForExtension(fileName);
    formats.insert(formats.end(), wanted.begin(), wanted.end());
  }
  return SaveFormats(tags, formats, {fileName});
}

}  // namespace

Result TTags::SaveToFile(std::u16string_view fileName, TTagType type) {
  if (type != ttAutomatic && !IsFormat(type)) return Result::Unexpected;
  // Such a name would stand for another file.
  if (!IsNativeName(fileName)) return Result::CannotOpen;
  const bool isLoadedFile = IsSameFileName(fileName, FileName);

  const std::optional<FileDate> date = PreserveFileDate ? GetFileDate(fileName) : std::nullopt;
  const Result result = type == ttAutomatic              ? SaveAutomatically(*this, fileName, isLoadedFile)
                        : LacksAudio({type}, {fileName}) ? Result::CannotOpen
                                                         : SaveFormatTag(type, {fileName});
  if (date) SetFileDate(fileName, *date);
  return WithOpenFailure(result, fileName);
}

Result TTags::SaveToStream(TStream& stream, bool buffered, TTagType type) {
  const Destination destination{.stream = &stream, .buffered = buffered};
  if (type == ttWMA) return Result::WrongFormat;
  if (type != ttAutomatic) return SaveFormatTag(type, destination);
  const TAudioFileFormat container = DetectContainerToSave(stream);
  if (container == TAudioFileFormat::Theora) return Result::Unexpected;
  return SaveFormats(*this, FormatsForContainer(container), destination);
}

}  // namespace quendra
