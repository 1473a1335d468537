// The list in which a tag owns its frames, items, atoms or pictures.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace quendra {

// An item never moves while it is in the list, so pointers into it can be handed to callers. Indices are those of
// the exported interface: signed, with -1 for "none".
template <class Item>
class ItemList {
  using Slots = std::vector<std::unique_ptr<Item>>;

  template <class Value>
  class Iterator {
   public:
    using value_type = Item;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(typename Slots::const_iterator slot) : slot_(slot) {}

    Value& operator*() const { return **slot_; }
    Iterator& operator++() { return *this = Iterator(slot_ + 1); }
    Iterator operator++(int) { return Iterator(slot_++); }
    bool operator==(const Iterator&) const = default;

   private:
    typename Slots::const_iterator slot_;
  };

 public:
  auto begin() { return Iterator<Item>(slots_.begin()); }
  auto end() { return Iterator<Item>(slots_.end()); }
  auto begin() const { return Iterator<const Item>(slots_.begin()); }
  auto end() const { return Iterator<const Item>(slots_.end()); }

  int Count() const { return static_cast<int>(slots_.size()); }
  bool IsEmpty() const { return slots_.empty(); }
  bool HasIndex(int index) const { return index >= 0 && index < Count(); }

  Item& operator[](int index) { return *slots_[index]; }
  const Item& operator[](int index) const { return *slots_[index]; }
  // Null for an index outside the list.
  Item* At(int index) { return HasIndex(index) ? slots_[index].get() : nullptr; }
  const Item* At(int index) const { return HasIndex(index) ? slots_[index].get() : nullptr; }

  template <class... Arguments>
  Item& Add(Arguments&&... arguments) {
    return *slots_.emplace_back(std::make_unique<Item>(std::forward<Arguments>(arguments)...));
  }
  // An item that was made apart.
  Item& Adopt(std::unique_ptr<Item> item) { return *slots_.emplace_back(std::move(item)); }

  // The index of the first item that matches, or of the one after `skip` others that do.
  template <class Predicate>
  int FindIndex(Predicate matches, int skip = 0) const {
    for (int index = 0; index < Count() && skip >= 0; ++index)
      if (std::invoke(matches, (*this)[index]) && skip-- == 0) return index;
    return -1;
  }
  template <class Predicate>
  Item* Find(Predicate matches) {
    return At(FindIndex(matches));
  }
  template <class Predicate>
  const Item* Find(Predicate matches) const {
    return At(FindIndex(matches));
  }
  template <class Predicate>
  int CountIf(Predicate matches) const {
    return static_cast<int>(std::ranges::count_if(*this, matches));
  }

  // Searches from the end, where an item that was just added stands.
  int IndexOf(const Item& item) const {
    int index = Count() - 1;
    while (index >= 0 && slots_[index].get() != &item) --index;
    return index;
  }

  bool Delete(int index) {
    if (!HasIndex(index)) return false;
    slots_.erase(slots_.begin() + index);
    return true;
  }
  // Returns how many items went.
  template <class Predicate>
  int DeleteIf(Predicate matches) {
    return static_cast<int>(std::erase_if(slots_, [&](const auto& slot) { return std::invoke(matches, *slot); }));
  }
  void Clear() { slots_.clear(); }
  // Keeps the items of these indices, each given once, in this order, and deletes the others. No item moves in memory.
  void Rearrange(std::span<const int> order) {
    Slots kept;
    kept.reserve(order.size());
    for (const int index : order) kept.push_back(std::move(slots_[index]));
    slots_ = std::move(kept);
  }

 private:
  Slots slots_;
};

}  // namespace quendra
