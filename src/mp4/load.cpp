// Loading: the way down to the items and the "Xtra" atom.
#include <algorithm>

#include "mp4/mp4_tag.h"
#include "streams/buffered_stream.h"
#include "streams/limits.h"

namespace quendra {
namespace {

// Whether the children of `parent` that a walk has passed end at `reached` as they should. QuickTime may end a list
// of atoms with zeros; anything else there is an atom that cannot be read.
bool EndsCleanly(TStream& stream, const MP4AtomHeader& parent, int64_t reached) {
  const Bytes rest = stream.BytesAt(reached, parent.end - reached);
  return std::ranges::count(rest, 0) == std::ssize(rest);
}

// The lenient walk steps over a header whose size is too small for it, and cuts off one that runs past its parent.
bool IsSound(const MP4AtomHeader& atom, int64_t expected) {
  return atom.offset == expected && atom.declaredSize == atom.Size();
}

}  // namespace

MP4Result TMP4Tag::LoadFromFile(std::u16string_view fileName) {
  auto file = OpenForReading(fileName);
  if (file) return LoadFromStream(*file, true);
  Clear();
  return MP4Result::CannotOpen;
}

MP4Result TMP4Tag::LoadFromStream(TStream& stream, bool buffered) try {
  Clear();
  FileName.clear();
  if (!IsMP4Stream(stream)) return MP4Result::NotMP4;
  skippedXtras_ = !ParseXtra;
  MaybeBuffered source(stream, buffered);
  ReadAttributes(*source);
  ReadUserData(*source);
  return Loaded() ? MP4Result::Ok : MP4Result::NoTag;
} catch (const std::bad_alloc&) {
  // Running out of memory is no property of the file, and the handle tells it apart.
  throw;
} catch (const std::exception&) {
  Report.Stop(LoadStop::Damaged);
  return MP4Result::ReadFailed;
}

bool TMP4Tag::TakeField() {
  if (file_.fields == kMaxFieldsInTag) Report.Stop(LoadStop::TooMany);
  return file_.fields++ < kMaxFieldsInTag;
}

void TMP4Tag::ReadUserData(TStream& stream) {
  const auto moov = MP4AtomWalk(stream, WholeMP4File(stream)).Find("moov");
  if (!moov) return;
  file_.moov = *moov;
  const auto udta = MP4AtomWalk(stream, *moov).Find("udta");
  if (!udta) return;
  file_.udta = *udta;

  bool itemsWanted = true;
  bool xtraWanted = ParseXtra;
  for (const MP4AtomHeader& child : MP4AtomWalk(stream, *udta)) {
    if (child.id == "meta" && ReadMeta(stream, child)) itemsWanted = false;
    if (child.id == "Xtra" && ParseXtra) {
      LoadXtra(stream, child);
      xtraWanted = false;
    }
    if (!itemsWanted && !xtraWanted) break;
  }
}

// Tells whether the atom has a list of items.
bool TMP4Tag::ReadMeta(TStream& stream, const MP4AtomHeader& meta) {
  file_.meta = meta;
  const MP4AtomHeader content = MetaAtomContent(stream, meta);
  // QuickTime's "meta" has no version and flags, which then count as zeros.
  const Bytes fields = ReadAtomBody(stream, meta, content.body - meta.body);
  auto in = ByteReader::ZeroFilled(fields);
  Version = in.U8();
  Flags = in.U32LE();

  const auto ilst = MP4AtomWalk(stream, content).Find("ilst");
  if (!ilst) return false;
  file_.ilst = *ilst;
  int64_t reached = ilst->body;
  for (const MP4AtomHeader& item : MP4AtomWalk(stream, *ilst, AtomCheck::Lenient)) {
    // Behind an item whose size is damaged, nothing can be told apart.
    if (!IsSound(item, reached) || !TakeField()) break;
    ReadAtom(stream, item, AddAtom(item.id));
    file_.loaded = true;
    reached = item.end;
  }
  if (!EndsCleanly(stream, *ilst, reached)) Report.Stop(LoadStop::Damaged);
  return true;
}

void TMP4Tag::ReadAtom(TStream& stream, const MP4AtomHeader& header, TMP4Atom& atom) {
  atom.Size = static_cast<uint32_t>(header.declaredSize);
  ByteWriter others;
  // The item's own size is sound, so the items behind a damaged child can still be read.
  int64_t reached = header.body;
  for (const MP4AtomHeader& child : MP4AtomWalk(stream, header, AtomCheck::Lenient)) {
    if (!IsSound(child, reached) || (child.id == "data" && !TakeField())) break;
    reached = child.end;
    if (child.id == "data") {
      ReadAtomData(stream, child, atom.AddData(), !ParseCoverArts && atom.ID == kMP4CoverAtom);
    } else if (child.id == "mean") {
      atom.mean.Data = ReadAtomBody(stream, child);
    } else if (child.id == "name") {
      atom.name.Data = ReadAtomBody(stream, child);
    } else {
      WriteAtomHeader(others, child.id, AtomSizeFor(child.BodySize()));
      others.Put(ReadAtomBody(stream, child));
    }
  }
  atom.OtherChildren = others.Finish();
  if (!EndsCleanly(stream, header, reached)) Report.Stop(LoadStop::Damaged);
}

void TMP4Tag::ReadAtomData(TStream& stream, const MP4AtomHeader& header, TMP4AtomData& data, bool skipPayload) {
  constexpr int64_t kFieldsSize = 8;
  // Without its type and locale the value would be written back longer than it was.
  if (header.BodySize() < kFieldsSize) Report.Stop(LoadStop::Damaged);
  const Bytes fields = ReadAtomBody(stream, header, kFieldsSize);
  auto in = ByteReader::ZeroFilled(fields);
  data.DataType = in.U32BE();
  data.Reserved = in.U32LE();
  const MP4AtomHeader payload = header.After(kFieldsSize);
  if (skipPayload) {
    data.skipped_ = {skippedPictures_++, payload.BodySize()};
  } else {
    data.Data = ReadAtomBody(stream, payload);
  }
}

}  // namespace quendra
