// Where an ID3v2 tag stands in each kind of file, and how it is put there and taken out.
#pragma once

#include <cstdint>
#include <optional>

#include "id3/chunk_form.h"
#include "id3/dsf_layout.h"
#include "id3/id3v2_result.h"

namespace quendra {

enum TSourceFileType : int32_t { sftUnknown, sftMPEG, sftWAVE, sftRF64, sftAIFF, sftDSF, sftDFF };

// By the first bytes alone. Below, sftUnknown stands for a file whose tag, if it has one, comes first.
TSourceFileType DetectID3v2Container(TStream& stream);

struct ID3v2TagSpace {
  // The padding with which a new tag fills this space, which now holds `oldPadding` bytes of it; nothing when the tag
  // is too large or would leave too much. A tag that shrinks by no more than `largestPadding` keeps its place up to
  // twice that padding, so that a small change never copies the file, while a large cut gives its bytes back.
  std::optional<uint32_t> PaddingFor(int64_t newSize, uint32_t largestPadding, int64_t oldPadding = 0) const;

  int64_t offset = 0;
  // With the footer, and never more than the tag's chunk holds.
  int64_t size = 0;
  // Where what holds the tag ends: its chunk's body, or the stream when that ends first.
  int64_t end = 0;
  // The chunk runs past the end of the stream: bytes that it claims are not there.
  bool isCut = false;
};

// Where the tag of a file of one kind stands, as one reading of the file finds it, for the load, the save and the
// removal alike. A form of chunks is walked once, when this is made; `note` sees every chunk of that walk.
class ID3v2Location {
 public:
  ID3v2Location(TStream& stream, TSourceFileType container, const ChunkNote& note = {});

  const std::optional<ID3v2TagSpace>& Space() const { return space_; }
  // The change that puts a complete tag in place of the old one, or adds it. These raise ID3v2Refusal.
  Splice PlanSave(Bytes tag) const;
  Splice PlanRemoval() const;

 private:
  TStream& stream_;
  TSourceFileType container_;
  std::optional<ChunkForm> form_;
  std::optional<ID3v2TagSpace> space_;
};

inline std::optional<ID3v2TagSpace> LocateID3v2Tag(TStream& stream, TSourceFileType container) {
  return ID3v2Location(stream, container).Space();
}

// The same, container by container.

inline bool IsRIFFHeader(TStream& stream) { return DetectID3v2Container(stream) == sftWAVE; }
inline bool IsRF64Header(TStream& stream) { return DetectID3v2Container(stream) == sftRF64; }
inline bool IsFORMHeader(TStream& stream) { return DetectID3v2Container(stream) == sftAIFF; }
inline bool IsDSFHeader(TStream& stream) { return DetectID3v2Container(stream) == sftDSF; }
inline bool IsDFFHeader(TStream& stream) { return DetectID3v2Container(stream) == sftDFF; }

inline std::optional<Chunk> FindWAVID3Chunk(TStream& in) { return ChunkForm(in, ChunkDialect::RIFF).FindTag(); }
inline std::optional<Chunk> FindRF64ID3Chunk(TStream& in) { return ChunkForm(in, ChunkDialect::RF64).FindTag(); }
inline std::optional<Chunk> FindAIFFID3Chunk(TStream& in) { return ChunkForm(in, ChunkDialect::AIFF).FindTag(); }
inline std::optional<Chunk> FindDFFID3Chunk(TStream& in) { return ChunkForm(in, ChunkDialect::DSDIFF).FindTag(); }

// Whether the stream holds all that the header declares.
bool ValidateDFFHeader(TStream& stream);

// These take the complete tag, with its padding. Resizing gives NoTag when there is no chunk.
ID3v2Result AddWAVID3Chunk(SaveTarget& target, Bytes tag);
ID3v2Result AddRF64ID3Chunk(SaveTarget& target, Bytes tag);
ID3v2Result AddAIFFID3Chunk(SaveTarget& target, Bytes tag);
ID3v2Result ResizeWAVID3Chunk(SaveTarget& target, Bytes tag);
ID3v2Result ResizeRF64ID3Chunk(SaveTarget& target, Bytes tag);
ID3v2Result ResizeAIFFID3Chunk(SaveTarget& target, Bytes tag);

}  // namespace quendra
