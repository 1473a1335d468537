#include "model/bridges/groups.h"

#include <algorithm>
#include <unordered_map>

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
  // Each tag adds a group at most, so the groups never move and their keys can be looked up in place. Most tags are
  // groups of their own, and a vector that grew would hold them twice for a moment.
  groups.reserve(tags.Count());
  std::unordered_map<std::u16string_view, size_t, NameHash, NameEqual> places;
  for (const TTag& tag : tags.Tags()) {
    std::u16string key = keyOf(tag);
    if (key.empty()) continue;
    auto place = places.find(key);
    if (place == places.end()) {
      groups.push_back({std::move(key)});
      place = places.emplace(groups.back().key, groups.size() - 1).first;
    } else if (order == GroupOrder::ByLastTag) {
      groups.push_back(std::exchange(groups[place->second], {}));
      // A short key has moved with its group.
      places.erase(place);
      place = places.emplace(groups.back().key, groups.size() - 1).first;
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
