#include "streams/splice.h"

#include <algorithm>

#include "streams/memory_stream.h"

namespace quendra {
namespace {

// What is shifted in place is held in memory twice, so more than this goes through a copy instead.
constexpr int64_t kLargestShiftInPlace = 4 << 20;

struct Patch {
  int64_t offset;
  ByteView bytes;
  // What the patch covers of the old content.
  Bytes old;
};

template <class Step>
void Attempt(Step step) noexcept {
  try {
    step();
  } catch (const std::exception&) {
    // The first failure is the one to report, and the other steps may still succeed.
  }
}

void Undo(TStream& stream, const std::vector<Patch>& patches, int64_t oldSize) {
  Attempt([&] { stream.Flush(); });
  if (stream.Size() != oldSize) Attempt([&] { stream.SetSize(oldSize); });
  for (const Patch& patch : patches) {
    Attempt([&] {
      if (!patch.old.empty()) stream.WriteAt(patch.offset, patch.old);
      stream.Flush();
    });
  }
}

void WritePatches(TStream& stream, const std::vector<Patch>& patches, int64_t newSize) {
  // New space is claimed and filled first: a full disk or a size limit then shows before an old byte has changed.
  if (newSize > stream.Size()) {
    const Patch& last = patches.back();
    stream.SetSize(newSize);
    stream.WriteAt(last.offset + std::ssize(last.old), last.bytes.subspan(last.old.size()));
  }
  // From the back, so that the size fields in front announce nothing that is not there yet.
  std::for_each(patches.rbegin(), patches.rend(), [&](const Patch& patch) {
    if (!patch.old.empty()) stream.WriteAt(patch.offset, patch.bytes.first(patch.old.size()));
  });
  stream.Flush();
  if (newSize < stream.Size()) stream.SetSize(newSize);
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
  if (alwaysCopy_) return true;
  const auto first = std::ranges::find_if_not(edits_, &Edit::KeepsLength);
  int64_t shifted = 0;
  for (auto edit = first; edit != edits_.end(); ++edit) {
    const int64_t kept = (edit + 1 == edits_.end() ? size : edit[1].offset) - edit->End();
    if (kept > 0 && edit->End() < audioEnd_) return true;
    shifted += kept;
  }
  return shifted > kLargestShiftInPlace;
}

int64_t Splice::Growth() const {
  int64_t growth = 0;
  for (const Edit& edit : edits_)
    if (!edit.producer) growth += std::ssize(edit.bytes) - edit.length;
  return growth;
}

void Splice::Render(TStream& source, TStream& out) const { RenderFrom(edits_.begin(), 0, source, out); }

void Splice::RenderFrom(Edits::const_iterator first, int64_t offset, TStream& source, TStream& out) const {
  for (const Edit& edit : std::span(first, edits_.end())) {
    out.CopyRange(source, offset, edit.offset - offset);
    if (edit.producer) {
      edit.producer(source, out);
    } else {
      out.WriteBuffer(edit.bytes);
    }
    offset = edit.End();
  }
  out.CopyRange(source, offset, source.Size() - offset);
}

void Splice::ApplyInPlace(TStream& stream) const {
  const int64_t oldSize = stream.Size();
  int64_t newSize = oldSize;
  std::vector<Patch> patches;
  const auto addPatch = [&](int64_t offset, ByteView bytes) {
    patches.push_back({offset, bytes, stream.BytesAt(offset, std::min(std::ssize(bytes), oldSize - offset))});
  };

  // Everything from the first change of length on is one patch.
  const auto shifting = std::ranges::find_if_not(edits_, &Edit::KeepsLength);
  for (const Edit& edit : std::span(edits_.begin(), shifting)) addPatch(edit.offset, edit.bytes);
  TMemoryStream tail;
  if (shifting != edits_.end()) {
    RenderFrom(shifting, shifting->offset, stream, tail);
    addPatch(shifting->offset, tail.Memory());
    newSize = shifting->offset + tail.Size();
  }

  try {
    WritePatches(stream, patches, newSize);
  } catch (const std::exception&) {
    Undo(stream, patches, oldSize);
    throw;
  }
}

}  // namespace quendra
