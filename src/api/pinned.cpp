#include "api/pinned.h"

#include <memory>
#include <utility>

namespace quendra {

const char16_t* TPinnedStringList::PinString(std::u16string_view text) {
  if (const int position = FindString(text); position >= 0) return list_[position].c_str();

  // Besides the string's own terminator.
  constexpr size_t kZeros = 3;
  std::u16string& entry = list_.Add(text.size() + kZeros, u'\0');
  text.copy(entry.data(), text.size());
  positions_.emplace(std::u16string_view(entry.data(), text.size()), list_.Count() - 1);
  return entry.c_str();
}

int TPinnedStringList::FindString(std::u16string_view text) const {
  const auto found = positions_.find(text);
  return found != positions_.end() ? found->second : -1;
}

void TPinnedStringList::Clear() {
  positions_.clear();
  list_.Clear();
}

int TPinnedCoverArtList::PinCoverArt(Bytes picture, int index, const TOpusVorbisCoverArtInfo& info) {
  List.Add(TPinnedCoverArt{std::move(picture), index, info});
  return List.Count() - 1;
}

int TPinnedCoverArtList::Find(int index) const {
  return List.FindIndex([index](const TPinnedCoverArt& copy) { return copy.Index == index; });
}

void CreatePinnedLists(TTags& tags) {
  tags.User1 = std::make_unique<TPinnedStringList>();
  tags.User2 = std::make_unique<TPinnedCoverArtList>();
}

void ClearPinnedLists(TTags& tags) {
  PinnedStrings(tags).Clear();
  PinnedCoverArts(tags).Clear();
}

}  // namespace quendra
