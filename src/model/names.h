// Sets and maps of field names, in which ASCII case does not count.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
