// Where the chunks of a RIFF WAVE, RF64, AIFF or DSDIFF form lie: its audio, its end as declared and as found. The
// ID3v2 chunk, the WAV codec and the repair share this one walk, so that a save replaces all that a load can find.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "streams/chunks.h"
#include "streams/splice.h"

namespace quendra {

// More unknown bytes than these right behind the audio are taken for audio that its size leaves out.
inline constexpr int64_t kLargestUnknownTrailer = 64 << 10;

// Sizes are trusted no further than the stream: recorders that were interrupted or wrote into a pipe leave wrong ones.
struct FormLayout {
  // Whether "data", "SSND", "DSD " or "DST " holds the audio of the dialect.
  bool IsAudio(FourCC id) const;
  // An audio chunk that declares no audio: its size was never filled in.
  bool IsDeclaredEmpty(const Chunk& chunk) const;

  ChunkDialect dialect = ChunkDialect::RIFF;
  // The header is that of the dialect, with an audio form type. Any other stream has no chunks.
  bool recognised = false;
  std::optional<Ds64> ds64;
  // RF64: the header's size field leaves the size to "ds64".
  bool sizeInDs64 = false;
  // The end of the form by its size field, which writers leave at 0, at its largest value or out of date.
  int64_t storedEnd = 0;
  // The end of the form by its chunks: the stored one, unless whole chunks follow one another from there to the end
  // of the stream, as writers append them without changing the size and as a save leaves them that dies before it
  // writes the size. A streamed form ends with its audio.
  int64_t end = 0;
  // The audio chunk's size field says that it runs to the end of the stream: a writer into a pipe cannot go back to
  // fill in the sizes. `audio` has the size that it has in the stream, up to the tags that other writers append.
  bool isStreamed = false;
  // The whole chunk that runs from inside the form past that end: its writer let it grow and left the size.
  std::optional<Chunk> outgrown;
  // The first audio chunk.
  std::optional<Chunk> audio;
  // The end of its last chunk with a whole body, its pad byte counted.
  int64_t chunksEnd = 0;
  // The last chunk of the form has a body of odd size and no pad byte: the stream ends first, or the form does and
  // another format's tag follows. Where its body ends.
  std::optional<int64_t> unpaddedEnd;
  // The chunk of the form whose size cannot be true, mostly because the stream ends inside it; in RF64 also a
  // "ds64" without its numbers.
  std::optional<Chunk> broken;
  // The first chunk of the walk whose body runs past the end of the stream. It ends the walk. A last chunk that lacks
  // only its pad byte is whole, and is read as it stands.
  std::optional<Chunk> overrun;
  // A pad byte in the form is not zero: its writer may not have padded at all.
  bool hasForeignPadByte = false;
  // The audio chunk is empty or was not reached, and bytes follow that are no chunks. They may be the audio.
  bool mayHideAudio = false;
};

// Called for every chunk of the walk, in file order, with the layout as far as the walk has got; it holds nothing of
// its own, so that a form of millions of chunks costs no more memory than one of three.
using ChunkNote = std::function<void(const Chunk& chunk, const FormLayout& layout)>;

// The dialect of the audio form that the stream starts with: RIFF or RF64 of type "WAVE", AIFF of type "AIFF" or
// "AIFC", DSDIFF of type "DSD ". Nothing for any other stream, a header cut short included.
std::optional<ChunkDialect> PeekFormDialect(TStream& stream);

FormLayout ReadFormLayout(TStream& stream, ChunkDialect dialect, const ChunkNote& note = {});

// Whether the form ends with the stream, its last pad byte left out or not: by its chunks, or behind a chunk that has
// outgrown its size.
bool FillsStream(const FormLayout& layout, TStream& stream);

// Whether the form is a WAVE form of the layout's kind in which no chunk runs past the end of the stream. RIFF is
// checked as far as its size says, RF64 to the end of the stream.
bool HoldsItsChunks(const FormLayout& layout);
// The same, with a walk of their own.
bool ValidateRIFFChunks(TStream& stream);
bool ValidateRF64Chunks(TStream& stream);

// Adds the edit that makes the form end at `end`. False when the dialect has no field that can say so.
bool SetFormEnd(Splice& splice, const FormLayout& layout, int64_t end);
// Adds the edit that gives a streamed audio chunk the size that it has. False when its size field cannot hold that.
bool SetStreamedAudioSize(Splice& splice, const FormLayout& layout);

}  // namespace quendra
