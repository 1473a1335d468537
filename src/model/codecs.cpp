// The operations of TTags that reach one codec object by its tag type.
#include "model/tags.h"

namespace quendra {
namespace {

// LoadCodec returns this after an exception too, so the number alone does not tell an unknown
// format from a load that threw; for a known format the codec's Report does.
constexpr auto kNoSuchCodec = static_cast<int32_t>(Result::Unexpected);

// Each codec has a result type of its own, so the number means something only together with its
// format. That is why SaveCodec hands both to TranslateResult.
template <class CodecResult>
int32_t Code(CodecResult result) {
  return static_cast<int32_t>(result);
}

// The load is an argument of the call, so it has ended before the frames are touched, and both
// steps run even when it failed. ID3v2 applies unsynchronisation after compression, so it has to
// be undone first. An exception from either step ends in LoadCodec like one from the load itself.
int32_t WithPlainFrames(TID3v2Tag& codec, ID3v2Result result) {
  codec.RemoveUnsynchronisationOnAllFrames();
  codec.DeCompressAllFrames();
  return Code(result);
}

// Here `buffered` reaches only FLAC and ID3v2; MP4 takes the padding option of the handle instead.
int32_t SaveCodecToFile(TTags& tags, TTagType format, std::u16string_view name, bool buffered) {
  // clang-format off
  switch (format) {
    case ttAPEv2: return Code(tags.APEv2Tag.SaveToFile(name));
    case ttFlac: return Code(tags.FlacTag.SaveToFile(name, buffered));
    case ttID3v1: return Code(tags.ID3v1Tag.SaveToFile(name, false));
    case ttID3v2: return Code(tags.ID3v2Tag.SaveToFile(name, buffered));
    case ttMP4: return Code(tags.MP4Tag.SaveToFile(name, tags.MP4KeepPadding));
    case ttOpusVorbis: return Code(tags.OggVorbisAndOpusTag.SaveToFile(name));
    case ttWAV: return Code(tags.WAVTag.SaveToFile(name));
    case ttWMA: return Code(tags.WMATag.SaveToFile(name));
    default: return kNoSuchCodec;
  }
  // clang-format on
}

int32_t SaveCodecToStream(TTags& tags, TTagType format, TStream& stream, bool buffered) {
  // The caller may have left the stream anywhere.
  stream.SetPosition(0);
  // clang-format off
  switch (format) {
    case ttAPEv2: return Code(tags.APEv2Tag.SaveToStream(stream));
    case ttFlac: return Code(tags.FlacTag.SaveToStream(stream, buffered));
    case ttID3v1: return Code(tags.ID3v1Tag.SaveToStream(stream));
    case ttID3v2: return Code(tags.ID3v2Tag.SaveToStream(stream, buffered));
    case ttMP4: return Code(tags.MP4Tag.SaveToStream(stream, buffered, tags.MP4KeepPadding));
    case ttOpusVorbis: return Code(tags.OggVorbisAndOpusTag.SaveToStream(stream));
    case ttWAV: return Code(tags.WAVTag.SaveToStream(stream));
    default: return kNoSuchCodec;
  }
  // clang-format on
}

// The code of a refused save, by the reason that the load stopped.
Result RefusalFor(LoadStop stop) {
  // There is no default, so the compiler can point out a new reason without a case. OutOfMemory
  // leaves the switch for the return that also ends the function for a value outside the enum.
  switch (stop) {
    case LoadStop::None:
      return Result::Ok;
    case LoadStop::Damaged:
    case LoadStop::TooMany:
      return Result::Corrupt;
    case LoadStop::ReadFailed:
      return Result::CannotOpen;
    case LoadStop::OutOfMemory:
      break;
  }
  return Result::Unexpected;
}

}  // namespace

// WMA is the default, so a value that is no format would get the WMA report. The callers here test
// IsFormat first.
LoadReport& TTags::ReportOf(TTagType format) {
  // clang-format off
  switch (format) {
    case ttAPEv2: return APEv2Tag.Report;
    case ttFlac: return FlacTag.Report;
    case ttID3v1: return ID3v1Tag.Report;
    case ttID3v2: return ID3v2Tag.Report;
    case ttMP4: return MP4Tag.Report;
    case ttOpusVorbis: return OggVorbisAndOpusTag.Report;
    case ttWAV: return WAVTag.Report;
    default: return WMATag.Report;
  }
  // clang-format on
}

// Guards only the place that the tag was loaded from. After a load of "a.mp3" that stopped as
// Damaged, a save to "a.mp3" gives Corrupt, while one to "b.mp3" gives Ok.
Result TTags::RefusalToSave(TTagType format, const Destination& destination) const {
  if (!IsFormat(format)) return Result::Ok;
  // The formats count from ttAPEv2, which has index 0; the test above keeps the index in range.
  const LoadSource& source = loadSources_[format - ttAPEv2];
  // Streams are not told apart: once the tag was loaded from a stream, any stream counts as its
  // source.
  const bool isSource = destination.stream != nullptr
                            ? source.stream
                            : !source.fileName.empty() && IsSameFileName(destination.fileName, source.fileName);
  return isSource ? RefusalFor(ReportOf(format).Why()) : Result::Ok;
}

bool TTags::IsLoaded(TTagType format) const {
  // clang-format off
  switch (format) {
    case ttAPEv2: return APEv2Tag.Loaded;
    case ttFlac: return FlacTag.Loaded;
    case ttID3v1: return ID3v1Tag.Loaded;
    case ttID3v2: return ID3v2Tag.Loaded;
    case ttMP4: return MP4Tag.Loaded();
    case ttOpusVorbis: return OggVorbisAndOpusTag.Loaded;
    case ttWAV: return WAVTag.Loaded;
    case ttWMA: return WMATag.Loaded;
    default: return false;
  }
  // clang-format on
}

// Turns an exception into a code and a stopped report, which makes RefusalToSave refuse a later
// save to the same source. bad_alloc derives from std::exception, so its handler has to stand
// first.
int32_t TTags::LoadCodec(TTagType format, const std::function<int32_t()>& load) {
  try {
    return load();
  } catch (const std::bad_alloc&) {
    if (IsFormat(format)) ReportOf(format).Stop(LoadStop::OutOfMemory);
  } catch (const std::exception&) {
    // As in the codecs' own guards.
    if (IsFormat(format)) ReportOf(format).Stop(LoadStop::Damaged);
  }
  return kNoSuchCodec;
}

int32_t TTags::LoadCodecFromFile(TTagType format, std::u16string_view fileName) {
  // Noted before the load, so that one that stops halfway already has a source to compare with.
  if (IsFormat(format)) NoteLoadSource(format, {.fileName = std::u16string(fileName)});
  return LoadCodec(format, [&] { return LoadFromFileByCodec(format, fileName); });
}

int32_t TTags::LoadCodecFromStream(TTagType format, TStream& stream, bool buffered) {
  if (IsFormat(format)) NoteLoadSource(format, {.stream = true});
  return LoadCodec(format, [&] {
    // Inside the guarded call, so that a failed seek is reported like a failed load.
    stream.SetPosition(0);
    return LoadFromStreamByCodec(format, stream, buffered);
  });
}

int32_t TTags::LoadFromFileByCodec(TTagType format, std::u16string_view fileName) {
  // clang-format off
  switch (format) {
    case ttAPEv2: return Code(APEv2Tag.LoadFromFile(fileName));
    case ttFlac: return Code(FlacTag.LoadFromFile(fileName, true));
    case ttID3v1: return Code(ID3v1Tag.LoadFromFile(fileName));
    case ttID3v2: return WithPlainFrames(ID3v2Tag, ID3v2Tag.LoadFromFile(fileName, true));
    case ttMP4: return Code(MP4Tag.LoadFromFile(fileName));
    case ttOpusVorbis: return Code(OggVorbisAndOpusTag.LoadFromFile(fileName));
    case ttWAV: return Code(WAVTag.LoadFromFile(fileName));
    case ttWMA: return Code(WMATag.LoadFromFile(fileName));
    default: return kNoSuchCodec;
  }
  // clang-format on
}

int32_t TTags::LoadFromStreamByCodec(TTagType format, TStream& stream, bool buffered) {
  // clang-format off
  switch (format) {
    case ttAPEv2: return Code(APEv2Tag.LoadFromStream(stream));
    case ttFlac: return Code(FlacTag.LoadFromStream(stream, buffered));
    case ttID3v1: return Code(ID3v1Tag.LoadFromStream(stream));
    case ttID3v2: return WithPlainFrames(ID3v2Tag, ID3v2Tag.LoadFromStream(stream, buffered));
    case ttMP4: return Code(MP4Tag.LoadFromStream(stream, buffered));
    case ttOpusVorbis: return Code(OggVorbisAndOpusTag.LoadFromStream(stream));
    case ttWAV: return Code(WAVTag.LoadFromStream(stream));
    default: return kNoSuchCodec;
  }
  // clang-format on
}

Result TTags::SaveCodec(TTagType format, const Destination& destination) {
  // Comes before anything is written, so a refused save leaves the destination as it was.
  if (const Result refusal = RefusalToSave(format, destination); refusal != Result::Ok) return refusal;
  const auto& [fileName, stream, buffered] = destination;
  if (stream == nullptr) return TranslateResult(format, SaveCodecToFile(*this, format, fileName, buffered));
  // SaveCodecToStream has no case for WMA, which would otherwise end as kNoSuchCodec.
  if (format == ttWMA) return Result::WrongFormat;
  return TranslateResult(format, SaveCodecToStream(*this, format, *stream, buffered));
}

}  // namespace quendra
