// The exports that report the audio's attributes, its container and the sizes of the tags.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "api/boundary.h"
#include "model/detection.h"
#include "streams/memory_stream.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

// Keeps the 32 bits and changes only how they are read: values up to 2147483647 stay as they are,
// and 4294967295 becomes -1. The records below are built in braces, where an implicit conversion
// from `uint32_t` to `int32_t` is an error, so unsigned values have to pass through here.
constexpr int32_t Signed(uint32_t value) { return static_cast<int32_t>(value); }

// Takes its values from the same object as AttributeOf, so the record and the single-attribute
// export agree. It has no check of its own in the table of writers and is filled for whatever was
// loaded last.
QuendraGenericAttributes GenericRecord(TTags& tags) {
  const TSourceAudioAttributes& audio = tags.SourceAudioAttributes;
  return {.Channels = audio.Channels(),
          .SamplesPerSec = Signed(audio.SamplesPerSec()),
          .BitsPerSample = audio.BitsPerSample(),
          .PlayTime = audio.PlayTime(),
          .SampleCount = audio.SampleCount(),
          .BitRate = audio.BitRate()};
}

// Runs only after FlacFound has said yes; otherwise WriteRecord hands out an empty record without
// calling it.
QuendraFlacAttributes FlacRecord(TTags& tags) {
  const TFlacTag& flac = tags.FlacTag;
  return {.Channels = flac.Channels(),
          .SampleRate = flac.SampleRate(),
          .BitsPerSample = flac.BitsPerSample(),
          .Samples = flac.SampleCount(),
          .Playtime = flac.Playtime(),
          .Ratio = flac.Ratio(),
          .ChannelMode = Pinned(tags, flac.ChannelMode()),
          .Bitrate = flac.Bitrate()};
}

// The header belongs to the ID3v2 tag object, which also holds the DSF, AIFF and DFF details.
// ID3v2Found<sftMPEG> therefore has to pass before these fields mean anything.
QuendraMPEGAttributes MPEGRecord(TTags& tags) {
  const TMPEGHeader& mpeg = tags.ID3v2Tag.MPEGInfo;
  // All but the last value are copied from the frame header. The sample count is asked of the tag
  // object instead.
  return {.Position = mpeg.Position,
          .Header = mpeg.Header,
          .FrameSize = mpeg.FrameSize,
          .Version = mpeg.Version,
          .Layer = mpeg.Layer,
          .CRC = ToBool(mpeg.CRC),
          .BitRate = mpeg.BitRate,
          .SampleRate = mpeg.SampleRate,
          .Padding = ToBool(mpeg.Padding),
          ._Private = ToBool(mpeg._Private),
          .ChannelMode = mpeg.ChannelMode,
          .ModeExtension = mpeg.ModeExtension,
          .Copyrighted = ToBool(mpeg.Copyrighted),
          .Original = ToBool(mpeg.Original),
          .Emphasis = mpeg.Emphasis,
          .VBR = ToBool(mpeg.VBR),
          .FrameCount = mpeg.FrameCount,
          .Quality = mpeg.Quality,
          .Bytes = mpeg.Bytes,
          .SampleCount = tags.ID3v2Tag.SampleCount()};
}

// One of the four records that live in the ID3v2 tag object. The bit rate is the one value here
// that comes from a method and not from a stored field.
QuendraDSFAttributes DSFRecord(TTags& tags) {
  const TDSFInfo& dsf = tags.ID3v2Tag.DSFInfo;
  return {.FormatVersion = dsf.FormatVersion,
          .FormatID = dsf.FormatID,
          .ChannelType = dsf.ChannelType,
          .ChannelNumber = dsf.ChannelNumber,
          .SamplingFrequency = dsf.SamplingFrequency,
          .BitsPerSample = dsf.BitsPerSample,
          .BlockSizePerChannel = dsf.BlockSizePerChannel,
          .PlayTime = dsf.PlayTime,
          .SampleCount = dsf.SampleCount,
          .BitRate = dsf.BitRate()};
}

// The format fields come from the `fmt` description in `Attributes`, while play time, sample count
// and bit rate belong to the tag object itself. The record gets a name here because its SubFormat
// array has to be filled afterwards.
QuendraWAVEAttributes WAVERecord(TTags& tags) {
  const TWAVTag& wave = tags.WAVTag;
  const TWaveFmt& format = wave.Attributes;
  QuendraWAVEAttributes record{.FormatTag = format.FormatTag,
                               .Channels = format.Channels,
                               .SamplesPerSec = format.SamplesPerSec,
                               .AvgBytesPerSec = format.AvgBytesPerSec,
                               .BlockAlign = format.BlockAlign,
                               .BitsPerSample = format.BitsPerSample,
                               .PlayTime = wave.PlayTime,
                               .SampleCount = wave.SampleCount,
                               .cbSize = format.cbSize,
                               .ValidBitsPerSample = format.ValidBitsPerSample,
                               .ChannelMask = format.ChannelMask,
                               .BitRate = wave.BitRate};
  // An array member cannot be initialised from another array in the braces above, so it is copied
  // element by element. The copy runs over the whole source and does not look at the room in the
  // target, so the record's array must be at least as long.
  std::ranges::copy(format.SubFormat, record.SubFormat);
  return record;
}

// Play time and bit rate are taken from the ID3v2 tag object, not from AIFFInfo, so this record
// draws on two places that must stem from the same load.
QuendraAIFFAttributes AIFFRecord(TTags& tags) {
  const TAIFFInformation& aiff = tags.ID3v2Tag.AIFFInfo;
  QuendraAIFFAttributes record{.Channels = aiff.Channels,
                               .SampleFrames = aiff.SampleFrames,
                               .SampleSize = aiff.SampleSize,
                               .SampleRate = aiff.SampleRate,
                               .Compression = Pinned(tags, aiff.Compression),
                               .PlayTime = tags.ID3v2Tag.PlayTime(),
                               .BitRate = tags.ID3v2Tag.BitRate};
  // The identifier is turned into its single bytes first, because the record holds it as an array.
  // That array needs room for all of them.
  std::ranges::copy(FourCC(aiff.CompressionID).bytes, record.CompressionID);
  return record;
}

// The bit rate is worked out here from the size of the `mdat` atom and the play time;
// kBytesPerKilobit brings bytes per second to kbit/s.
QuendraMP4Attributes MP4Record(TTags& tags) {
  const TMP4Tag& mp4 = tags.MP4Tag;
  // Callers know this rate with a half added before the rounding, so it is not the codec's own.
  const double bitRate = Quotient(mp4.mdatAtomSize(), mp4.Playtime() * kBytesPerKilobit) + 0.5;
  // With the half already added, a quotient of 800.3 arrives as 800.8 and is reported as 801,
  // where rounding alone would give 800. Changing this shifts numbers that callers see.
  return {.AudioChannelCount = mp4.AudioChannelCount(),
          .AudioSampleRate = mp4.AudioSampleRate(),
          .AudioResolution = mp4.AudioResolution(),
          .Playtime = mp4.Playtime(),
          .BitRate = Round<int32_t>(bitRate)};
}

// Header values come from OpusParameters, but play time, sample count and bit rate sit in the
// `Info` that VorbisRecord reads too. Only the OggFound check keeps a Vorbis stream from showing
// up here with an empty header and a real play time.
QuendraOpusAttributes OpusRecord(TTags& tags) {
  const TFileInfo& ogg = tags.OggVorbisAndOpusTag.Info;
  const TOpusHeader& header = ogg.OpusParameters;
  return {.BitstreamVersion = header.BitstreamVersion,
          .ChannelCount = header.ChannelCount,
          .PreSkip = header.PreSkip,
          .SampleRate = header.SampleRate,
          .OutputGain = header.OutputGain,
          .MappingFamily = header.MappingFamily,
          .PlayTime = ogg.PlayTime,
          .SampleCount = ogg.SampleCount,
          .BitRate = ogg.BitRate};
}

// The counterpart of OpusRecord over the same `Info`, guarded by OggFound<ofVorbis> for the same
// reason.
QuendraVorbisAttributes VorbisRecord(TTags& tags) {
  const TFileInfo& ogg = tags.OggVorbisAndOpusTag.Info;
  const TVorbisHeader& header = ogg.VorbisParameters;
  QuendraVorbisAttributes record{.ChannelMode = header.ChannelMode,
                                 .SampleRate = header.SampleRate,
                                 .BitRateMaximal = header.BitRateMaximal,
                                 .BitRateNominal = header.BitRateNominal,
                                 .BitRateMinimal = header.BitRateMinimal,
                                 .BlockSize = header.BlockSize,
                                 .PlayTime = ogg.PlayTime,
                                 .SampleCount = ogg.SampleCount,
                                 .BitRate = ogg.BitRate};
  // BitstreamVersion is an array here, unlike in the Opus record, so it is copied after the braces
  // and needs a target that is at least as long.
  std::ranges::copy(header.BitstreamVersion, record.BitstreamVersion);
  return record;
}

// The divisor is a floating-point number so that the fraction survives: a duration of 1500 is
// reported as 1.5.
QuendraWMAAttributes WMARecord(TTags& tags) {
  return {.Duration = tags.WMATag.Duration() / 1000.0, .BitRate = tags.WMATag.BitRate()};
}

// Gives an optional because the attributes exist only when a WavPack stream was read. Without them
// WriteRecord leaves the caller's memory as it was, whereas a failed `Found` check overwrites it
// with zeros.
std::optional<QuendraWavPackAttributes> WavPackRecord(TTags& tags) {
  const auto& wavPack = tags.SourceAudioAttributes.WAVPackAttributes;
  if (!wavPack) return std::nullopt;
  // The outer braces make the optional and the inner ones the record. Which fields carry a value
  // depends on the stream: FormatTag stays 0 for version 4, and BSamples stays 0 for version 3.
  return {{.FormatTag = Signed(wavPack->FormatTag()),
           .Version = Signed(wavPack->Version()),
           .Channels = Signed(wavPack->Channels()),
           .ChannelMode = Pinned(tags, wavPack->ChannelMode()),
           .SampleRate = Signed(wavPack->SampleRate()),
           .Bits = Signed(wavPack->Bits()),
           .Bitrate = wavPack->Bitrate(),
           .Duration = wavPack->Duration(),
           .Samples = wavPack->Samples(),
           .BSamples = wavPack->BSamples(),
           .Ratio = wavPack->Ratio(),
           .Encoder = Pinned(tags, wavPack->Encoder())}};
}

// Optional for the same reason as WavPackRecord: no Musepack attributes, no write.
std::optional<QuendraMusepackAttributes> MusepackRecord(TTags& tags) {
  const auto& musepack = tags.SourceAudioAttributes.MusePackAttributes;
  if (!musepack) return std::nullopt;
  // The version text is returned by value and would be gone at the end of this expression, so it
  // must go through Pinned and not be pointed to directly. Frame count, channel mode, profile and
  // encoder have a meaning only before stream version 8.
  return {{.ChannelModeID = musepack->ChannelModeID(),
           .ChannelMode = Pinned(tags, musepack->ChannelMode()),
           .FrameCount = Signed(musepack->FrameCount()),
           .BitRate = musepack->BitRate(),
           .StreamVersion = musepack->StreamVersion(),
           .StreamVersionText = Pinned(tags, musepack->StreamStreamVersionString()),
           .SampleRate = Signed(musepack->SampleRate()),
           .ProfileID = musepack->ProfileID(),
           .Profile = Pinned(tags, musepack->Profile()),
           .Duration = musepack->Duration(),
           .Encoder = Pinned(tags, musepack->Encoder()),
           .Ratio = musepack->Ratio()}};
}

// Both texts are fields of DFFInfo and go through `Direct`, which, unlike Pinned, is not given the
// tags.
QuendraDFFAttributes DFFRecord(TTags& tags) {
  const TDFFInfo& dff = tags.ID3v2Tag.DFFInfo;
  return {.FormatVersion = Direct(dff.FormatVersion),
          .SampleRate = dff.SampleRate,
          .ChannelNumber = dff.ChannelNumber,
          .CompressionName = Direct(dff.CompressionName),
          .SampleCount = dff.SampleCount,
          .PlayTime = dff.PlayTime,
          .BitRate = dff.BitRate,
          .SoundDataLength = dff.SoundDataLength,
          .DSTFramesCount = dff.DSTFramesCount,
          .DSTFramesRate = dff.DSTFramesRate,
          .Ratio = dff.Ratio};
}

// Whether the last load found a stream of the record's format. Those that share a codec object would otherwise show
// another format's play time and bit rate.
bool Always(const TTags&) { return true; }
// The ID3v2 tag object has one source file type at a time, so of the MPEG, DSF, AIFF and DFF
// records at most one is filled after a load. The type is a template parameter because WriteRecord
// takes its check as a compile-time argument, which leaves no place for a runtime value.
template <TSourceFileType type>
bool ID3v2Found(const TTags& tags) {
  return tags.ID3v2Tag.SourceFileType() == type;
}
// The same check for the object that Opus and Vorbis share: at most one of the two records is
// filled.
template <TOggFormat format>
bool OggFound(const TTags& tags) {
  return tags.OggVorbisAndOpusTag.Format == format;
}
// FLAC has a tag object to itself, so it is enough that this object is valid.
bool FlacFound(const TTags& tags) { return tags.FlacTag.Valid(); }

// Tells WriteRecord at compile time which kind of function it was given. Plain records take this
// default, and the specialisation below picks out the optionals.
template <class Record>
constexpr bool kIsOptional = false;
template <class Record>
constexpr bool kIsOptional<std::optional<Record>> = true;

// `Make` gives a record, or an optional one, which is written only when it is there. A format that was not found
// gives zeros and null texts.
template <auto Make, auto Found = Always>
void WriteRecord(TTags& tags, void* target) {
  using Record = decltype(Make(tags));
  // The choice must be made at compile time, since a plain record can be neither tested nor
  // dereferenced and the first branch would not compile for it.
  if constexpr (kIsOptional<Record>) {
    // The size is that of the record inside. The optional itself is larger, as it also stores
    // whether it has a value, and copying it whole would write past the caller's structure.
    if (const Record record = Make(tags)) std::memcpy(target, &*record, sizeof *record);
  } else {
    // `Make` is not called at all when the format was not found, so it may rely on its format
    // being there.
    const Record record = Found(tags) ? Make(tags) : Record{};
    // A byte copy asks for no particular alignment of the target. No size comes in with the
    // pointer, so the caller must provide room for the whole record that belongs to the selector.
    std::memcpy(target, &record, sizeof record);
  }
}

// By selector.
constexpr void (*kRecordWriters[])(TTags&, void*) = {WriteRecord<GenericRecord>,
                                                     WriteRecord<FlacRecord, FlacFound>,
                                                     WriteRecord<MPEGRecord, ID3v2Found<sftMPEG>>,
                                                     WriteRecord<DSFRecord, ID3v2Found<sftDSF>>,
                                                     WriteRecord<WAVERecord>,
                                                     WriteRecord<AIFFRecord, ID3v2Found<sftAIFF>>,
                                                     WriteRecord<MP4Record>,
                                                     WriteRecord<OpusRecord, OggFound<ofOpus>>,
                                                     WriteRecord<VorbisRecord, OggFound<ofVorbis>>,
                                                     WriteRecord<WMARecord>,
                                                     WriteRecord<WavPackRecord>,
                                                     WriteRecord<MusepackRecord>,
                                                     WriteRecord<DFFRecord, ID3v2Found<sftDFF>>};

// Brings values of different types to one return type, so that a single export can serve them all.
double AttributeOf(const TSourceAudioAttributes& audio, int32_t attribute) {
  switch (attribute) {
    case QUENDRA_ATTRIBUTE_CHANNELS:
      return audio.Channels();
    case QUENDRA_ATTRIBUTE_SAMPLES_PER_SEC:
      return audio.SamplesPerSec();
    case QUENDRA_ATTRIBUTE_BITS_PER_SAMPLE:
      return audio.BitsPerSample();
    case QUENDRA_ATTRIBUTE_PLAY_TIME:
      return audio.PlayTime();
    case QUENDRA_ATTRIBUTE_SAMPLE_COUNT:
      // A double holds whole numbers exactly up to 2^53, far beyond the sample count of any real
      // recording. The cast makes this conversion from 64 bits explicit.
      return static_cast<double>(audio.SampleCount());
    case QUENDRA_ATTRIBUTE_BIT_RATE:
      return audio.BitRate();
    // An unknown attribute gives 0, which a caller cannot tell from an attribute whose value is 0.
    default:
      return 0;
  }
}

// The size for one tag type. Some cases return a stored size and others have it calculated, so the
// cost differs from case to case.
int64_t TagSizeOf(const TTags& tags, TTagType type) {
  switch (type) {
    case ttAPEv2:
      return tags.APEv2Tag.CalculateTagSize();
    case ttFlac:
      return tags.FlacTag.CalculateTagSize(true);
    case ttID3v1:
      // The fixed part is counted whether or not a tag was loaded, which is why TotalTagSize looks
      // at `Loaded` before it comes here.
      return kID3v1Size + tags.ID3v1Tag.LyricsSize();
    case ttID3v2:
      // This is the stored size, and 0 without a loaded tag. TotalTagSize asks for a calculated
      // size instead, so its share for ID3v2 can differ from this value.
      return tags.ID3v2Tag.Loaded ? tags.ID3v2Tag.Size : 0;
    case ttMP4:
      return tags.MP4Tag.CalculateSize();
    case ttOpusVorbis:
      return tags.OggVorbisAndOpusTag.CalculateTagSize(true);
    case ttWAV:
      return tags.WAVTag.CalculateTagSize();
    case ttWMA:
      return tags.WMATag.CalculateTagSize();
    case ttMP4Xtra:
      // Builds the whole atom just to measure it, so this case costs more than reading a stored
      // number.
      return std::ssize(tags.MP4Tag.CreateXtraAtomStream());
    default:
      return 0;
  }
}

// A new tag type has to be added here as well as in TagSizeOf, or the total will miss it.
int64_t TotalTagSize(const TTags& tags) {
  // The two ID3 tags stay out of the loop below: ID3v2 is measured by calculation instead of
  // through TagSizeOf, and ID3v1 counts only when it was loaded.
  int64_t size = tags.ID3v2Tag.CalculateTagSize(0) + (tags.ID3v1Tag.Loaded ? TagSizeOf(tags, ttID3v1) : 0);
  for (const TTagType type : {ttAPEv2, ttFlac, ttMP4, ttMP4Xtra, ttOpusVorbis, ttWAV, ttWMA})
    size += TagSizeOf(tags, type);
  return size;
}

}  // namespace
}  // namespace quendra

using namespace quendra;

// The selector decides which structure `attributes` must point to. The lambda returns 0 whether or
// not something was written, so the result does not tell the caller if the format was found.
int32_t Quendra_GetAudioAttributes(QuendraHandle handle, int32_t selector, void* attributes) {
  return Guarded(handle, 0, [&](TTags& tags) {
    // The selector is a plain position in the table: 0 is the generic record and 12 the DFF one.
    // New writers belong at the end, because moving an entry would give existing callers another
    // structure. The signed size keeps the comparison with a signed selector free of conversions.
    if (attributes != nullptr && selector >= 0 && selector < std::ssize(kRecordWriters))
      kRecordWriters[selector](tags, attributes);
    return 0;
  });
}

double Quendra_GetAudioAttribute(QuendraHandle handle, int32_t attribute) {
  return Guarded(handle, 0.0, [&](TTags& tags) { return AttributeOf(tags.SourceAudioAttributes, attribute); });
}

// Translates the caller's tag type first, since TagSizeOf knows only the internal ones.
int32_t Quendra_GetTagSize(QuendraHandle handle, QuendraTagType tagType) {
  return Guarded(handle, 0, [&](TTags& tags) {
    const TTagType type = ToTagType(tagType);
    // The automatic type stands for all tags together here. TagSizeOf has no case for it and would
    // give 0.
    return type == ttAutomatic ? TotalTagSize(tags) : TagSizeOf(tags, type);
  });
}

// Needs no handle: the format is detected from the file itself, and no loaded tags are touched.
int32_t Quendra_GetAudioFormat(const QuendraChar* fileName) {
  return Guarded(0, [&] { return DetectAudioFormatFromFile(CopyText(fileName)); });
}

// The same detection for a file that is already in memory.
int32_t Quendra_GetAudioFormatMemory(const void* address, uint64_t size) {
  return Guarded(0, [&] {
    // The stream lives only inside this call, so the caller's memory has to stay valid until the
    // function returns and no longer.
    TReadMemoryStream stream(Block(address, size));
    return DetectAudioFormatFromStream(stream);
  });
}
