#include "mp4/moov_writer.h"

#include <algorithm>

#include "mp4/chunk_offsets.h"

namespace quendra {
namespace {

// Less spare room than this is not made into padding.
constexpr int64_t kLeastSpareRoom = 10;

using AtomList = std::vector<MP4AtomHeader>;

int64_t TotalSize(const AtomList& atoms) {
  int64_t size = 0;
  for (const MP4AtomHeader& atom : atoms) size += atom.Size();
  return size;
}

// The space of the old "moov", and what is to be kept of it.
struct OldMoov {
  // Without one: of no size, behind the last atom. Zeros that end the list of atoms stay behind the new one, where
  // they end it still; before it, they would read as an atom that runs to the end of the file and hides it.
  MP4AtomHeader moov;
  // Behind the "free" atoms that follow.
  int64_t spaceEnd = 0;
  // Without a "moov": a last atom that says it runs to the end of the file.
  std::optional<MP4AtomHeader> openEnded;
  AtomList moovChildren;
  AtomList udtaChildren;
  AtomList metaChildren;
};

bool HoldsOnlyZeros(TStream& stream, int64_t from, int64_t to) {
  constexpr int64_t kBlockSize = 1 << 16;
  for (; from < to; from += kBlockSize) {
    const Bytes block = stream.BytesAt(from, std::min(kBlockSize, to - from));
    if (std::ranges::count(block, 0) != std::ssize(block)) return false;
  }
  return true;
}

// The bytes behind the last whole atom stay as they are, behind the new "moov" or the last atom, and are no room for
// it: a "free" atom among them that claims more than the file holds would take in what follows it.
OldMoov LocateMoov(TStream& stream) {
  const MP4AtomHeader atoms = WholeMP4Atoms(stream);
  OldMoov old{{"moov", atoms.body, atoms.body, atoms.body}, atoms.body};
  bool found = false;
  for (const MP4AtomHeader& atom : MP4AtomWalk(stream, atoms)) {
    if (atom.id == "moov") {
      old = {atom, atom.end};
      found = true;
      break;
    }
    old.moov.offset = old.moov.body = old.moov.end = old.spaceEnd = atom.end;
    if (atom.declaredSize == 0) old.openEnded = atom;
  }
  // Damage may hide a "moov" there, which a new one in front of it would hide in turn.
  if (!found && !HoldsOnlyZeros(stream, atoms.end, stream.Size()))
    throw EStreamError("Corrupted MP4 file. No atom can be read behind the last one.");
  for (const MP4AtomHeader& atom : MP4AtomWalk(stream, atoms.After(old.spaceEnd))) {
    if (atom.id != "free") break;
    old.spaceEnd = atom.end;
  }
  return old;
}

// Notes the children other than padding and those of the types given, and returns those of the type `inner`.
AtomList SortChildren(const MP4AtomWalk& children, AtomList& kept, FourCC inner, FourCC dropped = "free") {
  AtomList inners;
  for (const MP4AtomHeader& child : children)
    if (child.id != "free" && child.id != dropped) (child.id == inner ? inners : kept).push_back(child);
  return inners;
}

// A new "meta" that holds nothing may take the place of one whose children cannot be told apart: of such a one,
// nothing that a reader could find would be lost.
OldMoov ReadOldMoov(TStream& stream, bool mayDropDamagedMeta) {
  OldMoov old = LocateMoov(stream);
  for (const MP4AtomHeader& udta : SortChildren({stream, old.moov}, old.moovChildren, "udta")) {
    for (const MP4AtomHeader& meta : SortChildren({stream, udta}, old.udtaChildren, "meta", "Xtra")) {
      AtomList children;
      try {
        SortChildren({stream, MetaAtomContent(stream, meta)}, children, "ilst");
      } catch (const EStreamError&) {
        if (!mayDropDamagedMeta) throw;
        children.clear();
      }
      std::ranges::copy(children, std::back_inserter(old.metaChildren));
    }
  }
  return old;
}

// The handler is mandatory, and players ignore the items without it. This is the one that Apple's files have.
Bytes BuildHandler() {
  const Bytes body = ByteWriter().Zeros(kAtomVersionSize + 4).ID("mdir").ID("appl").Zeros(9).Finish();
  return ByteWriter().U32BE(kAtomHeaderSize + body.size()).ID("hdlr").Put(body).Finish();
}

class MoovWriter {
 public:
  MoovWriter(TStream& stream, const TMP4Tag& tag, bool keepPadding)
      : stream_(stream),
        tag_(tag),
        xtra_(tag.CreateXtraAtomStream()),
        old_(ReadOldMoov(stream, tag.Count() == 0 && xtra_.empty())) {
    const bool hasHandler = std::ranges::count(old_.metaChildren, FourCC("hdlr"), &MP4AtomHeader::id) > 0;
    if (!hasHandler && tag.Count() > 0) handler_ = BuildHandler();
    padding_ = ChoosePadding(keepPadding);
    fill_ = ChooseFill();
  }

  MP4Change Plan() {
    if (old_.openEnded) splice_.Overwrite(old_.openEnded->offset, ByteWriter().U32BE(old_.openEnded->Size()).Finish());
    if (stream_.Size() == 0) WriteAtomHeader(out_, "ftyp", kAtomHeaderSize);
    WriteMoov();
    moves_.MoveRestOfFile(old_.spaceEnd, start_ + out_.Size());
    const MP4OffsetChanges offsets = ShiftMP4Offsets(stream_, old_.moov, moves_);
    if (offsets.result != MP4Result::Ok) return {offsets.result};
    Finish(offsets.patches);
    return {MP4Result::Ok, std::move(splice_)};
  }

 private:
  int64_t IlstSize() const { return std::max(tag_.CalculateSize(), kAtomHeaderSize); }
  int64_t MetaSize() const {
    return AtomSizeFor(kAtomVersionSize + std::ssize(handler_) + TotalSize(old_.metaChildren) + IlstSize() + padding_);
  }
  int64_t UdtaSize() const { return AtomSizeFor(TotalSize(old_.udtaChildren) + MetaSize() + std::ssize(xtra_)); }
  int64_t MoovSize() const { return AtomSizeFor(TotalSize(old_.moovChildren) + UdtaSize()); }

  int64_t ChoosePadding(bool keepPadding) const {
    const int64_t spare = old_.spaceEnd - old_.moov.offset - MoovSize();
    if (keepPadding && (spare == 0 || spare >= kLeastSpareRoom)) return spare;
    return tag_.PaddingToWrite < kAtomHeaderSize ? 0 : tag_.PaddingToWrite;
  }

  // Where no media follows the old space, the room that the new "moov" leaves of it stays padding behind it, so that
  // the file keeps its length and nothing behind it moves. Less than a header cannot be.
  int64_t ChooseFill() const {
    const int64_t room = old_.spaceEnd - old_.moov.offset - MoovSize();
    if (room < kAtomHeaderSize || room > UINT32_MAX) return 0;
    const MP4AtomWalk rest(stream_, WholeMP4File(stream_).After(old_.spaceEnd), AtomCheck::Lenient);
    return rest.Find("mdat") ? 0 : room;
  }

  void Copy(std::span<const MP4AtomHeader> atoms) {
    for (const MP4AtomHeader& atom : atoms) {
      moves_.Move(atom, start_ + out_.Size());
      out_.Put(stream_.BytesAt(atom.offset, atom.Size()));
    }
  }

  void WriteMoov() {
    WriteAtomHeader(out_, "moov", MoovSize());
    std::span<const MP4AtomHeader> children = old_.moovChildren;
    if (out_.Size() == static_cast<size_t>(old_.moov.HeaderSize()) && MoovSize() == old_.moov.declaredSize) {
      // With the header, the leading children stay, which as a rule are all the tracks, and are not even read.
      // Otherwise the change is one range from the header on, which a write in place makes at once.
      out_.Finish();
      for (start_ = old_.moov.body; !children.empty() && children[0].offset == start_; children = children.subspan(1))
        start_ = children[0].end;
    }
    out_.Reserve(old_.spaceEnd - start_);
    Copy(children);
    WriteAtomHeader(out_, "udta", UdtaSize());
    Copy(old_.udtaChildren);
    WriteMeta();
    out_.Put(xtra_);
    if (fill_ > 0) WriteFree(fill_);
  }

  void WriteFree(int64_t size) {
    const size_t end = out_.Size() + size;
    WriteAtomHeader(out_, "free", size);
    out_.Zeros(end - out_.Size());
  }

  void WriteMeta() {
    WriteAtomHeader(out_, "meta", MetaSize());
    out_.U8(tag_.Version).U24BE(0).Put(handler_);
    Copy(old_.metaChildren);
    WriteAtomHeader(out_, "ilst", IlstSize());
    for (const TMP4Atom& atom : tag_.Atoms) atom.Write(out_);
    if (padding_ > 0) WriteFree(padding_);
  }

  void Finish(const std::vector<MP4Patch>& patches) {
    Bytes written = out_.Finish();
    // A patch in the leading children joins them to the change, which so stays one range.
    const auto inside = [&](const MP4Patch& patch) {
      return patch.offset >= old_.moov.offset && patch.offset < start_;
    };
    if (const auto first = std::ranges::find_if(patches, inside); first != patches.end()) {
      const Bytes leading = stream_.BytesAt(first->offset, start_ - first->offset);
      written.insert(written.begin(), leading.begin(), leading.end());
      start_ = first->offset;
    }
    for (const auto& [offset, bytes] : patches) {
      if (offset >= start_ && offset < old_.spaceEnd) {
        std::ranges::copy(bytes, written.begin() + (moves_.NewOffset(offset) - start_));
      } else {
        splice_.Overwrite(offset, bytes);
      }
    }
    splice_.Replace(start_, old_.spaceEnd - start_, std::move(written));
    const MP4AtomWalk rest(stream_, WholeMP4File(stream_).After(old_.spaceEnd), AtomCheck::Lenient);
    if (moves_.RestOfFileMoves() && !rest.Find("mdat")) splice_.AudioEndsAt(old_.moov.offset);
  }

  TStream& stream_;
  const TMP4Tag& tag_;
  const Bytes xtra_;
  const OldMoov old_;
  Bytes handler_;
  int64_t padding_ = 0;
  int64_t fill_ = 0;

  // What `out_` holds replaces the old content from `start_` to the end of the old space.
  int64_t start_ = old_.moov.offset;
  ByteWriter out_;
  MP4Moves moves_{stream_.Size()};
  Splice splice_;
};

}  // namespace

MP4Change PlanMP4Change(TStream& stream, const TMP4Tag& tag, bool keepPadding) {
  return MoovWriter(stream, tag, keepPadding).Plan();
}

}  // namespace quendra
