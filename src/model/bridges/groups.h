// What the bridges share for writing and deleting: tags grouped by where they go, and lists.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/tags.h"

namespace quendra {

struct TagGroup {
  const TTag& Last() const { return *tags.back(); }
  StringList Values() const;
  // Less those that repeat an earlier one in any case.
  StringList DistinctValues() const;

  std::u16string key;
  // In the order of the unified list; never empty.
  std::vector<const TTag*> tags;
};

enum class GroupOrder { ByFirstTag, ByLastTag };

// Keys are compared without regard to ASCII case. A tag whose key is empty is left out.
std::vector<TagGroup> GroupTags(const TTags& tags, const std::function<std::u16string(const TTag&)>& keyOf,
                                GroupOrder order = GroupOrder::ByFirstTag);

// The involved-people and musician-credits lists, whose values are lines.
bool IsListName(std::u16string_view name);
// The "name=value" entries of such a value. Lines without any '=' are names and values in turn, as TTag::SetAsList
// writes them.
StringList ListEntries(std::u16string_view value);

// How the unified list shows an item that can hold a list, and the way back.
template <class Item>
std::u16string ShownValue(const Item& item, std::u16string_view name) {
  return IsListName(name) ? JoinLines(item.GetAsList()) : item.GetAsText();
}

template <class Item>
void StoreValue(Item& item, std::u16string_view name, std::u16string_view value) {
  if (IsListName(name)) {
    item.SetAsList(ListEntries(value));
  } else {
    item.SetAsText(value);
  }
}

// Among the items that belong to a tag's name, deletes those that show its value, or when none does the first.
template <class Item, class Belongs, class Shows>
void DeleteShowingOrFirst(ItemList<Item>& items, Belongs belongs, Shows shows) {
  if (items.DeleteIf([&](const Item& item) { return belongs(item) && shows(item); }) == 0)
    items.Delete(items.FindIndex(belongs));
}

// Deletes those of the first `count` items that match: the old ones, after their successors were added.
template <class Item, class Predicate>
void DeleteAmongFirst(ItemList<Item>& items, int count, Predicate matches) {
  items.DeleteIf([&](const Item& item) { return count-- > 0 && matches(item); });
}

}  // namespace quendra
