/*
 * Gathers unified tags that share a key, and splits the value of a people list into entries.
 * GroupTags gets the keys from its caller, and Values reads a group back in list order. Groups
 * point into the unified list, so they hold only while it stays unchanged.
 */
#include "model/bridges/groups.h"

#include <algorithm>

#include "streams/name_value.h"

namespace quendra {

StringList TagGroup::Values() const {
  StringList values;
  for (const TTag* tag : tags) values.push_back(tag->Value);
  return values;
}

StringList TagGroup::DistinctValues() const {
  StringList values = Values();
  NameSet seen;
  // The first spelling stays: "Rock", "rock", "Jazz" gives "Rock", "Jazz".
  if (values.size() > 1) std::erase_if(values, [&](const std::u16string& value) { return !seen.insert(value).second; });
  return values;
}

std::vector<TagGroup> GroupTags(const TTags& tags, const std::function<std::u16string(const TTag&)>& keyOf,
                                GroupOrder order) {
  std::vector<TagGroup> groups;
  // Each tag adds a group at most, so the groups never move. A vector that grew would hold them twice for a moment.
  groups.reserve(tags.Count());
  NameIndex places([&groups](int index) -> std::u16string_view { return groups[index].key; }, tags.Count());
  for (const TTag& tag : tags.Tags()) {
    std::u16string key = keyOf(tag);
    if (key.empty()) continue;
    int& place = places.Slot(key);
    if (place == places.kNone) {
      place = static_cast<int>(groups.size());
      groups.push_back({std::move(key)});
    } else if (order == GroupOrder::ByLastTag) {
      // For keys A, B, A the group of A moves from place 0 to 2 and leaves an empty one behind, so
      // the index of B still holds. The result is B, A.
      groups.push_back(std::exchange(groups[place], {}));
      place = static_cast<int>(groups.size()) - 1;
    }
    groups[place].tags.push_back(&tag);
  }
  std::erase_if(groups, [](const TagGroup& group) { return group.tags.empty(); });
  return groups;
}

bool IsListName(std::u16string_view name) { return SameText(name, u"TIPL") || SameText(name, u"TMCL"); }

StringList ListEntries(std::u16string_view value) {
  StringList lines = SplitLines(value);
  if (value.find(u'=') != std::u16string_view::npos) return lines;
  StringList entries;
  // An odd last line gets an empty value: "Mixer", "Ann", "Producer" gives "Mixer=Ann",
  // "Producer=".
  for (size_t i = 0; i < lines.size(); i += 2)
    entries.push_back(JoinNameValue(lines[i], i + 1 < lines.size() ? lines[i + 1] : u""));
  return entries;
}

}  // namespace quendra
