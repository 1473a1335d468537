#include "mp4/chunk_offsets.h"

#include <algorithm>

namespace quendra {
namespace {

// Far beyond any file, and far enough from the limit of the type.
constexpr int64_t kBeyondAnyFile = int64_t{1} << 62;

void Require(bool condition) {
  if (!condition) throw EStreamError("An offset cannot follow the data.");
}

struct FullBox {
  explicit FullBox(ByteReader& in) : version(in.U8()), flags(in.U24BE()) {}

  // Of the times and offsets in "saio" and "tfra".
  size_t FieldWidth() const { return version == 0 ? 4 : 8; }

  uint8_t version;
  uint32_t flags;
};

// Rows that each hold one offset of 4 or 8 bytes.
struct OffsetRows {
  uint32_t count;
  size_t width;
  size_t before = 0;
  size_t after = 0;
};

// These read the fields in front of the rows.
OffsetRows ReadChunkTable(ByteReader& in, size_t width) {
  in.Skip(kAtomVersionSize);
  const uint32_t count = in.U32BE();
  Require(in.Left() == uint64_t{count} * width);
  return {count, width};
}

OffsetRows ReadStco(ByteReader& in) { return ReadChunkTable(in, 4); }
OffsetRows ReadCo64(ByteReader& in) { return ReadChunkTable(in, 8); }

OffsetRows ReadSaio(ByteReader& in) {
  constexpr uint32_t kHasInfoType = 1;
  const FullBox box(in);
  if ((box.flags & kHasInfoType) != 0) in.Skip(8);
  return {in.U32BE(), box.FieldWidth()};
}

OffsetRows ReadTfhd(ByteReader& in) {
  constexpr uint32_t kHasBaseDataOffset = 1;
  const FullBox box(in);
  in.Skip(4);  // The track.
  return {(box.flags & kHasBaseDataOffset) != 0 ? 1U : 0U, 8};
}

OffsetRows ReadTfra(ByteReader& in) {
  const FullBox box(in);
  in.Skip(4);  // The track.
  // A row is a time, the offset and three numbers, whose sizes less one are given in two bits each.
  const uint32_t sizes = in.U32BE();
  const size_t numbersSize = 3 + (sizes & 3) + (sizes >> 2 & 3) + (sizes >> 4 & 3);
  return {in.U32BE(), box.FieldWidth(), box.FieldWidth(), numbersSize};
}

// Which file the offsets of a track are counted in.
enum class DataPlace { ThisFile, OtherFile, Both };

DataPlace FindDataPlace(TStream& stream, const MP4AtomHeader& trak) {
  constexpr uint32_t kSelfContained = 1;
  const auto dref = MP4AtomWalk(stream, trak, AtomCheck::Lenient).Find("mdia/minf/dinf/dref");
  if (!dref) return DataPlace::ThisFile;
  bool here = false;
  bool elsewhere = false;
  for (const MP4AtomHeader& entry : MP4AtomWalk(stream, dref->After(kAtomVersionSize + 4), AtomCheck::Lenient)) {
    const Bytes fields = ReadAtomBody(stream, entry, kAtomVersionSize);
    auto in = ByteReader::ZeroFilled(fields);
    const bool namesNoFile = entry.BodySize() <= kAtomVersionSize + 1;
    ((FullBox(in).flags & kSelfContained) != 0 || namesNoFile ? here : elsewhere) = true;
  }
  if (!elsewhere) return DataPlace::ThisFile;
  return here ? DataPlace::Both : DataPlace::OtherFile;
}

// Every step raises EStreamError when it fails.
class OffsetShifter {
 public:
  OffsetShifter(TStream& stream, const MP4AtomHeader& moov, const MP4Moves& moves)
      : stream_(stream), file_(stream, WholeMP4Atoms(stream)), moov_(moov), moves_(moves) {}

  void ShiftChunkOffsets32() { ShiftTracks(file_.FindAll("moov/trak"), "mdia/minf/stbl/stco", ReadStco); }
  void ShiftChunkOffsets64() { ShiftTracks(file_.FindAll("moov/trak"), "mdia/minf/stbl/co64", ReadCo64); }

  // These lead to the parameters of encrypted samples, which may stand inside "moov" itself.
  void ShiftAuxiliaryOffsets() {
    ShiftTracks(MP4AtomWalk(stream_, moov_).FindAll("trak"), "mdia/minf/stbl/saio", ReadSaio, AtomCheck::Lenient);
  }

  void ShiftFragmentOffsets() {
    const DataPlace place = hasDataElsewhere_ ? DataPlace::Both : DataPlace::ThisFile;
    for (const MP4AtomHeader& tfhd : file_.FindAll("moof/traf/tfhd")) Shift(tfhd, ReadTfhd, place);
    for (const MP4AtomHeader& tfra : file_.FindAll("mfra/tfra")) Shift(tfra, ReadTfra, DataPlace::ThisFile);
  }

  void RefuseOtherOffsets() const {
    const MP4AtomWalk file(stream_, WholeMP4Atoms(stream_), AtomCheck::Lenient);
    // A compressed movie hides its tables.
    Require(file.FindAll("moov/cmov").empty());
    // These count from their own place, and would then count across "moov".
    for (const std::string_view type : {"sidx", "moof"})
      if (const auto first = file.Find(type)) Require(first->offset > moov_.offset);
    // The locations of pictures and other files that are stored as items.
    for (const std::string_view path : {"meta", "moov/meta", "moov/trak/meta", "moov/udta/meta"})
      for (const MP4AtomHeader& meta : file.FindAll(path))
        Require(!MP4AtomWalk(stream_, MetaAtomContent(stream_, meta), AtomCheck::Lenient).Find("iloc"));
  }

  std::vector<MP4Patch> TakePatches() {
    std::ranges::sort(patches_, {}, &MP4Patch::offset);
    return std::move(patches_);
  }

 private:
  using RowsReader = OffsetRows (*)(ByteReader&);

  void ShiftTracks(const std::vector<MP4AtomHeader>& tracks, std::string_view path, RowsReader readRows,
                   AtomCheck check = AtomCheck::Strict) {
    for (const MP4AtomHeader& trak : tracks) {
      const DataPlace place = FindDataPlace(stream_, trak);
      hasDataElsewhere_ |= place != DataPlace::ThisFile;
      if (place == DataPlace::OtherFile) continue;
      for (const MP4AtomHeader& table : MP4AtomWalk(stream_, trak, check).FindAll(path)) Shift(table, readRows, place);
    }
  }

  void Shift(const MP4AtomHeader& atom, RowsReader readRows, DataPlace place) {
    const Bytes body = ReadAtomBody(stream_, atom);
    ByteReader in(body);
    const OffsetRows rows = readRows(in);
    ByteWriter out;
    out.Reserve(body.size()).Put(ByteView(body).first(in.Position()));
    for (uint32_t row = 0; row < rows.count; ++row) {
      out.Put(in.Take(rows.before));
      if (rows.width == 8) {
        out.U64BE(moves_.NewOffset(static_cast<int64_t>(in.U64BE())));
      } else {
        out.U32BE(moves_.NewOffset(in.U32BE()));
      }
      out.Put(in.Take(rows.after));
    }
    Bytes shifted = out.Put(in.TakeRest()).Finish();
    if (shifted == body) return;
    Require(place == DataPlace::ThisFile);
    patches_.push_back({atom.body, std::move(shifted)});
  }

  TStream& stream_;
  const MP4AtomWalk file_;
  const MP4AtomHeader& moov_;
  const MP4Moves& moves_;
  // Known once the tracks have been gone through.
  bool hasDataElsewhere_ = false;
  std::vector<MP4Patch> patches_;
};

}  // namespace

void MP4Moves::Add(int64_t from, int64_t end, int64_t to) {
  if (from != to) byEnd_[end] = {from, to};
}

void MP4Moves::MoveRestOfFile(int64_t from, int64_t to) {
  restMoves_ = from != to && from < fileSize_;
  if (restMoves_) Add(from, kBeyondAnyFile, to);
}

int64_t MP4Moves::NewOffset(int64_t offset) const {
  const auto next = byEnd_.upper_bound(offset);
  if (next == byEnd_.end() || offset < next->second.from) return offset;
  return offset - next->second.from + next->second.to;
}

MP4OffsetChanges ShiftMP4Offsets(TStream& stream, const MP4AtomHeader& moov, const MP4Moves& moves) {
  OffsetShifter shifter(stream, moov, moves);
  MP4Result failure = MP4Result::CannotShiftOffsets32;
  try {
    if (!moves.IsEmpty()) shifter.ShiftAuxiliaryOffsets();
    if (moves.RestOfFileMoves()) {
      shifter.RefuseOtherOffsets();
      shifter.ShiftChunkOffsets32();
      shifter.ShiftFragmentOffsets();
      failure = MP4Result::CannotShiftOffsets64;
      shifter.ShiftChunkOffsets64();
    }
  } catch (const EStreamError&) {
    return {failure};
  }
  return {MP4Result::Ok, shifter.TakePatches()};
}

}  // namespace quendra
