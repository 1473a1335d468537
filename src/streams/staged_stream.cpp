/*
 * Describes the content after a series of splices as a list of pieces, each pointing into the
 * original or at bytes that a splice brought. Staging renders a splice into a recorder, whose
 * pieces become the new list, so the next splice uses offsets of the content staged so far. Reads
 * go through the list, and at the end it is turned back into one splice on the original.
 */
#include "streams/staged_stream.h"

#include <algorithm>

#include "streams/byte_writer.h"

namespace quendra {
namespace {

[[noreturn]] void Refuse() { throw EStreamError("A staged stream is changed by splices only."); }

}  // namespace

// What a splice is rendered into: it notes where the bytes come from instead of copying them.
class StagedStream::Recorder : public TStream {
 public:
  explicit Recorder(const StagedStream& staged) : staged_(staged) {}

  int64_t Size() const override { return Position(); }
  void SetSize(int64_t) override { Refuse(); }
  size_t ReadAt(int64_t, std::span<uint8_t>) override { Refuse(); }

  void WriteAt(int64_t offset, ByteView bytes) override {
    if (!bytes.empty()) pieces.push_back({offset, std::ssize(bytes), 0, std::make_shared<Bytes>(ToBytes(bytes))});
  }

  void CopyRange(TStream& source, int64_t offset, int64_t count) override {
    if (&source != &staged_) return TStream::CopyRange(source, offset, count);
    // The pieces are copies that share their added bytes, so nothing is read here. Seek moves the
    // position on as a write would have done.
    for (Piece& piece : staged_.PiecesOf(offset, count)) {
      piece.offset = Position();
      Seek(piece.size, soCurrent);
      pieces.push_back(std::move(piece));
    }
  }

  std::vector<Piece> pieces;

 private:
  const StagedStream& staged_;
};

StagedStream::StagedStream(TStream& original) : original_(original), pieces_{{0, original.Size(), 0, nullptr}} {}

void StagedStream::Stage(const Splice& splice) {
  Recorder recorder(*this);
  splice.Render(*this, recorder);
  // Asked before the pieces are exchanged, since the splice's offsets and Size() belong to the
  // content it was rendered from. Once true it stays, because the splice's audio end is not kept.
  needsCopy_ = needsCopy_ || splice.NeedsCopy(Size());
  pieces_ = std::move(recorder.pieces);
}

Splice StagedStream::Combined() const {
  Splice splice;
  ByteWriter added;
  int64_t reached = 0;
  // Replaces the original's bytes from `reached` up to `kept` with what has gathered in `added`.
  // With an original of 100 bytes and the pieces "10 added, then 80 from 20", this gives
  // Replace(0, 20, those 10), and the last call adds nothing.
  const auto replaceUpTo = [&](int64_t kept) {
    if (kept != reached || added.Size() > 0) splice.Replace(reached, kept - reached, added.Finish());
  };
  for (const Piece& piece : pieces_) {
    if (piece.added) {
      added.Put(ByteView(*piece.added).subspan(piece.from, piece.size));
    } else if (piece.from < reached) {
      // A producer may repeat or reorder old bytes, which a splice cannot say.
      added.Put(original_.BytesAt(piece.from, piece.size));
    } else {
      replaceUpTo(piece.from);
      reached = piece.from + piece.size;
    }
  }
  replaceUpTo(original_.Size());
  // Where no stage has moved audio, all of them together do not either.
  return std::move(needsCopy_ ? splice.AlwaysCopy() : splice.AudioEndsAt(0));
}

size_t StagedStream::ReadAt(int64_t offset, std::span<uint8_t> buffer) {
  if (offset < 0 || offset >= Size()) return 0;
  size_t done = 0;
  for (const Piece& piece : PiecesOf(offset, std::ssize(buffer))) {
    const auto part = buffer.subspan(done, piece.size);
    if (piece.added) {
      std::copy_n(piece.added->begin() + piece.from, piece.size, part.begin());
    } else if (original_.ReadAt(piece.from, part) != part.size()) {
      throw EStreamError("The stream ends early.");
    }
    done += part.size();
  }
  return done;
}

void StagedStream::SetSize(int64_t) { Refuse(); }

void StagedStream::WriteAt(int64_t, ByteView) { Refuse(); }

std::vector<StagedStream::Piece> StagedStream::PiecesOf(int64_t offset, int64_t count) const {
  std::vector<Piece> parts;
  const int64_t end = offset + count;
  // The pieces lie in order without gaps, so the first one that ends behind `offset` holds it.
  // With pieces ending at 10 and 30, offset 10 finds the second.
  for (auto piece = std::ranges::upper_bound(pieces_, offset, {}, &Piece::End); piece != pieces_.end() && offset < end;
       ++piece) {
    const int64_t size = std::min(end, piece->End()) - offset;
    parts.push_back({offset, size, piece->from + offset - piece->offset, piece->added});
    offset += size;
  }
  return parts;
}

}  // namespace quendra
