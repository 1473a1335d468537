// Sets and maps of field names, in which ASCII case does not count.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "streams/text.h"

namespace quendra {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view name) const {
    // FNV-1a, over capitals. Folding anything else would give any number of different names one hash.
    uint64_t hash = 0xCBF29CE484222325;
    for (const char16_t character : name) hash = (hash ^ UpperLetter(character)) * 0x100000001B3;
    return hash;
  }
};

struct NameEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return SameText(a, b); }
};

// Items by their names, each name with one index. A slot holds an index, and a name whose slot is taken goes on to the
// next free one: a node of a hash map would cost more than a tiny field.
template <class NameOf>
class NameIndex {
 public:
  static constexpr int kNone = -1;

  // `nameOf` gives the name of an item by its index.
  explicit NameIndex(NameOf nameOf, size_t count = 0) : nameOf_(std::move(nameOf)) { Resize(count); }

  // The index of the name, or kNone.
  int Find(std::u16string_view name) const { return slots_.empty() ? kNone : slots_[SlotOf(name)]; }
  // The slot of the name. Where it holds kNone the name is new, and the caller puts its index there.
  int& Slot(std::u16string_view name) {
    if (2 * (used_ + 1) > slots_.size()) Resize(2 * used_ + 2);
    int& slot = slots_[SlotOf(name)];
    if (slot == kNone) ++used_;
    return slot;
  }
  void Clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  // Room for `count` names, with as many free slots.
  void Resize(size_t count) {
    std::vector<int> old = std::exchange(slots_, std::vector<int>(std::bit_ceil(2 * count + 2), kNone));
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const int index : old)
      if (index != kNone) slots_[SlotOf(nameOf_(index))] = index;
  }

  size_t SlotOf(std::u16string_view name) const {
    // The high bits of a product depend on all bits of the hash.
    size_t slot = (uint64_t{NameHash()(name)} * 0x9E3779B97F4A7C15) >> shift_;
    while (slots_[slot] != kNone && !SameText(nameOf_(slots_[slot]), name)) slot = (slot + 1) & (slots_.size() - 1);
    return slot;
  }

  NameOf nameOf_;
  std::vector<int> slots_;
  size_t used_ = 0;
  int shift_ = 64;
};

using NameSet = std::unordered_set<std::u16string, NameHash, NameEqual>;
template <class Value>
using NameMap = std::unordered_map<std::u16string, Value, NameHash, NameEqual>;

// One text for the two, equal for names in any case with exactly the same value.
inline std::u16string NameAndValue(std::u16string_view name, std::u16string_view value) {
  std::u16string both = UpperCase(name);
  both.reserve(name.size() + 1 + value.size());
  both.append(1, u'\0').append(value);
  return both;
}

}  // namespace quendra
