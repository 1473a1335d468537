// The table between a format's own field names and the unified ones.
#pragma once

#include <span>
#include <string_view>

#include "streams/text.h"

namespace quendra {

enum NameDirection { BothWays, LoadOnly, SaveOnly };

struct NameRow {
  std::u16string_view stored;
  std::u16string_view unified;
  NameDirection direction = BothWays;
};

inline std::u16string_view UnifiedName(std::span<const NameRow> table, std::u16string_view stored) {
  for (const NameRow& row : table)
    if (row.direction != SaveOnly && row.stored == stored) return row.unified;
  return {};
}

inline std::u16string_view StoredName(std::span<const NameRow> table, std::u16string_view unified) {
  for (const NameRow& row : table)
    if (row.direction != LoadOnly && SameText(row.unified, unified)) return row.stored;
  return {};
}

}  // namespace quendra
