/*
 * Answers a question about the audio by asking codec after codec until one knows. Each codec's
 * fields are translated into an Answers record, from which Ask picks the one attribute it was
 * called for. PlayTime goes its own way and takes the first duration that is not zero, in a fixed
 * order. Nothing is cached: each call reads the codec objects again through Parent, which
 * therefore has to outlive the attributes object.
 */
#include "model/audio_attributes.h"

#include "model/tags.h"

namespace quendra {
namespace {

// A format's answer for one attribute. Nothing passes the question on; 0 says that the stream has no such attribute.
using Answer = std::optional<int64_t>;

// For fields where 0 means that the codec does not know, so that the next one is asked.
Answer IfKnown(int64_t value) { return value != 0 ? Answer(value) : std::nullopt; }
// Can answer with a real 0, which ends the search: AnswerIf(true, 0) stops it, where IfKnown(0)
// lets it go on.
Answer AnswerIf(bool answers, int64_t value) { return answers ? Answer(value) : std::nullopt; }

// The fields are independent of each other, so one codec may settle the sample rate while a later
// one supplies the bit rate.
struct Answers {
  Answer channels, sampleRate, bits, bitRate, samples;
};

Answers KnownOf(int64_t channels, int64_t sampleRate, int64_t bits, int64_t bitRate, int64_t samples) {
  return {IfKnown(channels), IfKnown(sampleRate), IfKnown(bits), IfKnown(bitRate), IfKnown(samples)};
}

Answers KnownOf(const TWaveFmt& format, int64_t bitRate, int64_t samples) {
  return KnownOf(format.Channels, format.SamplesPerSec, format.BitsPerSample, bitRate, samples);
}

Answers AnswersOfMPEG(const TID3v2Tag& codec) {
  const TMPEGHeader& mpeg = codec.MPEGInfo;
  // Once the mode is known, whatever is not mono has two channels. A known sample rate also
  // settles the bits as 0, since MPEG audio has no fixed sample size.
  return {AnswerIf(mpeg.ChannelMode != tmpegcmUnknown, mpeg.ChannelMode == tmpegcmMono ? 1 : 2),
          IfKnown(mpeg.SampleRate), AnswerIf(mpeg.SampleRate != 0, 0), IfKnown(codec.BitRate),
          IfKnown(codec.SampleCount())};
}

Answers AnswersOf(const TID3v2Tag& codec) {
  const TAIFFInformation& aiff = codec.AIFFInfo;
  const TDSFInfo& dsf = codec.DSFInfo;
  const TDFFInfo& dff = codec.DFFInfo;
  switch (codec.SourceFileType()) {
    case sftMPEG:
      return AnswersOfMPEG(codec);
    case sftWAVE:
    case sftRF64:
      return KnownOf(codec.WAVInfo, codec.BitRate, codec.SampleCount());
    case sftAIFF:
      // The AIFF rate is a floating-point number and is rounded to a whole one for the integer
      // answer.
      return KnownOf(aiff.Channels, Round<uint32_t>(aiff.SampleRate), aiff.SampleSize, codec.BitRate,
                     aiff.SampleFrames);
    case sftDSF:
      return KnownOf(dsf.ChannelNumber, dsf.SamplingFrequency, dsf.BitsPerSample, dsf.BitRate(), dsf.SampleCount);
    case sftDFF:
      // DSD audio has one bit per sample, hence the literal 1.
      return KnownOf(dff.ChannelNumber, dff.SampleRate, 1, dff.BitRate, dff.SampleCount);
    default:
      return {};
  }
}

Answers AnswersOf(const TOpusTag& codec) {
  const TFileInfo& info = codec.Info;
  Answers answers;
  if (codec.Format == ofOpus) {
    const TOpusHeader& opus = info.OpusParameters;
    answers = KnownOf(opus.ChannelCount, opus.SampleRate, 0, info.BitRate, info.SampleCount);
  } else if (codec.Format == ofVorbis) {
    const TVorbisHeader& vorbis = info.VorbisParameters;
    // The second 0 only holds the place of the bit rate, which is set next: a nominal rate of
    // 192000 becomes 192, and one under 1000 gives way to info.BitRate.
    answers = KnownOf(vorbis.ChannelMode, vorbis.SampleRate, 0, 0, info.SampleCount);
    // Encoders write 0 or -1 where there is no nominal rate.
    answers.bitRate = vorbis.BitRateNominal >= 1000 ? vorbis.BitRateNominal / 1000 : info.BitRate;
  }
  // These codecs have no fixed sample size, so a stream with known channels answers 0. For another
  // format the channels are empty, and the question passes on.
  answers.bits = AnswerIf(answers.channels.has_value(), 0);
  return answers;
}

Answers AnswersOf(const TTags& tags, TTagType format) {
  const TFlacTag& flac = tags.FlacTag;
  const TMP4Tag& mp4 = tags.MP4Tag;
  const TWMATag& wma = tags.WMATag;
  switch (format) {
    case ttFlac:
      return KnownOf(flac.Channels(), flac.SampleRate(), flac.BitsPerSample(), flac.Bitrate(), flac.SampleCount());
    case ttID3v2:
      return AnswersOf(tags.ID3v2Tag);
    case ttOpusVorbis:
      return AnswersOf(tags.OggVorbisAndOpusTag);
    case ttWAV:
      return KnownOf(tags.WAVTag.Attributes, tags.WAVTag.BitRate, tags.WAVTag.SampleCount);
    case ttMP4:
      // An MP4 with media data answers for the bit rate even when that is 0; the other attributes
      // pass on at 0.
      return {IfKnown(mp4.AudioChannelCount()), IfKnown(mp4.AudioSampleRate()), IfKnown(mp4.AudioResolution()),
              AnswerIf(mp4.mdatAtomSize() != 0, mp4.BitRate())};
    case ttWMA:
      // A loaded WMA tag ends the search for channels, sample rate and bits with 0, so formats of
      // higher priority are not asked for them.
      return {AnswerIf(wma.Loaded, 0), AnswerIf(wma.Loaded, 0), AnswerIf(wma.Loaded, 0), IfKnown(wma.BitRate()),
              IfKnown(wma.NumberOfFrames())};
    default:
      return {};
  }
}

// Channels, sample rate and bit rate are final even at 0; only the bits and the sample count can
// pass on to the formats.
Answers AnswersOf(const TWAVPackfile& reader) {
  // This reader takes a plain WAVE stream too, but does not count its samples.
  return {reader.Channels(), reader.SampleRate(), IfKnown(reader.Bits()), Round<int32_t>(reader.Bitrate()),
          IfKnown(reader.Samples())};
}

Answers AnswersOf(const TMPEGplus& reader) {
  // A channel count of 0 is taken as stereo. Every field holds an answer, so with this reader
  // present no format is asked.
  return {IfKnown(reader.ChannelCount()).value_or(2), reader.SampleRate(), 0, reader.BitRate(), reader.SampleCount()};
}

// The stream headers are asked first, and then the formats from the lowest priority up.
template <class Number>
Number Ask(const TSourceAudioAttributes& attributes, Answer Answers::*attribute) {
  Answer answer;
  if (attributes.WAVPackAttributes) answer = AnswersOf(*attributes.WAVPackAttributes).*attribute;
  if (!answer && attributes.MusePackAttributes) answer = AnswersOf(*attributes.MusePackAttributes).*attribute;
  const TTagPriority& priority = attributes.Parent->TagLoadPriority;
  // The reverse walk stops at the first answer, so a format nearer the front of TagLoadPriority is
  // heard only if those behind it passed.
  for (auto format = priority.rbegin(); !answer && format != priority.rend(); ++format)
    answer = AnswersOf(*attributes.Parent, *format).*attribute;
  return static_cast<Number>(answer.value_or(0));
}

// The last resort of PlayTime. AIFF durations are rounded to whole seconds, so 183.6 gives 184,
// and a type not named here falls through to the DFF value.
double PlayTimeOf(const TID3v2Tag& codec) {
  const TSourceFileType type = codec.SourceFileType();
  if (type == sftMPEG || type == sftWAVE || type == sftRF64) return codec.PlayTime();
  if (type == sftAIFF) return static_cast<double>(Round(codec.PlayTime()));
  return type == sftDSF ? codec.DSFInfo.PlayTime : codec.DFFInfo.PlayTime;
}

}  // namespace

uint16_t TSourceAudioAttributes::Channels() const { return Ask<uint16_t>(*this, &Answers::channels); }

uint32_t TSourceAudioAttributes::SamplesPerSec() const { return Ask<uint32_t>(*this, &Answers::sampleRate); }

uint16_t TSourceAudioAttributes::BitsPerSample() const { return Ask<uint16_t>(*this, &Answers::bits); }

int64_t TSourceAudioAttributes::SampleCount() const { return Ask<int64_t>(*this, &Answers::samples); }

int32_t TSourceAudioAttributes::BitRate() const { return Ask<int32_t>(*this, &Answers::bitRate); }

double TSourceAudioAttributes::PlayTime() const {
  const TTags& tags = *Parent;
  // The list is built in full before the loop starts, so every duration is fetched even if the
  // first one is used. TagLoadPriority plays no part in the order. The WMA duration is in
  // milliseconds: 4500 gives 4.5.
  for (const double time :
       {WAVPackAttributes ? WAVPackAttributes->Duration() : 0, MusePackAttributes ? MusePackAttributes->Duration() : 0,
        tags.FlacTag.Playtime(), tags.OggVorbisAndOpusTag.Info.PlayTime, tags.WAVTag.PlayTime, tags.MP4Tag.Playtime(),
        static_cast<double>(tags.WMATag.Duration()) / 1000})
    if (time != 0) return time;
  return PlayTimeOf(tags.ID3v2Tag);
}

}  // namespace quendra
