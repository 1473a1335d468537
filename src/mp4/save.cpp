// Saving and removing, and keeping through a save what the load had left in the file.
#include <set>

#include "mp4/moov_writer.h"
#include "mp4/mp4_tag.h"
#include "streams/buffered_stream.h"

namespace quendra {
namespace {

std::vector<const TMP4AtomData*> PicturesOf(const TMP4Tag& tag) {
  std::vector<const TMP4AtomData*> pictures;
  for (const TMP4Atom& atom : tag.Atoms) {
    if (atom.ID != kMP4CoverAtom) continue;
    for (const TMP4AtomData& data : atom.Datas) pictures.push_back(&data);
  }
  return pictures;
}

void DeleteSkippedPictures(TMP4Tag& tag) {
  tag.Atoms.DeleteIf([](const TMP4Atom& atom) {
    return atom.Count() > 0 && atom.Datas.CountIf(&TMP4AtomData::IsSkipped) == atom.Count();
  });
  for (TMP4Atom& atom : tag.Atoms) atom.Datas.DeleteIf(&TMP4AtomData::IsSkipped);
}

}  // namespace

void TMP4Tag::TakeSkippedPictures(const TMP4Tag& stored, bool onlyOfSameSize) {
  const auto pictures = PicturesOf(stored);
  for (TMP4Atom& atom : Atoms) {
    for (TMP4AtomData& data : atom.Datas) {
      if (!data.IsSkipped() || data.skipped_->number >= pictures.size()) continue;
      const TMP4AtomData& picture = *pictures[data.skipped_->number];
      if (!onlyOfSameSize || std::ssize(picture.Data) == data.skipped_->size) data.Assign(picture);
    }
  }
}

void TMP4Tag::TakeSkippedXtras(const TMP4Tag& stored) {
  std::set<std::u16string> given;
  for (const TMP4Xtra& xtra : Xtras) given.insert(UpperCase(xtra.Name));
  for (const TMP4Xtra& xtra : stored.Xtras)
    if (!given.contains(UpperCase(xtra.Name))) AddXtra(xtra.Name).Assign(xtra);
}

// Makes `complete` this tag, with what the stream holds in the place of all that the load skipped. Raises when the
// stream's tag cannot be read whole: what this tag lacks of it would be lost.
void TMP4Tag::CompleteInto(TMP4Tag& complete, TStream& stream) {
  TMP4Tag stored;
  stored.ParseXtra = ParseXtra || skippedXtras_;
  stored.LoadFromStream(stream, false);
  if (!stored.Report.Complete()) throw EStreamError("The old tag is damaged.");
  // This tag keeps the pictures that are its own, for the save may renumber them. Those of another file it must not.
  TakeSkippedPictures(stored, true);
  complete.Assign(*this);
  complete.TakeSkippedPictures(stored, false);
  DeleteSkippedPictures(complete);
  if (skippedXtras_) complete.TakeSkippedXtras(stored);
}

MP4Result TMP4Tag::Save(SaveTarget& target, bool buffered, bool keepPadding, std::u16string_view fileName) {
  file_.loaded = false;
  FileName = fileName;
  Flags = 0;
  if (target.Source().Size() > 0 && !IsMP4Stream(target.Source())) return MP4Result::NotMP4;

  MaybeBuffered source(target.Source(), buffered);
  TMP4Tag complete;
  // A load that stopped early leaves the model to refuse a save over its own input. What the model cannot see is what
  // this load skipped on purpose, the pictures and the Xtra atom that it was told not to parse: only the target holds
  // them, and they are taken from it, whole or not at all.
  const bool partial = skippedPictures_ > 0 || skippedXtras_;
  if (partial) CompleteInto(complete, *source);
  const MP4Change change = PlanMP4Change(*source, partial ? complete : *this, keepPadding);
  if (change.result == MP4Result::Ok) target.Apply(change.splice);
  return change.result;
}

MP4Result TMP4Tag::SaveToFile(std::u16string_view fileName, bool keepPadding,
                              int64_t /*useMemoryForTempDataMaxFileSize*/) try {
  SaveTarget target(fileName, IfMissing::Create);
  return Save(target, true, keepPadding, fileName);
} catch (const std::exception&) {
  return MP4Result::SaveFailed;
}

MP4Result TMP4Tag::SaveToStream(TStream& stream, bool buffered, bool keepPadding, std::u16string_view fileName) {
  SaveTarget target(stream);
  return Save(target, buffered, keepPadding, fileName);
}

MP4Result RemoveMP4TagFromFile(std::u16string_view fileName, bool keepPadding, uint32_t paddingToWrite) {
  if (FileSizeByName(fileName).value_or(0) == 0) return MP4Result::CannotOpen;
  TMP4Tag empty;
  empty.PaddingToWrite = paddingToWrite;
  return empty.SaveToFile(fileName, keepPadding);
}

MP4Result RemoveMP4TagFromStream(TStream& stream, bool keepPadding, uint32_t paddingToWrite) {
  if (stream.Size() == 0) return MP4Result::CannotOpen;
  TMP4Tag empty;
  empty.PaddingToWrite = paddingToWrite;
  return empty.SaveToStream(stream, true, keepPadding);
}

}  // namespace quendra
