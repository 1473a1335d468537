#include "streams/splice.h"

#include <algorithm>

#include "streams/memory_stream.h"

namespace quendra {
namespace {

// The unchanged bytes that a change in place rewrites are held in memory, so more than this goes through a copy.
constexpr int64_t kLargestRewriteInPlace = 4 << 20;

template <class Step>
void Attempt(Step step) noexcept {
  try {
    step();
  } catch (const std::exception&) {
    // The first failure is the one to report, and the other steps may still succeed.
  }
}

}  // namespace

Splice& Splice::Replace(int64_t offset, int64_t length, Bytes bytes) { return Add({offset, length, std::move(bytes)}); }

Splice& Splice::Overwrite(int64_t offset, Bytes bytes) {
  const int64_t length = std::ssize(bytes);
  return Replace(offset, length, std::move(bytes));
}

Splice& Splice::Transform(int64_t offset, int64_t length, Producer producer) {
  return Add({offset, length, {}, std::move(producer)}).AlwaysCopy();
}

Splice& Splice::AudioEndsAt(int64_t offset) {
  audioEnd_ = offset;
  return *this;
}

Splice& Splice::AlwaysCopy() {
  alwaysCopy_ = true;
  return *this;
}

Splice& Splice::Add(Edit edit) {
  // An insertion goes before a replacement that starts at the same offset.
  const auto order = [](const Edit& e) { return std::pair(e.offset, e.length > 0); };
  const auto place = std::ranges::upper_bound(edits_, order(edit), {}, order);
  edits_.insert(place, std::move(edit));
  return *this;
}

void Splice::Validate(int64_t size) const {
  int64_t reached = 0;
  for (const Edit& edit : edits_) {
    if (edit.offset < reached || edit.offset > size || edit.length < 0 || edit.length > size - edit.offset)
      throw EStreamError("A change lies outside the stream or overlaps another.");
    reached = edit.End();
  }
}

bool Splice::NeedsCopy(int64_t size) const {
  // A file that becomes shorter would need a second step, after its new bytes, to set its length.
  if (alwaysCopy_ || Growth() < 0) return true;
  if (edits_.empty()) return false;
  const auto shifting = std::ranges::find_if_not(edits_, &Edit::KeepsLength);
  const int64_t end = InPlaceEnd(size);
  int64_t rewritten = 0;
  for (auto edit = edits_.begin(); edit != edits_.end(); ++edit) {
    const int64_t kept = (edit + 1 == edits_.end() ? end : edit[1].offset) - edit->End();
    // What follows a change of length moves, which audio may not.
    if (kept > 0 && edit >= shifting && edit->End() < audioEnd_) return true;
    rewritten += kept;
  }
  return rewritten > kLargestRewriteInPlace;
}

int64_t Splice::Growth() const {
  int64_t growth = 0;
  for (const Edit& edit : edits_)
    if (!edit.producer) growth += std::ssize(edit.bytes) - edit.length;
  return growth;
}

int64_t Splice::InPlaceEnd(int64_t size) const {
  const bool keepsLength =
      Growth() == 0 && std::ranges::none_of(edits_, [](const Edit& edit) { return bool(edit.producer); });
  return keepsLength ? edits_.back().End() : size;
}

void Splice::Render(TStream& source, TStream& out) const { RenderRange(0, source.Size(), source, out); }

void Splice::RenderRange(int64_t offset, int64_t end, TStream& source, TStream& out) const {
  for (const Edit& edit : edits_) {
    out.CopyRange(source, offset, edit.offset - offset);
    if (edit.producer) {
      edit.producer(source, out);
    } else {
      out.WriteBuffer(edit.bytes);
    }
    offset = edit.End();
  }
  out.CopyRange(source, offset, end - offset);
}

void Splice::ApplyInPlace(TStream& stream) const {
  if (edits_.empty()) return;
  // One range from the first change to the last, or to the end where the length changes, written at once: a death
  // before that write leaves the old content, one after it the new.
  const int64_t oldSize = stream.Size();
  const int64_t start = edits_.front().offset;
  const int64_t end = InPlaceEnd(oldSize);
  TMemoryStream range;
  RenderRange(start, end, stream, range);
  const Bytes old = stream.BytesAt(start, end - start);
  const int64_t newSize = oldSize + range.Size() - (end - start);

  try {
    stream.WriteAt(start, range.Memory());
    if (newSize < oldSize) stream.SetSize(newSize);
    stream.Flush();
  } catch (const std::exception&) {
    // Part of the range may have been written; the old bytes fit where they were.
    Attempt([&] { stream.Flush(); });
    Attempt([&] { stream.WriteAt(start, old); });
    if (newSize != oldSize || stream.Size() != oldSize) Attempt([&] { stream.SetSize(oldSize); });
    Attempt([&] { stream.Flush(); });
    throw;
  }
}

}  // namespace quendra
