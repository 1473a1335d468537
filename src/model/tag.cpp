/*
 * Carries out what a field or a picture can do to itself. Removal works through the parent: the
 * entry looks up its own position in the parent's list and hands over that index, so Parent must
 * be set.
 */
#include "model/tag.h"

#include "model/tags.h"
#include "streams/name_value.h"

namespace quendra {

int TTag::Index() const { return Parent->Tags().IndexOf(*this); }

void TTag::Clear() { Assign(TTag(*Parent, {})); }

void TTag::Assign(const TTag& source) {
  // The parent finds tags by name, and would go on finding this one under its old name.
  Parent->ForgetNameIndex();
  name_ = source.name_;
  Value = source.Value;
  labels_ = source.labels_;
  describedByName_ = source.describedByName_;
}

void TTag::SetLabels(Labels labels) {
  // The name "MOOD" with the description "MOOD" and no language sets the flag and stores no
  // labels; adding a language stores both strings.
  describedByName_ = labels.language.empty() && !labels.description.empty() && labels.description == name_;
  labels_ = describedByName_ || labels == Labels() ? nullptr : std::make_shared<const Labels>(std::move(labels));
}

void TTag::SetLanguage(std::u16string language) { SetLabels({std::move(language), Description()}); }

void TTag::SetDescription(std::u16string description) { SetLabels({Language(), std::move(description)}); }

void TTag::SetAsList(const StringList& list) { Value = ToPairLines(list); }

StringList TTag::GetAsList() const {
  const StringList lines = SplitLines(Value);
  StringList list;
  // A last line without a partner is dropped: three lines give one entry.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) list.push_back(JoinNameValue(lines[i], lines[i + 1]));
  return list;
}

void TTag::Remove() { Parent->Remove(Index()); }

bool TTag::Delete() { return Parent->Delete(Index()); }

int TCoverArt::Index() const { return Parent->CoverArts.IndexOf(*this); }

void TCoverArt::Clear() { Assign({}); }

void TCoverArt::Assign(const TCoverArt& source) {
  // Parent and AlreadyParsed belong to this entry, not to the content, so they survive.
  TCoverArt copy = source;
  copy.Parent = Parent;
  copy.AlreadyParsed = AlreadyParsed;
  *this = std::move(copy);
}

void TCoverArt::Delete() { Parent->DeleteCoverArt(Index()); }

}  // namespace quendra
