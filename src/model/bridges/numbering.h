// Track and disc numbers: two unified tags each, which most formats store as one value, "3/12".
#pragma once

#include <string>
#include <string_view>

#include "model/tags.h"

namespace quendra {

struct Numbering {
  bool IsNumber(std::u16string_view name) const { return SameText(name, number) || SameText(name, numberAlias); }
  // The unified total, under either of its names.
  std::u16string_view TotalIn(const TTags& tags) const {
    return tags.GetTag(tags.GetTag(total).empty() ? totalAlias : total);
  }

  std::u16string_view number;
  std::u16string_view numberAlias;
  std::u16string_view total;
  std::u16string_view totalAlias;
};

inline constexpr Numbering kTracks{u"TRACKNUMBER", u"TRACK", u"TOTALTRACKS", u"TRACKTOTAL"};
inline constexpr Numbering kDiscs{u"DISCNUMBER", u"DISC", u"TOTALDISCS", u"DISCTOTAL"};
inline constexpr const Numbering* kNumberings[] = {&kTracks, &kDiscs};

// Null for a name that is no track or disc number.
inline const Numbering* NumberingOf(std::u16string_view name) {
  for (const Numbering* numbering : kNumberings)
    if (numbering->IsNumber(name)) return numbering;
  return nullptr;
}

inline bool HasTotal(std::u16string_view text) { return text.find(u'/') != std::u16string_view::npos; }
inline std::u16string_view NumberPart(std::u16string_view text) { return text.substr(0, text.find(u'/')); }
inline std::u16string_view TotalPart(std::u16string_view text) {
  return HasTotal(text) ? text.substr(text.find(u'/') + 1) : u"";
}

// A number that has a total already keeps it.
inline std::u16string WithTotal(std::u16string_view number, std::u16string_view total) {
  std::u16string text(number);
  return total.empty() || HasTotal(number) ? text : text.append(u"/").append(total);
}

}  // namespace quendra
