// Loading a handle from a file, a stream or memory, and the merge by priority.
#include <algorithm>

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
  auto file = OpenForReading(name);
  if (!file && !FileExists(name)) return Result::CannotOpen;

  ID3v2Tag.ParseAudioAttributes = ParseAudioAttributes;
  ID3v2Tag.ParseCoverArts = ParseCoverArts;
  MP4Tag.ParseCoverArts = ParseCoverArts;
  bool tryWMA = false;
  if (file) {
    // Most codecs turn a file down by its first bytes, which one read serves to all of them.
    TBufferedStream stream(*file);
    LoadCodecs(stream, false, SameText(FileExtension(name), u".WV"), SameText(FileExtension(name), u".MPC"));
    NoteFileNameInCodecs(name);
    TryCodec([&] { tryWMA = !ID3v2Tag.Loaded && IsAsf(stream); });
    if (tryWMA) TryCodec([&] { tryWMA = !WMATag.LoadFromOpenFile(name, stream); });
  }
  for (const TTagType format : kFormats) NoteLoadSource(format, {.fileName = name});
  if (!file || file->ReadFailed()) NoteReadFailure(name);
  // The WMA editor of Windows opens the file itself.
  file.reset();
  if (tryWMA) TryCodec([&] { WMATag.LoadFromFile(name); });
  FileName = std::move(name);
  MergeLoadedFormats();
  return Result::Ok;
}

Result TTags::LoadFromStream(TStream& stream, bool buffered) {
  Clear();
  if (stream.Size() == 0) return Result::CannotOpen;
  LoadCodecs(stream, buffered, true, true);
  for (const TTagType format : kFormats) NoteLoadSource(format, {.stream = true});
  MergeLoadedFormats();
  return Result::Ok;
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
  for (const TTagType format : kFormats) TryCodec([&] { LoadCodecFromStream(format, stream, buffered); });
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

// Whatever the codecs found, the file holds more, and saving back would replace tags that nobody has seen.
void TTags::NoteReadFailure(std::u16string_view fileName) {
  for (const TTagType format : kFormats) {
    NoteLoadSource(format, {.fileName = std::u16string(fileName)});
    ReportOf(format).Stop(LoadStop::ReadFailed);
  }
}

void TTags::MergeLoadedFormats() {
  Loaded = std::ranges::any_of(kFormats, [this](TTagType format) { return IsLoaded(format); });
  LoadTags();
}

void TTags::LoadTags() {
  std::for_each(TagLoadPriority.rbegin(), TagLoadPriority.rend(), [this](TTagType format) {
    if (IsLoaded(format)) LoadFormatTags(format);
  });
}

}  // namespace quendra
