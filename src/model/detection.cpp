/*
 * Tells the container of a stream by its content, and the tag types of a file name by its
 * extension alone. Detection goes from firm signs to weak ones: the ASF header, fixed markers
 * behind a leading ID3v2 tag, the Ogg, WavPack and Musepack readers, and last a search for an MPEG
 * sync. Before a save, an MPEG answer needs more proof. The steps share the position of the
 * stream: the sync search leaves it at the frame, where DetectContainerToSave reads it.
 */
#include "model/detection.h"

#include <algorithm>

#include "ape/musepack_file.h"
#include "ape/wavpack_file.h"
#include "id3/mpeg_header.h"
#include "streams/buffered_stream.h"
#include "streams/byte_reader.h"
#include "streams/file_stream.h"
#include "streams/tag_markers.h"
#include "vorbis/opus_tag.h"
#include "wma/asf_header.h"

namespace quendra {
namespace {

using enum TAudioFileFormat;

// A marker at the start, and for some a second one further in.
constexpr struct {
  TAudioFileFormat container;
  std::string_view marker;
  // Counted from the start of the first marker, not from its end. An empty marker matches
  // anything, so the second one decides alone.
  size_t secondOffset = 0;
  std::string_view second = {};
} kSignatures[] = {
    {WAVE, "RIFF"},
    {RF64, "RF64"},
    {MonkeysAudio, "MAC"},
    {OptimFROG, "OFR "},
    {Musepack, "MP+"},
    {Musepack, "MPC"},
    {Flac, "fLaC"},
    {DSF, "DSD "},
    {DSDIFF, "FRM8", 12, "DSD "},
    {OggFlac, "OggS", 29, "FLAC"},
    {AIFF, "FORM", 8, "AIFF"},
    {AIFC, "FORM", 8, "AIFC"},
    {MP4, "", 4, "ftyp"},
    {MP4, {"\0\0\0\1", 4}, 12, "ftyp"},
};

// Reaches the end of the furthest marker, "FLAC" at 29 with 4 bytes. A row that reaches further
// needs a larger size, or it never matches.
constexpr size_t kSignaturesSize = 33;
// A step reads one byte, or two after 0xFF, so the search covers at most 2050 bytes.
constexpr int kMPEGSearchSteps = 1025;

// Containers that have no number here, whatever they carry: Matroska, CAF, and Ogg with another first stream.
constexpr std::string_view kForeignMarkers[] = {"\x1A\x45\xDF\xA3", "caff", "OggS"};

constexpr struct {
  TTagType format;
  // Each one ended by a blank.
  std::u16string_view extensions;
} kExtensions[] = {
    {ttFlac, u".FLAC .FLA .FLC .OGA "},
    {ttID3v2, u".WAV .WAVE .RF64 .BWF .MPG .MP1 .MP2 .MP3 .MPA .AIFF .AIF .AIFC .AFC .DSF .DFF "},
    {ttMP4, u".MP4 .M4A .M4B .ALAC "},
    {ttOpusVorbis, u".OGG .OPUS .OGV "},
    {ttWAV, u".WAV .WAVE .RF64 .BWF "},
    {ttWMA, u".WMA .WMV .ASF "},
};

TAudioFileFormat ContainerBySignature(TStream& stream, int64_t start) {
  const Bytes head = stream.BytesUpTo(start, kSignaturesSize);
  for (const auto& [container, marker, secondOffset, second] : kSignatures) {
    // substr throws for an offset behind the end; clamped, a short head leaves nothing, which
    // matches only an empty second marker.
    const std::string_view further = AsChars(head).substr(std::min(secondOffset, head.size()));
    if (AsChars(head).starts_with(marker) && further.starts_with(second)) return container;
  }
  return Unknown;
}

TAudioFileFormat OggContainer(TStream& stream) {
  TOpusTag tag;
  // The result is not looked at: only the Format that the load leaves counts.
  tag.LoadFromStream(stream);
  if (tag.Format == ofVorbis) return Vorbis;
  if (tag.Format == ofOpus) return Opus;
  return tag.Format == ofTheora ? Theora : Unknown;
}

bool IsWavPack(TStream& stream) {
  TWAVPackfile reader;
  stream.SetPosition(0);
  return reader.LoadFromStream(stream, 0) && reader.Valid();
}

bool IsMusepack(TStream& stream, uint32_t start) {
  TMPEGplus reader;
  return reader.LoadFromStream(stream, start, 0) && reader.Valid();
}

// Leaves the stream at the frame header.
bool FindMPEGSync(TStream& stream, int64_t start) {
  constexpr uint8_t kSecondBytes[] = {0xF2, 0xF3, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xE3};
  ZeroFilledHeaderReader<2 * kMPEGSearchSteps> in(stream, start);
  for (int step = 0; step < kMPEGSearchSteps; ++step) {
    if (in.U8() != 0xFF || std::ranges::count(kSecondBytes, in.U8()) == 0) continue;
    // The reader stands behind both bytes. With start 10 and the sync at bytes 3 and 4, that is 10
    // + 5 - 2 = 13.
    stream.SetPosition(start + static_cast<int64_t>(in.Position()) - 2);
    return true;
  }
  return false;
}

// Two bytes match by chance in one of eight files of any kind; a header that leads to the next one does not.
bool HasConsecutiveMPEGFrames(TStream& stream) {
  // Counts from 0, as the caller comes here only when there is no leading tag.
  for (int64_t offset = 0; offset < 2 * int64_t{kMPEGSearchSteps}; ++offset) {
    if (FindMPEGHeader(stream, offset, 0) != offset) continue;
    const int64_t next = offset + DecodeMPEGHeader(stream, offset).FrameSize;
    if (FindMPEGHeader(stream, next, 0) == next) return true;
  }
  return false;
}

}  // namespace

TAudioFileFormat DetectAudioFormatFromStream(TStream& stream) try {
  // Answered first, so that no weaker test below claims such a file.
  if (IsAsf(stream)) return Unknown;
  const uint32_t start = GetLeadingID3v2Size(stream);
  if (const TAudioFileFormat container = ContainerBySignature(stream, start); container != Unknown) return container;
  if (const TAudioFileFormat ogg = OggContainer(stream); ogg != Unknown) return ogg;
  if (IsWavPack(stream)) return WavPack;
  if (IsMusepack(stream, start)) return Musepack;
  return FindMPEGSync(stream, start) ? MPEG : Unknown;
} catch (const std::exception&) {
  return Unknown;
}

TAudioFileFormat DetectAudioFormatFromFile(std::u16string_view fileName) {
  auto file = OpenForReading(fileName);
  return file ? DetectAudioFormatFromStream(*MaybeBuffered(*file, true)) : Unknown;
}

TAudioFileFormat DetectContainerToSave(TStream& stream) try {
  const TAudioFileFormat container = DetectAudioFormatFromStream(stream);
  if (container != MPEG && container != Musepack) return container;
  // Has to be read before the calls below, which may move the stream.
  const bool startsWithFrame = stream.Position() == 0;
  if (std::ranges::any_of(kForeignMarkers, [&](std::string_view marker) { return stream.Matches(0, marker); }))
    return Unknown;
  // Behind a leading tag that is there already, nothing more can be harmed.
  if (container == Musepack || startsWithFrame || GetLeadingID3v2Size(stream) > 0) return container;
  return HasConsecutiveMPEGFrames(stream) ? MPEG : Unknown;
} catch (const std::exception&) {
  return Unknown;
}

bool HasContainerSignature(TStream& stream) {
  const uint32_t start = GetLeadingID3v2Size(stream);
  // "OggS" and "wvpk" have no row of their own in kSignatures. Unlike the detection above, this
  // lets exceptions through.
  return ContainerBySignature(stream, start) != Unknown || stream.Matches(start, "OggS") ||
         stream.Matches(start, "wvpk") || IsAsf(stream);
}

std::vector<TTagType> TagTypesForExtension(std::u16string_view fileName) {
  // The blank makes the match a whole one: ".MP " is not found in ".MP3 ". A name without an
  // extension leaves only the blank, which every row contains, hence the test for the dot. ".WAV"
  // gives ttID3v2 and then ttWAV, in the order of the table.
  const std::u16string extension = UpperCase(FileExtension(fileName)) + u' ';
  std::vector<TTagType> formats;
  for (const auto& [format, extensions] : kExtensions)
    if (extension.starts_with(u'.') && extensions.find(extension) != std::u16string_view::npos)
      formats.push_back(format);
  return formats.empty() ? std::vector{ttAPEv2} : formats;
}

}  // namespace quendra
