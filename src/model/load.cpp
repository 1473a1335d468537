// Loading a handle from a file, a stream or memory, and the merge by priority.
#include <algorithm>
#include <system_error>

#include "model/detection.h"
#include "model/tags.h"
#include "streams/buffered_stream.h"
#include "streams/file_stream.h"
#include "streams/tag_markers.h"
#include "wma/asf_header.h"

namespace quendra {
namespace {

// A codec that raises has found nothing more, and the others still get their turn.
template <class Load>
void TryCodec(Load load) {
  try {
    load();
  } catch (const std::exception&) {
    return;
  }
}

// Whether the file is held by somebody who writes it, whose half-written tag we must not take for the file's.
bool IsHeldByWriter(const std::system_error& error) { return error.code() == std::errc::device_or_resource_busy; }

template <class Reader, class... Sizes>
void LoadStreamHeader(std::optional<Reader>& reader, TStream& stream, Sizes... tagSizes) {
  stream.SetPosition(0);
  reader.emplace().LoadFromStream(stream, tagSizes...);
  if (!reader->Valid()) reader.reset();
}

}  // namespace

Result TTags::LoadFromFile(std::u16string_view fileName) {
  // The name may be a view of FileName.
  std::u16string name(fileName);
  Clear();
  std::optional<TFileStream> file;
  bool heldByWriter = false;
  try {
    file.emplace(name, FileMode::Read);
  } catch (const std::system_error& error) {
    if (!FileExists(name)) return Result::CannotOpen;
    heldByWriter = IsHeldByWriter(error);
  }

  ID3v2Tag.ParseAudioAttributes = ParseAudioAttributes;
  ID3v2Tag.ParseCoverArts = ParseCoverArts;
  MP4Tag.ParseCoverArts = ParseCoverArts;
  const bool opened = file.has_value();
  bool tryWMA = false;
  if (file) {
    // Most codecs turn a file down by its first bytes, which one read serves to all of them.
    TBufferedStream stream(*file);
    LoadCodecs(stream, false, SameText(FileExtension(name), u".WV"), SameText(FileExtension(name), u".MPC"));
    NoteFileNameInCodecs(name);
    TryCodec([&] { tryWMA = !ID3v2Tag.Loaded && IsAsf(stream); });
    if (tryWMA)
      LoadCodec(ttWMA, [&] {
        tryWMA = !WMATag.LoadFromOpenFile(name, stream);
        return 0;
      });
  }
  for (const TTagType format : kFormats) NoteLoadSource(format, {.fileName = name});
  if (!file || file->ReadFailed()) NoteReadFailure();
  // The WMA editor of Windows opens the file itself.
  file.reset();
  if (tryWMA) LoadCodecFromFile(ttWMA, name);
  FileName = std::move(name);
  MergeLoadedFormats();
  if (!opened) return heldByWriter ? Result::NoExclusiveAccess : Result::CannotOpen;
  return LoadOutcome();
}

Result TTags::LoadFromStream(TStream& stream, bool buffered) {
  Clear();
  if (stream.Size() == 0) return Result::CannotOpen;
  LoadCodecs(stream, buffered, true, true);
  for (const TTagType format : kFormats) NoteLoadSource(format, {.stream = true});
  MergeLoadedFormats();
  return LoadOutcome();
}

Result TTags::LoadFromMemory(const void* address, int64_t size) {
  if (address == nullptr || size <= 0) return Result::NoInput;
  TReadMemoryStream stream(ByteView(static_cast<const uint8_t*>(address), size));
  return LoadFromStream(stream, true);
}

void TTags::LoadCodecs(TStream& stream, bool buffered, bool tryWavPack, bool tryMusepack) {
  // Other audio is full of bytes that pass for an MPEG frame header, whose attributes would hide the real ones.
  const int32_t searchLength = ID3v2Tag.MPEGSearchLength;
  TryCodec([&] { ID3v2Tag.MPEGSearchLength = HasContainerSignature(stream) ? 0 : searchLength; });
  for (const TTagType format : kFormats) LoadCodecFromStream(format, stream, buffered);
  ID3v2Tag.MPEGSearchLength = searchLength;

  if (tryWavPack && ParseWavPackAudioAttributes)
    LoadStreamHeader(SourceAudioAttributes.WAVPackAttributes, stream, APEv2Tag.Size);
  // The oldest Musepack headers have no signature, and "OggS" or "FORM" passes for one.
  if (tryMusepack && ParseMusePackAudioAttributes &&
      DetectAudioFormatFromStream(stream) == TAudioFileFormat::Musepack) {
    const uint32_t trailingTags = APEv2Tag.Size + (ID3v1Tag.Loaded ? uint32_t{kID3v1Size} : 0);
    LoadStreamHeader(SourceAudioAttributes.MusePackAttributes, stream, ID3v2Tag.Size, trailingTags);
  }
}

// As the codecs' own file loads would have.
void TTags::NoteFileNameInCodecs(std::u16string_view fileName) {
  if (APEv2Tag.Loaded) APEv2Tag.FileName = fileName;
  if (ID3v1Tag.Loaded) ID3v1Tag.SourceFileName = fileName;
  ID3v2Tag.SourceFileName = fileName;
  if (OggVorbisAndOpusTag.Loaded) OggVorbisAndOpusTag.FileName = fileName;
  if (WAVTag.Loaded) WAVTag.FileName = fileName;
}

void TTags::NoteLoadSource(TTagType format, LoadSource source) { loadSources_[format - ttAPEv2] = std::move(source); }

// Whatever the codecs found, the file holds more, and saving back would replace tags that nobody has seen. The failed
// read also explains what a codec took for damage.
void TTags::NoteReadFailure() {
  for (const TTagType format : kFormats) {
    LoadReport& report = ReportOf(format);
    if (report.Why() == LoadStop::OutOfMemory) continue;
    report.Reset();
    report.Stop(LoadStop::ReadFailed);
  }
}

// The input was there, but what the codecs found is not all that it holds.
Result TTags::LoadOutcome() const {
  const auto stopped = [this](LoadStop why) {
    return std::ranges::any_of(kFormats, [&](TTagType format) { return ReportOf(format).Why() == why; });
  };
  if (stopped(LoadStop::OutOfMemory)) return Result::Unexpected;
  return stopped(LoadStop::ReadFailed) ? Result::ReadFailed : Result::Ok;
}

void TTags::MergeLoadedFormats() {
  Loaded = std::ranges::any_of(kFormats, [this](TTagType format) { return IsLoaded(format); });
  try {
    LoadTags();
  } catch (const std::bad_alloc&) {
    // What the list holds is part of the merge only, and would replace what every format holds.
    for (const TTagType format : kFormats) ReportOf(format).Stop(LoadStop::OutOfMemory);
  }
}

void TTags::LoadTags() {
  std::for_each(TagLoadPriority.rbegin(), TagLoadPriority.rend(), [this](TTagType format) {
    if (IsLoaded(format)) MergeFormat(format);
  });
  NoteMergedCoverArts();
}

}  // namespace quendra
