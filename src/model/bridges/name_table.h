// The table between a format's own field names and the unified ones.
#pragma once

#include <span>
#include <string_view>
#include <unordered_map>

#include "model/names.h"

namespace quendra {

enum NameDirection { BothWays, LoadOnly, SaveOnly };

struct NameRow {
  std::u16string_view stored;
  std::u16string_view unified;
  NameDirection direction = BothWays;
};

// Looks the rows up in one step, since a load or a save does so for each field. Where several rows serve a
// direction, the first one counts. Stored names are exact; unified ones ignore ASCII case.
class NameTable {
 public:
  explicit NameTable(std::span<const NameRow> rows) {
    for (const NameRow& row : rows) {
      if (row.direction != SaveOnly) unified_.try_emplace(row.stored, row.unified);
      if (row.direction != LoadOnly) stored_.try_emplace(row.unified, row.stored);
    }
  }

  // Empty for a name that the table does not hold.
  std::u16string_view UnifiedName(std::u16string_view stored) const { return Lookup(unified_, stored); }
  std::u16string_view StoredName(std::u16string_view unified) const { return Lookup(stored_, unified); }

 private:
  template <class Map>
  static std::u16string_view Lookup(const Map& map, std::u16string_view name) {
    const auto found = map.find(name);
    return found != map.end() ? found->second : std::u16string_view();
  }

  std::unordered_map<std::u16string_view, std::u16string_view> unified_;
  std::unordered_map<std::u16string_view, std::u16string_view, NameHash, NameEqual> stored_;
};

// The table of these rows, made on first use.
template <const auto& Rows>
const NameTable& TableOf() {
  static const NameTable table(Rows);
  return table;
}

}  // namespace quendra
