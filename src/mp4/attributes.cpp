// Play time, bit rate, and the audio and video attributes of the tracks. Damage ends the search for them quietly.
#include <algorithm>

#include "mp4/mp4_tag.h"

namespace quendra {
namespace {

// More than any of the fields that are read here lies from the start of its atom's body.
constexpr int64_t kFieldsSize = 96;

struct SampleEntry {
  FourCC id;
  TMP4AudioFormat format;
  // From the sample size to the 32 bits that end with the whole part of the rate. ALAC has it in its own header.
  size_t gapBeforeRate;
};

constexpr SampleEntry kSampleEntries[] = {{"mp4a", mp4afAAC, 2}, {"alac", mp4afALAC, 40}, {"ac-3", mpfafAC3, 2}};

// The rate field has 16 bits, and this is what they keep of 96000.
constexpr uint32_t kHighRate = 96000;
constexpr uint32_t kWrappedHighRate = kHighRate & UINT16_MAX;

}  // namespace

MP4Extent FindmdatAtom(TStream& stream) {
  const auto mdat = MP4AtomWalk(stream, WholeMP4File(stream), AtomCheck::Lenient).Find("mdat");
  if (!mdat) return {-1, 0};
  return {mdat->offset, std::max(mdat->declaredSize, mdat->Size())};
}

double ReadPlayTime(TStream& stream) try {
  const auto mvhd = IsMP4Stream(stream) ? MP4AtomWalk(stream, WholeMP4File(stream)).Find("moov/mvhd") : std::nullopt;
  if (!mvhd) return 0;
  const Bytes fields = ReadAtomBody(stream, *mvhd, kFieldsSize);
  auto in = ByteReader::ZeroFilled(fields);
  const bool wide = in.U8() == 1;
  in.Skip(3 + (wide ? 16 : 8));  // The flags, and the times of creation and modification.
  const uint32_t timeScale = in.U32BE();
  return Quotient(static_cast<double>(wide ? in.U64BE() : in.U32BE()), timeScale);
} catch (const EStreamError&) {
  return 0;
}

void TMP4Tag::ReadAttributes(TStream& stream) {
  file_.size = stream.Size();
  file_.mdat = FindmdatAtom(stream);
  file_.playtime = ReadPlayTime(stream);
  file_.bitRate = Truncate<int32_t>(KilobitsPerSecond(file_.mdat.size, file_.playtime) + 0.5);
  ReadTrackProperties(stream);
}

void TMP4Tag::ReadTrackProperties(TStream& stream) {
  const auto moov = MP4AtomWalk(stream, WholeMP4File(stream), AtomCheck::Lenient).Find("moov");
  if (!moov) return;
  for (const MP4AtomHeader& trak : MP4AtomWalk(stream, *moov, AtomCheck::Lenient)) {
    if (trak.id != "trak") continue;
    const MP4AtomWalk track(stream, trak, AtomCheck::Lenient);
    if (const auto tkhd = track.Find("tkhd")) ReadTrackHeader(stream, *tkhd);
    if (const auto stsd = track.Find("mdia/minf/stbl/stsd")) ReadSampleDescription(stream, *stsd);
  }
}

void TMP4Tag::ReadTrackHeader(TStream& stream, const MP4AtomHeader& tkhd) {
  const Bytes fields = ReadAtomBody(stream, tkhd, kFieldsSize);
  auto in = ByteReader::ZeroFilled(fields);
  in.Skip(in.U8() == 1 ? 87 : 75);
  // Both are 16.16 fixed-point numbers.
  const auto width = static_cast<int32_t>(in.U32BE() >> 16);
  const auto height = static_cast<int32_t>(in.U32BE() >> 16);
  if (width < file_.videoWidth || height < file_.videoHeight) return;
  file_.videoWidth = width;
  file_.videoHeight = height;
}

void TMP4Tag::ReadSampleDescription(TStream& stream, const MP4AtomHeader& stsd) {
  const Bytes count = ReadAtomBody(stream, stsd.After(kAtomVersionSize), 4);
  if (ByteReader::ZeroFilled(count).U32BE() != 1) return;
  for (const MP4AtomHeader& entry : MP4AtomWalk(stream, stsd.After(kAtomVersionSize + 4), AtomCheck::Lenient)) {
    const SampleEntry* known = std::ranges::find(kSampleEntries, entry.id, &SampleEntry::id);
    if (known == std::end(kSampleEntries)) continue;
    const Bytes fields = ReadAtomBody(stream, entry, kFieldsSize);
    auto in = ByteReader::ZeroFilled(fields);
    in.Skip(16);
    file_.channelCount = in.U16BE();
    file_.resolution = in.U16BE();
    in.Skip(known->gapBeforeRate);
    const uint32_t rate = in.U32BE();
    file_.sampleRate = rate == kWrappedHighRate ? kHighRate : rate;
    file_.format = known->format;
    return;
  }
}

}  // namespace quendra
