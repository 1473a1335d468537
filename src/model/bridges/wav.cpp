// The WAV bridge: the items of the INFO list, and the fields of the "bext" and "cart" records.
#include "model/bridges/bridges.h"
#include "model/bridges/groups.h"
#include "model/bridges/merge.h"
#include "model/bridges/name_table.h"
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

void LoadWAVTags(TTags& tags) {
  const TWAVTag& codec = tags.WAVTag;
  Merge merge;
  for (const TWAVTagFrame& item : codec.Frames) {
    const std::u16string_view name = WAVInfoIDToTagName(item.Name);
    if (name.empty()) continue;
    std::u16string value = ShownValue(item, name);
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

// The values of one name share one item, unless the items already show just those values.
void StoreInfoItem(TWAVTag& codec, std::u16string_view id, const StringList& values, const StringList& distinct) {
  StringList shown;
  for (const TWAVTagFrame& item : codec.Frames)
    if (SameFieldAs(id)(item)) shown.push_back(ShownValue(item, id));
  if (shown == values && codec.FindFrame(id) != nullptr) return;

  TWAVTagFrame& first = codec.FindOrAddFrame(id);
  const std::u16string text = Join(distinct, IsListName(id) ? u"" : u", ");
  if (ShownValue(first, id) != text) StoreValue(first, id, text);
  codec.Frames.DeleteIf([&](const TWAVTagFrame& item) { return &item != &first && item.HasName(id); });
}

void SaveWAVTag(TTags& tags) {
  for (const TTag& tag : tags.Tags())
    if (const BroadcastField* field = FindBroadcastField(tag.Name())) StoreBroadcastField(tags.WAVTag, *field, tag);

  const auto idOf = [](const TTag& tag) { return std::u16string(TagNameToWAVInfoID(tag.Name())); };
  for (const TagGroup& group : GroupTags(tags, idOf)) {
    if (kTracks.IsNumber(group.Last().Name())) {
      const StringList track = {WithTotal(group.Last().Value, tags.GetTag(kTracks.total))};
      StoreInfoItem(tags.WAVTag, group.key, track, track);
    } else {
      StoreInfoItem(tags.WAVTag, group.key, group.Values(), group.DistinctValues());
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
