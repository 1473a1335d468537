/*
 * Removes tags through the codecs' own functions, in their file or stream variant as the
 * destination demands. A named type goes straight to its codec. With ttAutomatic the content is
 * probed first, and the formats found are removed inside a single ChangeAtOnce call. WMA stays
 * outside that probe: it is removed only from files, and in automatic mode only after the other
 * removals have succeeded.
 */
#include "model/removal.h"

#include <algorithm>
#include <vector>

#include "id3/id3v2_removal.h"
#include "model/detection.h"
#include "model/tags.h"
#include "streams/buffered_stream.h"
#include "streams/file_stream.h"
#include "streams/tag_markers.h"
#include "wma/asf_header.h"

namespace quendra {
namespace {

// Saves a newly made TWMATag over the file, with nothing loaded into it beforehand.
WMAResult RemoveWMATagFromFile(std::u16string_view fileName) { return TWMATag().SaveToFile(fileName); }

Result Remove(const Destination& destination, TTagType format) {
  // Takes both variants of a codec's function and passes the same options to whichever runs.
  const auto run = [&](auto fromFile, auto fromStream, auto... options) {
    // The probe or an earlier removal may have left the stream anywhere.
    if (destination.stream != nullptr) destination.stream->SetPosition(0);
    const auto code = destination.stream != nullptr ? fromStream(*destination.stream, options...)
                                                    : fromFile(destination.fileName, options...);
    return TranslateResult(format, static_cast<int32_t>(code));
  };
  // No padding is left behind.
  // clang-format off
  switch (format) {
    case ttAPEv2: return run(RemoveAPEv2FromFile, RemoveAPEv2FromStream);
    case ttFlac: return run(RemoveFlacTagFromFile, RemoveFlacTagFromStream, 0);
    case ttID3v1: return run(RemoveID3v1TagFromFile, RemoveID3v1TagFromStream);
    case ttID3v2: return run(RemoveID3v2TagFromFile, RemoveID3v2TagFromStream);
    case ttMP4: return run(RemoveMP4TagFromFile, RemoveMP4TagFromStream, false, 0);
    case ttOpusVorbis: return run(RemoveOpusTagFromFile, RemoveOpusTagFromStream, 0);
    case ttWAV: return run(RemoveWAVTagFromFile, RemoveWAVTagFromStream);
    // Leaves the switch for the code below it, as WMA has no stream variant to give to run.
    case ttWMA: break;
    default: return Result::Unexpected;
  }
  // clang-format on
  if (destination.stream != nullptr) return Result::WrongFormat;
  return TranslateResult(ttWMA, static_cast<int32_t>(RemoveWMATagFromFile(destination.fileName)));
}

// Several codecs have one code for "not mine" and for a real failure, so this is found out beforehand.
bool Holds(TStream& stream, TAudioFileFormat container, TTagType format) {
  using enum TAudioFileFormat;
  // All probes share one stream, and the one before has moved it.
  stream.SetPosition(0);
  // clang-format off
  switch (format) {
    // Any answer but NoTag counts as held, so a damaged tag is up for removal too.
    case ttAPEv2: return TAPEv2Tag().LoadFromStream(stream) != APEv2Result::NoTag;
    case ttFlac: return (container == Flac || container == OggFlac) &&
                        TFlacTag().LoadFromStream(stream, false) != FlacResult::NoTag;
    case ttID3v1: return HasID3v1Tag(stream);
    case ttID3v2: return TID3v2Tag().LoadFromStream(stream, false) != ID3v2Result::NoTag;
    case ttMP4: return container == MP4;
    case ttOpusVorbis: return container == Opus || container == Vorbis || container == Theora;
    // "WAVE" stands 8 bytes into the RIFF header, which itself may follow an ID3v2 tag: behind a
    // tag of 1000 bytes it is looked for at 1008.
    case ttWAV: return (container == WAVE || container == RF64) &&
                       stream.Matches(GetLeadingID3v2Size(stream) + 8, "WAVE");
    // Includes ttWMA, which is why RemoveTagFromFile asks IsWMAFile separately.
    default: return false;
  }
  // clang-format on
}

// The container is detected once for all candidates, and the result keeps their order, which is
// then the order of removal.
std::vector<TTagType> FormatsHeld(TStream& source, std::span<const TTagType> candidates) {
  TBufferedStream stream(source);
  const TAudioFileFormat container = DetectAudioFormatFromStream(stream);
  std::vector<TTagType> held;
  std::ranges::copy_if(candidates, std::back_inserter(held),
                       [&](TTagType format) { return Holds(stream, container, format); });
  return held;
}

// The name must suggest WMA and nothing else, and the content must be ASF. A file that cannot be
// opened is judged by its name alone.
bool IsWMAFile(std::u16string_view fileName) {
  if (TagTypesForExtension(fileName) != std::vector{ttWMA}) return false;
  auto file = OpenForReading(fileName);
  return !file || IsAsf(*file);
}

}  // namespace

Result RemoveTagsThatAreThere(const Destination& destination, std::span<const TTagType> formats) {
  if (formats.empty()) return Result::Ok;
  std::vector<TTagType> held;
  if (destination.stream != nullptr) {
    held = FormatsHeld(*destination.stream, formats);
  } else if (auto file = OpenForReading(destination.fileName)) {
    // The handle lives only as long as this if statement, so it is closed before ChangeAtOnce is
    // called.
    held = FormatsHeld(*file, formats);
  } else {
    return Result::CannotOpen;
  }
  return ChangeAtOnce(destination, held, [&](const Destination& from) {
    // Works on `from`, which ChangeAtOnce supplies, and not on `destination`.
    for (const TTagType format : held)
      if (const Result result = Remove(from, format); result != Result::Ok) return result;
    return Result::Ok;
  });
}

Result RemoveTagFromFile(std::u16string_view fileName, TTagType type) {
  if (!FileExists(fileName)) return Result::NoInput;
  if (type != ttAutomatic) return WithOpenFailure(Remove({fileName}, type), fileName);
  const Result result = RemoveTagsThatAreThere({fileName}, kFormats);
  // A failure among the other formats is returned as it is, and WMA is then left alone.
  return WithOpenFailure(result == Result::Ok && IsWMAFile(fileName) ? Remove({fileName}, ttWMA) : result, fileName);
}

Result RemoveTagFromStream(TStream& stream, TTagType type) {
  if (stream.Size() == 0) return Result::NoInput;
  const Destination destination{.stream = &stream};
  const Result result = type == ttAutomatic ? RemoveTagsThatAreThere(destination, kFormats) : Remove(destination, type);
  // The caller gets the stream back at its start, whether the removal succeeded or returned a
  // failure.
  stream.SetPosition(0);
  return result;
}

}  // namespace quendra
