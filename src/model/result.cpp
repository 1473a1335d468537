/*
 * Maps the numeric codes of the tag codecs to the one Result that callers see. Each codec has its
 * own enum and so its own table; TranslateResult chooses the table by format and Translate
 * searches it. Whatever finds no row becomes Result::Unexpected, so a code added to a codec stays
 * indistinct until its table has a row for it.
 */
#include "model/result.h"

#include "ape/apev2_tag.h"
#include "id3/id3v1_tag.h"
#include "id3/id3v2_result.h"
#include "mp4/mp4_tag.h"
#include "vorbis/flac_tag.h"
#include "vorbis/opus_tag.h"
#include "wav/wav_tag.h"
#include "wma/wma_editor.h"

namespace quendra {
namespace {

// One row of a table. Code is the codec's enum, so a row with another codec's code does not
// compile.
template <typename Code>
struct Translation {
  Code code;
  Result result;
};

// Damaged and BadFooter are kept apart: the first is reported as Corrupt, the second as
// WrongFormat, as if the tag were not APEv2 at all.
constexpr Translation<APEv2Result> kAPEv2Translation[] = {
    {APEv2Result::Ok, Result::Ok},
    {APEv2Result::NoTag, Result::NoTag},
    {APEv2Result::NoItems, Result::NoFrames},
    {APEv2Result::ItemsEmpty, Result::FramesEmpty},
    {APEv2Result::CannotOpen, Result::CannotOpen},
    {APEv2Result::ReadFailed, Result::ReadFailed},
    {APEv2Result::WriteFailed, Result::WriteFailed},
    {APEv2Result::Damaged, Result::Corrupt},
    {APEv2Result::UnsupportedVersion, Result::UnsupportedVersion},
    {APEv2Result::BadFooter, Result::WrongFormat},
};

// No row leads to Corrupt or TooLarge, so callers never get either of them from a FLAC code.
constexpr Translation<FlacResult> kFlacTranslation[] = {
    {FlacResult::Ok, Result::Ok},
    {FlacResult::NoTag, Result::NoTag},
    {FlacResult::NoComments, Result::NoFrames},
    {FlacResult::CommentsEmpty, Result::FramesEmpty},
    {FlacResult::CannotOpen, Result::CannotOpen},
    {FlacResult::ReadFailed, Result::ReadFailed},
    {FlacResult::WriteFailed, Result::WriteFailed},
    {FlacResult::UnsupportedVersion, Result::UnsupportedVersion},
    {FlacResult::NotFlac, Result::WrongFormat},
    {FlacResult::NeedsExclusiveAccess, Result::NoExclusiveAccess},
};

// A file without an ID3v1 tag gives the codec's NoTag, which shares its value with Unexpected and stays so.
constexpr Translation<ID3v1Result> kID3v1Translation[] = {
    {ID3v1Result::Ok, Result::Ok},
    {ID3v1Result::CannotOpen, Result::CannotOpen},
    {ID3v1Result::ReadFailed, Result::ReadFailed},
    {ID3v1Result::WriteFailed, Result::WriteFailed},
};

// The two kinds of empty are easily swapped: EmptyTag means NoFrames, while EmptyFrames means
// FramesEmpty. The container also has two rows, one for the wrong kind and one for a size that is
// too large.
constexpr Translation<ID3v2Result> kID3v2Translation[] = {
    {ID3v2Result::Ok, Result::Ok},
    {ID3v2Result::NoTag, Result::NoTag},
    {ID3v2Result::EmptyTag, Result::NoFrames},
    {ID3v2Result::EmptyFrames, Result::FramesEmpty},
    {ID3v2Result::CannotOpen, Result::CannotOpen},
    {ID3v2Result::ReadFailed, Result::ReadFailed},
    {ID3v2Result::WriteFailed, Result::WriteFailed},
    {ID3v2Result::Corrupt, Result::Corrupt},
    {ID3v2Result::UnsupportedVersion, Result::UnsupportedVersion},
    {ID3v2Result::WrongContainer, Result::WrongFormat},
    {ID3v2Result::ContainerTooLarge, Result::TooLarge},
    {ID3v2Result::NotExclusive, Result::NoExclusiveAccess},
};

// The last two rows keep failures apart by the table of chunk offsets concerned: stco has offsets
// of 32 bits, co64 of 64 bits.
constexpr Translation<MP4Result> kMP4Translation[] = {
    {MP4Result::Ok, Result::Ok},
    {MP4Result::NoTag, Result::NoTag},
    {MP4Result::NoItems, Result::NoFrames},
    {MP4Result::ItemsEmpty, Result::FramesEmpty},
    {MP4Result::CannotOpen, Result::CannotOpen},
    {MP4Result::ReadFailed, Result::ReadFailed},
    {MP4Result::WriteFailed, Result::WriteFailed},
    {MP4Result::TooLarge, Result::TooLarge},
    {MP4Result::UnsupportedVersion, Result::UnsupportedVersion},
    {MP4Result::NotMP4, Result::WrongFormat},
    {MP4Result::NotExclusive, Result::NoExclusiveAccess},
    {MP4Result::CannotShiftOffsets32, Result::MP4StcoFailed},
    {MP4Result::CannotShiftOffsets64, Result::MP4Co64Failed},
};

// Serves everything under ttOpusVorbis. A file that cannot be opened for writing gives
// NoExclusiveAccess, while CannotOpen keeps its own meaning.
constexpr Translation<OggResult> kOggTranslation[] = {
    {OggResult::Ok, Result::Ok},
    {OggResult::NoTag, Result::NoTag},
    {OggResult::NoComments, Result::NoFrames},
    {OggResult::CommentsEmpty, Result::FramesEmpty},
    {OggResult::CannotOpen, Result::CannotOpen},
    {OggResult::ReadFailed, Result::ReadFailed},
    {OggResult::WriteFailed, Result::WriteFailed},
    {OggResult::Corrupt, Result::Corrupt},
    {OggResult::UnsupportedVersion, Result::UnsupportedVersion},
    {OggResult::UnsupportedFormat, Result::WrongFormat},
    {OggResult::CannotOpenForWriting, Result::NoExclusiveAccess},
};

// Some detail is lost here: a temporary file that cannot be created looks like any other
// WriteFailed, and a failed validation is reported as Corrupt.
constexpr Translation<WAVResult> kWAVTranslation[] = {
    {WAVResult::Ok, Result::Ok},
    {WAVResult::NoTag, Result::NoTag},
    {WAVResult::NoItems, Result::NoFrames},
    {WAVResult::ItemsEmpty, Result::FramesEmpty},
    {WAVResult::CannotOpen, Result::CannotOpen},
    {WAVResult::ReadFailed, Result::ReadFailed},
    {WAVResult::CannotCreateTemporary, Result::WriteFailed},
    {WAVResult::ValidationFailed, Result::Corrupt},
    {WAVResult::UnsupportedVersion, Result::UnsupportedVersion},
    {WAVResult::NotSupported, Result::WrongFormat},
    {WAVResult::TooLarge, Result::TooLarge},
    {WAVResult::NotExclusive, Result::NoExclusiveAccess},
};

// FileNotFound becomes NoInput, the same result that RemoveTagFromFile gives for a missing file.
// The rows below it lead to results that only WMA uses, and so ReadFailed does not become the
// general ReadFailed.
constexpr Translation<WMAResult> kWMATranslation[] = {
    {WMAResult::Ok, Result::Ok},
    {WMAResult::FileNotFound, Result::NoInput},
    {WMAResult::NoRuntime, Result::WMARuntimeMissing},
    {WMAResult::NoEditor, Result::WMAEditorFailed},
    {WMAResult::NoHeaderInfo, Result::WMANoHeaderInfo},
    {WMAResult::ReadFailed, Result::WMACountFailed},
};

// N is deduced from the array, so a new row needs no count to be adjusted.
template <typename Code, size_t N>
constexpr Result Translate(const Translation<Code> (&table)[N], int32_t codecResult) {
  // The first match wins. If two codes of a codec shared a value, the later row would never be
  // reached.
  for (const auto& [code, result] : table) {
    if (static_cast<int32_t>(code) == codecResult) return result;
  }
  return Result::Unexpected;
}

}  // namespace

// The code comes as a plain integer so that one function can serve every codec. Nothing can check
// that it belongs to `format`: a FLAC code passed with ttMP4 would be looked up among the MP4
// codes and could give a plausible but wrong result.
Result TranslateResult(TTagType format, int32_t codecResult) {
  switch (format) {
    case ttAPEv2:
      return Translate(kAPEv2Translation, codecResult);
    case ttFlac:
      return Translate(kFlacTranslation, codecResult);
    case ttID3v1:
      return Translate(kID3v1Translation, codecResult);
    case ttID3v2:
      return Translate(kID3v2Translation, codecResult);
    case ttMP4:
      return Translate(kMP4Translation, codecResult);
    case ttOpusVorbis:
      return Translate(kOggTranslation, codecResult);
    case ttWAV:
      return Translate(kWAVTranslation, codecResult);
    case ttWMA:
      return Translate(kWMATranslation, codecResult);
    // ttAutomatic ends here as well, since it names no codec whose code could be translated.
    default:
      return Result::Unexpected;
  }
}

}  // namespace quendra
