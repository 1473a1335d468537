// The WAV bridge: the items of the INFO list, and the fields of the "bext" and "cart" records.
#include <unordered_set>

#include "model/bridges/bridges.h"
#include "model/bridges/groups.h"
#include "model/bridges/merge.h"
#include "model/bridges/name_table.h"
#include "model/names.h"
#include "wav/broadcast_fields.h"

namespace quendra {
namespace {

// clang-format off
constexpr NameRow kInfoNames[] = {
    {u"IART", u"ARTIST"},
    {u"INAM", u"TITLE"},
    {u"ICOM", u"COMPOSER"},
    {u"IURL", u"URL"},
    {u"IALB", u"ALBUM", LoadOnly},
    {u"IPRD", u"ALBUM"},
    {u"ICOP", u"COPYRIGHT"},
    {u"BCPR", u"COPYRIGHT", LoadOnly},
    {u"IGNR", u"GENRE"},
    {u"ICRD", u"RECORDINGDATE"},
    {u"IYER", u"YEAR"},
    {u"ITRK", u"TRACKNUMBER"},
    {u"ITRK", u"TRACK", SaveOnly},
    {u"itrk", u"TRACKNUMBER", LoadOnly},
    {u"IBPM", u"BPM"},
    {u"BKEY", u"KEY"},
    {u"BTPO", u"TEMPO"},
    {u"IENG", u"PRODUCED"},
    {u"STDO", u"STUDIO"},
    {u"IPUB", u"PUBLISHER"},
    {u"ITCH", u"ENCODEDBY"},
    {u"ISFT", u"ENCODERTOOL"},
    {u"IKEY", u"KEYWORDS"},
    {u"ISRF", u"MEDIA"},
    {u"TIPL", u"TIPL"},
    {u"TMCL", u"TMCL"},
    {u"BEND", u"MUSICEND"},
    {u"BERG", u"MUSICENERGY"},
    {u"BTXR", u"MUSICTEXTURE"},
    {u"HKST", u"HOOKSTART"},
    {u"HKEN", u"HOOKEND"},
    {u"ICMT", u"COMMENT"},
    {u"ILYR", u"LYRICS"},
    {u"ISBJ", u"SUBJECT"},
    {u"IARL", u"ARCHIVAL LOCATION"},
};
// clang-format on

// The items that load under the same name as the one with this ID.
auto SameFieldAs(std::u16string_view id) {
  return [name = WAVInfoIDToTagName(id)](const TWAVTagFrame& item) { return WAVInfoIDToTagName(item.Name) == name; };
}

// Less those that repeat an earlier one in any case.
StringList Distinct(StringList values) {
  NameSet seen;
  std::erase_if(values, [&](const std::u16string& value) { return !seen.insert(value).second; });
  return values;
}

void LoadWAVTags(TTags& tags) {
  const TWAVTag& codec = tags.WAVTag;
  Merge merge;
  // A save copies a value into every ID of its name (IALB and IPRD), which shows it once.
  std::unordered_set<std::u16string> loaded;
  for (const TWAVTagFrame& item : codec.Frames) {
    const std::u16string_view name = WAVInfoIDToTagName(item.Name);
    if (name.empty()) continue;
    std::u16string value = ShownValue(item, name);
    if (!loaded.insert(NameAndValue(name, value)).second) continue;
    if (name == kTracks.number && HasTotal(value)) {
      merge.Displace(name);
      merge.AddNumberAndTotal(kTracks, value);
    } else {
      merge.Add(name, std::move(value));
    }
  }
  for (const BroadcastField& field : BroadcastFields())
    if (field.IsLoaded(codec)) merge.AddBeside(field.name, field.GetAsText(codec));
  merge.Into(tags);
  tags.Loaded = true;
}

void StoreBroadcastField(TWAVTag& codec, const BroadcastField& field, const TTag& tag) {
  // The copy in an ID3v2 chunk comes back trimmed, which is no change: a coding history ends with a line break.
  if (tag.ExtTagType == ettTXXX && tag.Value == Trim(field.GetAsText(codec))) return;
  field.SetAsText(codec, tag.Value);
}

std::vector<TWAVTagFrame*> ItemsOfField(TWAVTag& codec, std::u16string_view id) {
  std::vector<TWAVTagFrame*> items;
  for (TWAVTagFrame& item : codec.Frames)
    if (SameFieldAs(id)(item)) items.push_back(&item);
  return items;
}

bool HasItem(const std::vector<TWAVTagFrame*>& items, std::u16string_view id) {
  return std::ranges::any_of(items, [&](const TWAVTagFrame* item) { return item->HasName(id); });
}

// Every ID that loads under the name keeps one item with the text, so that the next load shows it, and the ID that
// the save writes has one too, for other readers.
void StoreInEveryID(TWAVTag& codec, std::u16string_view id, const std::vector<TWAVTagFrame*>& items,
                    std::u16string_view text) {
  std::vector<const TWAVTagFrame*> kept;
  for (TWAVTagFrame* item : items) {
    if (std::ranges::any_of(kept, [&](const TWAVTagFrame* other) { return other->Name == item->Name; })) continue;
    if (ShownValue(*item, id) != text) StoreValue(*item, id, text);
    kept.push_back(item);
  }
  codec.Frames.DeleteIf(
      [&](const TWAVTagFrame& item) { return SameFieldAs(id)(item) && std::ranges::count(kept, &item) == 0; });
  if (!HasItem(items, id)) StoreValue(codec.AddFrame(id), id, text);
}

// The values of one name share one item, unless as many items show them one each.
void StoreInfoItem(TWAVTag& codec, std::u16string_view id, const TagGroup& group) {
  const StringList values = group.Values();
  const std::vector<TWAVTagFrame*> items = ItemsOfField(codec, id);
  StringList shown;
  for (const TWAVTagFrame* item : items) shown.push_back(ShownValue(*item, id));
  if (HasItem(items, id) && Distinct(shown) == Distinct(values)) return;
  if (HasItem(items, id) && values.size() == items.size()) {
    for (size_t index = 0; index < items.size(); ++index)
      if (ShownValue(*items[index], id) != values[index]) StoreValue(*items[index], id, values[index]);
    return;
  }
  StoreInEveryID(codec, id, items, Join(group.DistinctValues(), IsListName(id) ? u"" : u", "));
}

// The number that the unified list shows first, with the total, unless the items already say just that.
void StoreTrack(TWAVTag& codec, std::u16string_view id, const TagGroup& group, std::u16string_view total) {
  const std::vector<TWAVTagFrame*> items = ItemsOfField(codec, id);
  StringList numbers;
  std::u16string storedTotal;
  for (const TWAVTagFrame* item : items) {
    const std::u16string value = ShownValue(*item, id);
    numbers.emplace_back(NumberPart(value));
    if (storedTotal.empty()) storedTotal = TotalPart(value);
  }
  if (HasItem(items, id) && Distinct(numbers) == Distinct(group.Values()) && storedTotal == total) return;
  StoreInEveryID(codec, id, items, WithTotal(group.tags.front()->Value, total));
}

// Looks at every broadcast number before any is stored.
void RefuseNumbersThatDoNotFit(const TTags& tags) {
  for (const TTag& tag : tags.Tags())
    if (const BroadcastField* field = FindBroadcastField(tag.Name()); field != nullptr && !field->Accepts(tag.Value))
      RefuseNumber();
}

void SaveWAVTag(TTags& tags) {
  RefuseNumbersThatDoNotFit(tags);
  for (const TTag& tag : tags.Tags())
    if (const BroadcastField* field = FindBroadcastField(tag.Name())) StoreBroadcastField(tags.WAVTag, *field, tag);

  const auto idOf = [](const TTag& tag) { return std::u16string(TagNameToWAVInfoID(tag.Name())); };
  for (const TagGroup& group : GroupTags(tags, idOf)) {
    if (kTracks.IsNumber(group.Last().Name())) {
      StoreTrack(tags.WAVTag, group.key, group, tags.GetTag(kTracks.total));
    } else {
      StoreInfoItem(tags.WAVTag, group.key, group);
    }
  }
}

void DeleteTag(TTags& tags, const TTag& tag) {
  if (const BroadcastField* field = FindBroadcastField(tag.Name())) return field->Clear(tags.WAVTag);
  const std::u16string_view id = TagNameToWAVInfoID(tag.Name());
  if (id.empty()) return;
  DeleteShowingOrFirst(tags.WAVTag.Frames, SameFieldAs(id), [&](const TWAVTagFrame& item) {
    const std::u16string value = ShownValue(item, id);
    return (kTracks.IsNumber(tag.Name()) ? NumberPart(value) : value) == tag.Value;
  });
}

void DeleteTotal(TTags& tags, const Numbering& numbering) {
  for (TWAVTagFrame& item : tags.WAVTag.Frames)
    if (WAVInfoIDToTagName(item.Name) == numbering.number) item.SetAsText(NumberPart(item.GetAsText()));
}

}  // namespace

std::u16string_view WAVInfoIDToTagName(std::u16string_view id) { return TableOf<kInfoNames>().UnifiedName(id); }

std::u16string_view TagNameToWAVInfoID(std::u16string_view name) { return TableOf<kInfoNames>().StoredName(name); }

const Bridge kWAVBridge = {LoadWAVTags, SaveWAVTag, DeleteTag, DeleteTotal};

}  // namespace quendra
