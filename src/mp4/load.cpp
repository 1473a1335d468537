// Loading: the way down to the items and the "Xtra" atom.
#include "mp4/mp4_tag.h"
#include "streams/buffered_stream.h"

namespace quendra {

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
  // A save then looks at the file again, rather than write over what could not be read.
  skippedXtras_ = true;
  return MP4Result::ReadFailed;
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
  const Bytes fields = ReadAtomBody(stream, meta, content.body - meta.body);
  auto in = ByteReader::ZeroFilled(fields);
  Version = in.U8();
  Flags = in.U32LE();

  const auto ilst = MP4AtomWalk(stream, content).Find("ilst");
  if (!ilst) return false;
  file_.ilst = *ilst;
  for (const MP4AtomHeader& item : MP4AtomWalk(stream, *ilst, AtomCheck::Lenient)) {
    ReadAtom(stream, item, AddAtom(item.id));
    file_.loaded = true;
  }
  return true;
}

void TMP4Tag::ReadAtom(TStream& stream, const MP4AtomHeader& header, TMP4Atom& atom) {
  atom.Size = static_cast<uint32_t>(header.declaredSize);
  ByteWriter others;
  for (const MP4AtomHeader& child : MP4AtomWalk(stream, header, AtomCheck::Lenient)) {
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
}

void TMP4Tag::ReadAtomData(TStream& stream, const MP4AtomHeader& header, TMP4AtomData& data, bool skipPayload) {
  constexpr int64_t kFieldsSize = 8;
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
