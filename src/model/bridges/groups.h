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

// A save adds the items of the unified tags behind the old ones, and then deletes the old ones that they replace. An
// old item that a tag leaves as it is is taken over instead of copied, and moves to where its copy would have stood:
// a tag of many tiny items would otherwise take twice its memory to be saved.
template <class Item>
class ItemRewrite {
 public:
  explicit ItemRewrite(ItemList<Item>& items) : items_(items), taken_(items.Count(), false) {
    // Every old item may be taken, and a vector that grew would hold its moves twice for a moment.
    moves_.reserve(items.Count());
  }

  int OldCount() const { return std::ssize(taken_); }
  // Takes an old item once, to stand where the next item that is added would.
  Item& Take(int index) {
    taken_[index] = true;
    moves_.push_back({items_.Count(), index});
    return items_[index];
  }
  // Deletes the old items that match and were not taken, and moves the taken ones. `replaced` is given an old item
  // and its index.
  template <class Predicate>
  void Finish(Predicate replaced) {
    std::vector<int> order;
    order.reserve(items_.Count());
    for (int index = 0; index < OldCount(); ++index)
      if (!taken_[index] && !replaced(items_[index], index)) order.push_back(index);
    auto move = moves_.begin();
    for (int index = OldCount(); index <= items_.Count(); ++index) {
      for (; move != moves_.end() && move->before == index; ++move) order.push_back(move->index);
      if (index < items_.Count()) order.push_back(index);
    }
    items_.Rearrange(order);
  }

 private:
  struct Move {
    int before;
    int index;
  };

  ItemList<Item>& items_;
  std::vector<bool> taken_;
  std::vector<Move> moves_;
};

}  // namespace quendra
