/*
 * Keeps the items in memory and finds, changes and removes them by type, or by type, name and mean
 * together. A lookup of one item goes through IndexOf to the first match, and the index is handed
 * to At or Delete of the list. Values go in and out through the items' own typed methods.
 */
#include "mp4/mp4_tag.h"

namespace quendra {
namespace {

auto OfType(TAtomName id) {
  return [id](const TMP4Atom& atom) { return atom.ID == id; };
}

}  // namespace

void TMP4Tag::Clear() {
  Report.Reset();
  Atoms.Clear();
  ClearXtras();
  Version = 0;
  Flags = 0;
  // From here on Loaded() is false, and the positions and the audio and video attributes are back
  // at their defaults.
  file_ = {};
  skippedPictures_ = 0;
}

void TMP4Tag::Assign(const TMP4Tag& source) {
  if (&source == this) return;
  Clear();
  FileName = source.FileName;
  file_.loaded = source.file_.loaded;
  Version = source.Version;
  Flags = source.Flags;
  PaddingToWrite = source.PaddingToWrite;
  for (const TMP4Atom& atom : source.Atoms) AddAtom(atom.ID).Assign(atom);
  for (const TMP4Xtra& xtra : source.Xtras) AddXtra(xtra.Name).Assign(xtra);
  // The copied values may stand for pictures that are still in the file, so the count comes along
  // with them.
  skippedPictures_ = source.skippedPictures_;
  skippedXtras_ = source.skippedXtras_;
  // A copy of a tag that was not read whole must not be saved over the file either.
  Report = source.Report;
}

int64_t TMP4Tag::CalculateSize() const {
  int64_t size = 0;
  // A skipped picture counts with its header only.
  for (const TMP4Atom& atom : Atoms) size += atom.CalculateAtomSize();
  return Atoms.IsEmpty() ? 0 : AtomSizeFor(size);
}

int TMP4Tag::IndexOf(TAtomName id) const { return Atoms.FindIndex(OfType(id)); }

int TMP4Tag::IndexOf(TAtomName id, std::u16string_view name, std::u16string_view mean) const {
  return Atoms.FindIndex([&](const TMP4Atom& atom) {
    // A missing child reads as the empty text, so an empty name or mean finds an item without one.
    // The comparison marks the labels it reads as parsed, even on an item that does not match.
    return atom.ID == id && SameText(atom.name.GetAsText(), name) && SameText(atom.mean.GetAsText(), mean);
  });
}

TMP4Atom& TMP4Tag::FindOrAddAtom(TAtomName id) {
  TMP4Atom* atom = FindAtom(id);
  return atom != nullptr ? *atom : AddAtom(id);
}

bool TMP4Tag::DeleteAllAtoms(TAtomName id) { return Atoms.DeleteIf(OfType(id)) > 0; }

TMP4Atom* TMP4Tag::FindAtomCommon(TAtomName id, std::u16string_view name, std::u16string_view mean) {
  return Atoms.At(IndexOf(id, name, mean));
}

const TMP4Atom* TMP4Tag::FindAtomCommon(TAtomName id, std::u16string_view name, std::u16string_view mean) const {
  return Atoms.At(IndexOf(id, name, mean));
}

bool TMP4Tag::DeleteAtomCommon(TAtomName id, std::u16string_view name, std::u16string_view mean) {
  return Atoms.Delete(IndexOf(id, name, mean));
}

void TMP4Tag::ReSetAlreadyParsedState() {
  for (TMP4Atom& atom : Atoms) {
    // The item's own method resets only its values, so the item's flag is cleared here.
    atom.AlreadyParsed = false;
    atom.ReSetAlreadyParsedState();
  }
  for (const TMP4Xtra& xtra : Xtras) xtra.AlreadyParsed = false;
}

void TMP4Tag::SetText(TAtomName id, std::u16string_view text) {
  if (text.empty()) {
    // Only the first item goes; a second one of the type is then what GetText finds.
    DeleteAtom(id);
  } else {
    FindOrAddAtom(id).SetAsText(text);
  }
}

StringList TMP4Tag::GetMultipleValuesMultipleAtoms(TAtomName id) const {
  StringList values;
  for (const TMP4Atom& atom : Atoms)
    if (atom.ID == id) values.push_back(atom.GetAsText());
  return values;
}

void TMP4Tag::SetMultipleValuesMultipleAtoms(TAtomName id, const StringList& values) {
  DeleteAllAtoms(id);
  // Unlike in SetText, an empty value still adds an item. An empty list only deletes.
  for (const std::u16string& value : values) AddAtom(id).SetAsText(value);
}

void TMP4Tag::SetMultipleValuesCommaSeparated(TAtomName id, const StringList& values) {
  // "Rock" and "Pop" become one item with the text "Rock, Pop".
  SetMultipleValuesMultipleAtoms(id, {Join(values, u", ")});
}

}  // namespace quendra
