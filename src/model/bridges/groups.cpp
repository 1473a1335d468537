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
  if (values.size() > 1) std::erase_if(values, [&](const std::u16string& value) { return !seen.insert(value).second; });
  return values;
}

std::vector<TagGroup> GroupTags(const TTags& tags, const std::function<std::u16string(const TTag&)>& keyOf,
                                GroupOrder order) {
  std::vector<TagGroup> groups;
  // Most tags are groups of their own, and a vector that grows would hold them twice for a moment.
  groups.reserve(tags.Count());
  NameMap<size_t> places;
  for (const TTag& tag : tags.Tags()) {
    std::u16string key = keyOf(tag);
    if (key.empty()) continue;
    const auto [place, isNew] = places.try_emplace(key, groups.size());
    if (isNew) {
      groups.push_back({std::move(key)});
    } else if (order == GroupOrder::ByLastTag) {
      TagGroup moved = std::exchange(groups[place->second], {});
      place->second = groups.size();
      groups.push_back(std::move(moved));
    }
    groups[place->second].tags.push_back(&tag);
  }
  std::erase_if(groups, [](const TagGroup& group) { return group.tags.empty(); });
  return groups;
}

bool IsListName(std::u16string_view name) { return SameText(name, u"TIPL") || SameText(name, u"TMCL"); }

StringList ListEntries(std::u16string_view value) {
  StringList lines = SplitLines(value);
  if (value.find(u'=') != std::u16string_view::npos) return lines;
  StringList entries;
  for (size_t i = 0; i < lines.size(); i += 2)
    entries.push_back(JoinNameValue(lines[i], i + 1 < lines.size() ? lines[i + 1] : u""));
  return entries;
}

}  // namespace quendra
