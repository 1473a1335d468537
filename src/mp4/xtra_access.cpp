// The tag's operations on its "Xtra" attributes, and the common names that join them to freeform items.
#include <stdexcept>

#include "mp4/mp4_tag.h"

namespace quendra {
namespace {

constexpr double kBestXtraRating = 99;
constexpr double kBestCommonRating = 255;

// Callers leave out "WM/": "Mood" finds WM/Mood, and "KEY" finds WM/InitialKey by its alias. The
// test for an empty name is needed, since rows without an alias hold an empty one that it would
// match.
const MP4CommonName* FindCommonName(std::u16string_view name) {
  for (const MP4CommonName& common : kMP4CommonNames)
    if (SameText(name, common.Name()) || (!name.empty() && SameText(name, common.alias))) return &common;
  return nullptr;
}

// The number may stand behind the name of whoever gave it: "someone=128".
int64_t ToXtraRating(std::u16string_view value) {
  if (const auto parts = SplitAt(value, u'=')) value = parts->second;
  // Scales 0 to 255 down to 0 to 99 and drops the fraction: 128 gives 49.69 and so 49, which
  // GetCommonXtra turns back into 126.
  return Truncate(ParseInteger(value).value_or(-1) / kBestCommonRating * kBestXtraRating);
}

Guid RequireGuid(std::u16string_view text) {
  const auto guid = ParseGuid(text);
  if (!guid) throw std::invalid_argument("The text is not a GUID.");
  return *guid;
}

}  // namespace

int TMP4Tag::FindAtomXtraIndex(std::u16string_view name) const {
  return Xtras.FindIndex([name](const TMP4Xtra& xtra) { return SameText(xtra.Name, name); });
}

TMP4Xtra& TMP4Tag::FindOrAddXtra(std::u16string_view name) {
  TMP4Xtra* xtra = FindAtomXtra(name);
  return xtra != nullptr ? *xtra : AddXtra(name);
}

void TMP4Tag::ClearXtras() {
  Xtras.Clear();
  // Left set, this would make CompleteInto take the stored attributes from the target at the next
  // save and undo the clearing.
  skippedXtras_ = false;
}

bool TMP4Tag::LoadXtra(TStream& stream, const MP4AtomHeader& xtra) {
  const Bytes entries = ReadAtomBody(stream, xtra);
  for (ByteReader in(entries); !in.AtEnd() && TakeField();) {
    TMP4Xtra entry(*this, u"");
    entry.Read(in);
    // An entry joins the list only once Read has returned, so one that raises leaves the earlier
    // ones in place and adds nothing of itself.
    Xtras.Add(std::move(entry));
  }
  return !entries.empty();
}

Bytes TMP4Tag::CreateXtraAtomStream() const {
  ByteWriter entries;
  for (const TMP4Xtra& xtra : Xtras) xtra.Write(entries);
  // When no attribute has anything to write, no atom is made, not even an empty one.
  if (entries.Size() == 0) return {};
  return ByteWriter().U32BE(kAtomHeaderSize + entries.Size()).ID("Xtra").Put(entries.View()).Finish();
}

std::u16string TMP4Tag::GetTextXtra(std::u16string_view name) const {
  const TMP4Xtra* xtra = FindAtomXtra(name);
  return xtra != nullptr ? xtra->GetAsText() : u"";
}

std::optional<int64_t> TMP4Tag::GetIntegerXtra(std::u16string_view name) const {
  const TMP4Xtra* xtra = FindAtomXtra(name);
  return xtra != nullptr ? xtra->GetAsInteger() : std::nullopt;
}

std::optional<Guid> TMP4Tag::GetGUIDXtra(std::u16string_view name) const {
  const TMP4Xtra* xtra = FindAtomXtra(name);
  // Only a missing attribute gives nothing; a short value still gives a GUID.
  return xtra != nullptr ? std::optional(xtra->GetAsGUID()) : std::nullopt;
}

std::optional<TDateTime> TMP4Tag::GetFileTimeXtra(std::u16string_view name) const {
  const TMP4Xtra* xtra = FindAtomXtra(name);
  return xtra != nullptr ? std::optional(xtra->GetAsDateTime()) : std::nullopt;
}

bool TMP4Tag::SetTextXtra(std::u16string_view name, std::u16string_view value) {
  if (name.empty()) return false;
  // Setting an empty text means removing, and the result is then that of DeleteXtra.
  if (value.empty()) return DeleteXtra(name);
  FindOrAddXtra(name).SetAsText(value);
  return true;
}

bool TMP4Tag::SetFileTimeXtra(std::u16string_view name, TDateTime value) {
  if (name.empty()) return false;
  // Zero stands for no date, so it cannot be stored as a time.
  if (value == 0) return DeleteXtra(name);
  // Tried apart first, so that a time that is refused leaves no empty attribute.
  return TMP4Xtra(*this, name).SetAsDateTime(value) && FindOrAddXtra(name).SetAsDateTime(value);
}

std::u16string TMP4Tag::GetCommonXtra(const MP4CommonName& common) const {
  std::u16string text = GetTextXtra(common.attribute);
  // Returned before the scaling, so that a missing rating stays empty and does not become "0".
  if (common.kind != MP4CommonName::Kind::Rating || text.empty()) return text;
  return ToDecimal(Truncate(ParseInteger(text).value_or(0) / kBestXtraRating * kBestCommonRating));
}

bool TMP4Tag::SetCommonXtra(const MP4CommonName& common, std::u16string_view value) {
  if (common.kind == MP4CommonName::Kind::Text) return SetTextXtra(common.attribute, value);
  if (common.kind == MP4CommonName::Kind::Identifier) {
    SetGUIDXtra(common.attribute, RequireGuid(value));
    return true;
  }
  const int64_t rating = ToXtraRating(value);
  // A negative rating is not stored, and the false tells SetCommon that the attribute was not
  // written.
  if (rating >= 0) SetIntegerXtra(common.attribute, rating);
  return rating >= 0;
}

std::u16string TMP4Tag::GetCommon(std::u16string_view name, std::u16string_view mean) const {
  const TMP4Atom* atom = FindAtomCommon(kMP4FreeformAtom, name, mean);
  std::u16string itemText = atom != nullptr ? atom->GetAsText() : u"";
  const bool readsXtra = XtraUsageConversion == mp4eucParse || XtraUsageConversion == mp4eucParseAndWrite;
  const MP4CommonName* common = readsXtra ? FindCommonName(name) : nullptr;
  // The item's text is final if the name has no counterpart or, unless the attributes have
  // priority, if it is not empty. Past this line the attribute is preferred, and the item's text
  // fills in when that is empty.
  if (common == nullptr || (XtraPriority != mp4epXtraHasPriority && !itemText.empty())) return itemText;
  const std::u16string xtraText = GetCommonXtra(*common);
  return xtraText.empty() ? itemText : xtraText;
}

void TMP4Tag::SetCommon(std::u16string_view name, std::u16string_view mean, std::u16string_view value) {
  if (value.empty()) DeleteAtomCommon(kMP4FreeformAtom, name, mean);
  const bool justXtra = XtraUsageConversion == mp4eucWriteJustXtra;
  const bool writesXtra = justXtra || XtraUsageConversion == mp4eucWrite || XtraUsageConversion == mp4eucParseAndWrite;
  const MP4CommonName* common = writesXtra ? FindCommonName(name) : nullptr;
  // Also done for an empty value, which removes a text attribute.
  const bool xtraWritten = common != nullptr && SetCommonXtra(*common, value);
  // Even in the mode for attributes alone the item is written when the attribute was not, for want
  // of a counterpart or because the value was refused; otherwise the value would be lost.
  if (value.empty() || (justXtra && xtraWritten)) return;
  TMP4Atom* atom = FindAtomCommon(kMP4FreeformAtom, name, mean);
  (atom != nullptr ? *atom : AddAtom(kMP4FreeformAtom)).SetAsCommonText(name, mean, value);
}

}  // namespace quendra
