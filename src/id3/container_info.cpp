/*
 * Turns the format chunks of audio files into channel counts, rates, play times and bit rates. For
 * WAVE, RF64 and AIFF, a walk over the form merely notes where the chunks are, and the attributes
 * are read from them afterwards; the overloads without ContainerChunks do that walk themselves.
 * DSDIFF is read while the walk goes on, because its sound chunks need the sample rate and channel
 * count that an earlier property chunk has left in the same TDFFInfo. DSF needs no walk, as its
 * fields stand in a row in one chunk.
 */
#include "id3/container_info.h"

#include <algorithm>
#include <stdexcept>

#include "id3/dsf_layout.h"
#include "streams/byte_reader.h"
#include "streams/extended80.h"
#include "streams/file_stream.h"
#include "streams/tag_markers.h"
#include "streams/tail_stream.h"
#include "streams/text.h"

namespace quendra {
namespace {

// A rate that is no number must not cost the file its tag.
double ReadSampleRate(ByteReader& in) try {
  // The ten bytes are taken before the conversion can throw, so the reader stands behind the rate
  // either way and the AIFC fields that follow are read from the right place.
  return LoadExtended80(SwapExtended80Bytes(in.Array<10>()));
} catch (const std::range_error&) {
  return 0;
}

// The attribute readers take what a chunk cut short lacks for 0, which stands for unknown; no save relies on them.

TAIFFInformation ReadCommonChunk(TStream& stream, const Chunk& chunk) {
  // The fixed fields take 2 + 4 + 2 + 10 = 18 bytes, the AIFC compression ID 4 and the length of
  // its name 1, which makes 23; a one-byte length allows up to 255 characters more.
  ZeroFilledHeaderReader<23 + 255> in(stream, chunk.body);
  TAIFFInformation info{in.U16BE(), in.U32BE(), in.U16BE(), ReadSampleRate(in)};
  // The form type stands at offset 8. In a plain AIFF the chunk ends with the rate, and what
  // follows is not a compression ID.
  if (stream.Matches(8, "AIFC")) {
    info.CompressionID = in.ID().ToText();
    info.Compression = FromANSI(in.Take(in.U8()));
  }
  return info;
}

std::u16string ReadDFFVersion(TStream& stream, const Chunk& chunk) {
  ZeroFilledHeaderReader<2> in(stream, chunk.body);
  const uint8_t major = in.U8();
  const uint8_t minor = in.U8();
  // Versions 1.0, 1.3, 1.4 and 1.5 are given as text; another one, such as 1.2, gives an empty
  // string.
  return major == 1 && (minor == 0 || (minor >= 3 && minor <= 5)) ? u"1." + ToDecimal(minor) : u"";
}

std::u16string DFFCompressionName(FourCC type) {
  if (type == "DSD ") return u"Not Compressed";
  return type == "DST " ? u"DST Encoded" : u"";
}

void ReadDFFProperties(TStream& stream, const Chunk& properties, TDFFInfo& info) {
  if (!stream.Matches(properties.body, "SND ")) return;
  // At most five chunks are looked at. "ABSS" counts as one although nothing is read from it, and
  // an ID outside the four named here ends the reading, with the values found so far kept.
  int left = 5;
  for (const Chunk& chunk : Chunks(stream, ChunkDialect::DSDIFF, properties.body + sizeof(FourCC), properties.End())) {
    ZeroFilledHeaderReader<4> in(stream, chunk.body);
    if (chunk.id == "FS  ") {
      info.SampleRate = in.U32BE();
    } else if (chunk.id == "CHNL") {
      info.ChannelNumber = in.U16BE();
    } else if (chunk.id == "CMPR") {
      info.CompressionName = DFFCompressionName(in.ID());
    } else if (chunk.id != "ABSS") {
      return;
    }
    if (--left == 0) return;
  }
}

// A sample is one bit per channel: 28,224,000 samples of 2 channels make 7,056,000 bytes. The cast
// comes first so that the product cannot overflow an integer.
double UncompressedSize(const TDFFInfo& info) { return static_cast<double>(info.SampleCount) * info.ChannelNumber / 8; }

void SetDFFPlayTime(TDFFInfo& info, double seconds) {
  info.PlayTime = seconds;
  // The sample count has to be set before the bit rate, since UncompressedSize reads it. Both need
  // the sample rate and channel count to be known already.
  info.SampleCount = Round<uint64_t>(seconds * info.SampleRate);
  info.BitRate = Round<uint32_t>(KilobitsPerSecond(UncompressedSize(info), seconds));
}

void ReadDSDSound(const Chunk& sound, TDFFInfo& info) {
  info.SoundDataLength = sound.size;
  // Bits divided by channels and by rate give seconds, cut to whole ones: 7,200,000 bytes in
  // stereo at 2,822,400 Hz last 10.2 seconds and count as 10.
  SetDFFPlayTime(info, std::trunc(Quotient(Quotient(8.0 * sound.size, info.ChannelNumber), info.SampleRate)));
  info.Ratio = 1;
}

void ReadDSTSound(TStream& stream, const Chunk& sound, TDFFInfo& info) {
  info.SoundDataLength = sound.size;
  // The frame information has to be the first chunk inside the sound chunk; otherwise only the
  // data length is set.
  const Chunk frames = ReadChunk(stream, ChunkDialect::DSDIFF, sound.body);
  if (frames.id != "FRTE") return;
  ZeroFilledHeaderReader<6> in(stream, frames.body);
  info.DSTFramesCount = in.U32BE();
  info.DSTFramesRate = in.U16BE();
  // 750 frames at 75 a second make 10 seconds. This also fills in the sample count, which the
  // ratio below depends on.
  SetDFFPlayTime(info, Quotient(info.DSTFramesCount, info.DSTFramesRate));
  info.Ratio = Quotient(sound.size, UncompressedSize(info));
}

// False for a chunk that DSDIFF does not know.
bool ReadDFFChunk(TStream& stream, const Chunk& chunk, TDFFInfo& info) {
  constexpr FourCC kOtherChunks[] = {"DSTI", "COMT", "DIIN", "MANF", "ID3 "};
  if (chunk.id == "FVER") {
    info.FormatVersion = ReadDFFVersion(stream, chunk);
  } else if (chunk.id == "PROP") {
    ReadDFFProperties(stream, chunk, info);
  } else if (chunk.id == "DSD ") {
    ReadDSDSound(chunk, info);
  } else if (chunk.id == "DST ") {
    ReadDSTSound(stream, chunk, info);
  } else {
    // Chunks in the list hold nothing that is wanted here, but they do not end the reading as an
    // unknown ID does.
    return std::ranges::count(kOtherChunks, chunk.id) > 0;
  }
  return true;
}

// Reads nothing more after the chunks that the walk has met so far have been read.
void TakeDFFChunk(TStream& stream, const Chunk& chunk, ContainerChunks& chunks) {
  // The counter is both a budget and a switch. The last chunk of the budget or an unknown one
  // brings it to 0, and the first test then skips the reading while the walk itself goes on.
  if (chunks.dffChunksLeft > 0 && (!ReadDFFChunk(stream, chunk, chunks.dff) || --chunks.dffChunksLeft == 0))
    chunks.dffChunksLeft = 0;
}

ContainerChunks WalkForm(TStream& stream, ChunkDialect dialect) {
  ContainerChunks chunks;
  // The returned layout is not used; the result is what the callback has put into `chunks`, which
  // it refers to by address.
  ReadFormLayout(stream, dialect, chunks.Note(stream));
  return chunks;
}

}  // namespace

ChunkNote ContainerChunks::Note(TStream& stream) {
  return [this, &stream](const Chunk& chunk, const FormLayout& layout) {
    // Copied anew at each chunk, so the values noted last are the ones that remain after the walk.
    ds64 = layout.ds64;
    audio = layout.audio;
    if (layout.dialect == ChunkDialect::DSDIFF) return TakeDFFChunk(stream, chunk, *this);
    // The first format chunk counts; later ones are ignored.
    if (!format && chunk.id == (layout.dialect == ChunkDialect::AIFF ? "COMM" : "fmt ")) format = chunk;
  };
}

ID3v2WAVAttributes ReadWAVFormat(TStream& stream) {
  return ReadWAVFormat(stream, WalkForm(stream, stream.Matches(0, "RF64") ? ChunkDialect::RF64 : ChunkDialect::RIFF));
}

ID3v2WAVAttributes ReadWAVFormat(TStream& stream, const ContainerChunks& chunks) {
  ID3v2WAVAttributes wave;
  if (chunks.format) wave.Format = ReadWaveFmt(stream, *chunks.format);
  // The count in "ds64" takes precedence over one worked out from the data size. Without it,
  // 1,764,000 bytes in blocks of 4 give 441,000 samples; a block size of 0 leaves the count at 0.
  if (chunks.ds64) {
    wave.SampleCount = chunks.ds64->sampleCount;
  } else if (const auto& data = chunks.audio; data && wave.Format.BlockAlign != 0) {
    wave.SampleCount = data->size / wave.Format.BlockAlign;
  }
  wave.PlayTime = Quotient(wave.SampleCount, wave.Format.SamplesPerSec);
  wave.BitRate = wave.Format.AvgBytesPerSec / kBytesPerKilobit;
  return wave;
}

ID3v2AIFFAttributes ReadAIFFInfo(TStream& stream) { return ReadAIFFInfo(stream, WalkForm(stream, ChunkDialect::AIFF)); }

ID3v2AIFFAttributes ReadAIFFInfo(TStream& stream, const ContainerChunks& chunks) {
  ID3v2AIFFAttributes aiff;
  if (chunks.format) aiff.Format = ReadCommonChunk(stream, *chunks.format);
  const double playTime = Quotient(aiff.Format.SampleFrames, aiff.Format.SampleRate);
  // An extreme sample rate can make the quotient infinite or no number, which must not reach the
  // bit rate below.
  aiff.PlayTime = std::isfinite(playTime) ? playTime : 0;
  // Adding a half before truncating rounds to the nearest: 1411.2 becomes 1411.7 and then 1411.
  aiff.BitRate = Truncate<int32_t>(KilobitsPerSecond(chunks.audio.value_or(Chunk()).size, aiff.PlayTime) + 0.5);
  return aiff;
}

int32_t TDSFInfo::BitRate() const {
  // The sample count is that of one channel, hence the factor; the cast keeps the product out of
  // integer arithmetic.
  const double bytes = static_cast<double>(SampleCount) * ChannelNumber * BitsPerSample / 8;
  return Round<int32_t>(KilobitsPerSecond(bytes, PlayTime));
}

std::optional<TDSFInfo> ReadDSFFormat(TStream& stream) {
  const auto body = FindDSFFormat(stream);
  if (!body) return std::nullopt;
  // Seven fields of 4 bytes and the sample count of 8 make 36. They are read in file order, so
  // none can be moved or left out.
  ZeroFilledHeaderReader<36> in(stream, *body);
  TDSFInfo info;
  info.FormatVersion = in.U32LE();
  info.FormatID = in.U32LE();
  // A type above the last enumerator leaves dsfctUnknown, but its bytes are consumed all the same.
  if (const uint32_t type = in.U32LE(); type <= dsfct51Channels) info.ChannelType = static_cast<TDSFChannelType>(type);
  info.ChannelNumber = in.U32LE();
  info.SamplingFrequency = in.U32LE();
  info.BitsPerSample = in.U32LE();
  info.SampleCount = in.U64LE();
  info.BlockSizePerChannel = in.U32LE();
  info.PlayTime = Quotient(info.SampleCount, info.SamplingFrequency);
  return info;
}

bool TDFFInfo::LoadFromFile(std::u16string_view fileName) {
  TFileStream file(fileName, FileMode::Read);
  return LoadFromStream(file);
}

bool TDFFInfo::LoadFromStream(TStream& stream) {
  // Clearing first means that a stream which is not DSDIFF leaves no values of an earlier file
  // behind.
  ResetData();
  // The position has to be set before `form` is built, which is given no offset of its own.
  stream.SetPosition(ReadID3v2TagSize(stream, 0));
  TailStream form(stream);
  if (PeekFormDialect(form) != ChunkDialect::DSDIFF) return false;
  *this = WalkForm(form, ChunkDialect::DSDIFF).dff;
  return true;
}

}  // namespace quendra
