// The WMA bridge. An attribute whose value the caller left alone keeps its bytes and its type.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "model/bridges/bridges.h"
#include "model/bridges/groups.h"
#include "model/bridges/merge.h"
#include "model/bridges/name_table.h"
#include "model/bridges/pictures.h"

namespace quendra {
namespace {

// clang-format off
constexpr NameRow kAttributeNames[] = {
    {u"Author", u"ARTIST"},
    {u"Title", u"TITLE"},
    {u"WM/AlbumArtist", u"ALBUMARTIST"},
    {u"WM/Composer", u"COMPOSER"},
    {u"WM/SubTitle", u"SUBTITLE"},
    {u"WM/ModifiedBy", u"MIXARTIST"},
    {u"WM/AlbumTitle", u"ALBUM"},
    {u"Copyright", u"COPYRIGHT"},
    {u"WM/ContentGroupDescription", u"GROUPING"},
    {u"WM/Genre", u"GENRE"},
    {u"WM/ReleaseYear", u"RELEASEDATE"},
    {u"WM/Year", u"RECORDINGDATE"},
    {u"WM/Year", u"YEAR", SaveOnly},
    {u"WM/Track", u"TRACKNUMBER", LoadOnly},
    {u"WM/TrackNumber", u"TRACKNUMBER", SaveOnly},
    {u"WM/TrackNumber", u"TRACK", SaveOnly},
    {u"WM/PartOfSet", u"DISCNUMBER"},
    {u"WM/PartOfSet", u"DISC", SaveOnly},
    {u"WM/BeatsPerMinute", u"BPM"},
    {u"WM/InitialKey", u"KEY"},
    {u"WM/Conductor", u"CONDUCTOR"},
    {u"WM/Writer", u"LYRICIST"},
    {u"WM/Produced", u"PRODUCED"},
    {u"WM/Studio", u"STUDIO"},
    {u"WM/Publisher", u"PUBLISHER"},
    {u"WM/EncodedBy", u"ENCODEDBY"},
    {u"WM/EncodingSettings", u"SOFTWARESETTINGS"},
    {u"WM/ISRC", u"ISRC"},
    {u"WM/CatalogNo", u"CATALOGNUMBER"},
    {u"WM/SetSubTitle", u"DISCSUBTITLE"},
    {u"WM/PartOfSeries", u"PARTOFSERIES"},
    {u"WM/Language", u"LANGUAGE"},
    {u"WM/Media", u"MEDIA"},
    {u"WM/Producer", u"PRODUCER"},
    {u"WM/Arranger", u"ARRANGER"},
    {u"WM/Engineer", u"ENGINEER"},
    {u"WM/DJMixer", u"DJMIXER"},
    {u"WM/Mixer", u"MIXER"},
    {u"WM/TIPL", u"TIPL"},
    {u"WM/TMCL", u"TMCL"},
    {u"WM/SharedUserRating", u"RATING"},
    {u"WM/Popularity", u"POPULARITY"},
    {u"WM/Quality", u"QUALITY"},
    {u"WM/Mood", u"MOOD"},
    {u"WM/Situation", u"SITUATION"},
    {u"WM/Preference", u"PREFERENCE"},
    {u"Description", u"COMMENT"},
    {u"WM/Lyrics", u"LYRICS"},
    {u"WM/Tempo", u"TEMPO"},
    {u"WM/ArtistSortOrder", u"ARTISTSORT"},
    {u"WM/TitleSortOrder", u"TITLESORT"},
    {u"WM/AlbumArtistSortOrder", u"ALBUMARTISTSORT"},
    {u"WM/AlbumSortOrder", u"ALBUMSORT"},
    {u"WM/OriginalArtist", u"ORIGINALARTIST"},
    {u"WM/OriginalTitle", u"ORIGINALTITLE"},
    {u"WM/OriginalLyricist", u"ORIGINALLYRICIST"},
    {u"WM/OriginalFilename", u"ORIGINALFILENAME"},
    {u"WM/OriginalReleaseYear", u"ORIGINALRELEASEDATE"},
    {u"WM/PromotionURL", u"URL"},
    {u"WM/AuthorURL", u"ARTISTURL"},
    {u"WM/AudioFileURL", u"AUDIOFILEURL"},
    {u"WM/BuyCDURL", u"BUYCDURL"},
    {u"WM/PublisherURL", u"PUBLISHERURL"},
    {u"WM/RadioURL", u"RADIOSTATIONURL"},
    {u"CopyrightURL", u"COPYRIGHTURL"},
    {u"WM/AudioSourceURL", u"OFFICIALAUDIOSOURCEURL"},
    {u"WM/PaymentURL", u"PAYMENTURL"},
    {u"WM/FileOwner", u"FILEOWNER"},
    {u"WM/RadioStationName", u"RADIOSTATIONNAME"},
    {u"WM/RadioStationOwner", u"RADIOSTATIONOWNER"},
    {u"WM/Playcount", u"PLAYCOUNT"},
};
// clang-format on

// The track stands twice in a file: counted from 0, and counted from 1 with its total.
constexpr std::u16string_view kTrackFromZero = u"WM/Track";
constexpr std::u16string_view kTrackFromOne = u"WM/TrackNumber";

Pictures ReadPictures(const TWMATag& codec) {
  Pictures pictures;
  for (int index = 0; index < codec.Count(); ++index) {
    if (!codec.Frames[index].IsCoverArt()) continue;
    TCoverArt& picture = pictures.emplace_back();
    if (auto stored = codec.GetCoverArtFromFrame(index)) {
      picture.Stream = std::move(stored->PictureStream);
      picture.Description = stored->Description;
      picture.CoverType = stored->PictureType;
      picture.MIMEType = stored->MIMEType;
      picture.PictureFormat = PictureFormatOf(picture.Stream);
    } else {
      picture.Opaque = MakeOpaque({ttWMA, codec.Frames[index]});
    }
  }
  return pictures;
}

// Nothing for a value that is no count from zero, which shows no track rather than an invented one.
std::optional<std::u16string> ShownTrack(std::u16string_view fromZero) {
  const auto number = ParseInteger<int32_t>(fromZero);
  if (!number || *number < 0 || *number == INT32_MAX) return std::nullopt;
  return ToDecimal(*number + 1);
}

// The track that a save stores; nothing for one that the attributes cannot hold. A text that is no number is 0.
std::optional<int32_t> TrackToStore(std::u16string_view value) {
  const auto number = FieldNumber<int32_t>(NumberPart(value));
  return number && *number >= 0 ? number : std::nullopt;
}

// "3 / 12" as "3/12".
std::u16string TrimmedNumbering(std::u16string_view value) {
  std::u16string text(Trim(NumberPart(value)));
  return HasTotal(value) ? text.append(u"/").append(Trim(TotalPart(value))) : text;
}

void LoadWMATags(TTags& tags) {
  const TWMATag& codec = tags.WMATag;
  Merge merge;
  bool hasTrack = false;
  const TWMATagFrame* trackFromOne = nullptr;
  for (const TWMATagFrame& frame : codec.Frames) {
    if (frame.Name == kTrackFromOne && trackFromOne == nullptr) trackFromOne = &frame;
    const std::u16string_view name = WMAAttributeToTagName(frame.Name);
    if (name.empty()) continue;
    std::u16string value = ShownValue(frame, name);
    if (name == kTracks.number) {
      if (const auto track = ShownTrack(value); track && !std::exchange(hasTrack, true)) merge.Add(name, *track);
    } else if (name == kDiscs.number && HasTotal(value)) {
      merge.Displace(name);
      merge.AddNumberAndTotal(kDiscs, value);
    } else {
      merge.Add(name, std::move(value));
    }
  }
  // Most players write the track counted from 1 alone, with its total as the save writes it.
  if (!hasTrack && trackFromOne != nullptr) {
    const std::u16string value = trackFromOne->GetAsText();
    merge.Displace(kTracks.number);
    if (HasTotal(value)) {
      merge.AddNumberAndTotal(kTracks, value);
    } else {
      merge.Add(kTracks.number, value);
    }
  }
  merge.Into(tags);
  MergePictures(tags, ttWMA, codec.CoverArtCount() > 0, [&] { return ReadPictures(codec); });
  tags.Loaded = true;
}

// A number stays a number of its type as long as the new value is one that fits.
void ChangeValue(TWMATagFrame& frame, std::u16string_view name, std::u16string_view value) {
  const auto number = ParseUnsigned(value);
  const size_t size = WMAIntegerSize(frame.Format);
  if (number && std::bit_width(*number) <= 8 * size && size > 0) {
    frame.SetAsInteger(static_cast<int64_t>(*number), frame.Format);
  } else {
    StoreValue(frame, name, value);
  }
}

// The values take the places of the attribute's old ones, in turn.
void StoreAttribute(TWMATag& codec, std::u16string_view attribute, const StringList& values) {
  const std::u16string_view name = WMAAttributeToTagName(attribute);
  auto value = values.begin();
  codec.Frames.DeleteIf([&, left = std::ssize(values)](const TWMATagFrame& frame) mutable {
    return frame.HasName(attribute) && left-- <= 0;
  });
  for (TWMATagFrame& frame : codec.Frames) {
    if (!frame.HasName(attribute)) continue;
    frame.Name = attribute;
    if (ShownValue(frame, name) != *value) ChangeValue(frame, name, *value);
    ++value;
  }
  for (; value != values.end(); ++value) StoreValue(codec.AddFrame(attribute), name, *value);
}

void StoreText(TWMATag& codec, std::u16string_view attribute, std::u16string text) {
  StoreAttribute(codec, attribute, text.empty() ? StringList() : StringList{std::move(text)});
}

// A track that shows what the load showed leaves both attributes as they are: the two need not agree, as some programs
// count both from 1, and most write only the one that counts from 1. The load shows the total only where the track
// comes from that one, so otherwise the stored total stays unless the caller has given one. A track 0, or a text that
// is no number, has no count from zero: it stands in the attribute that counts from 1 alone, and loads from there.
void StoreTrack(TTags& tags, std::u16string_view track) {
  TWMATag& codec = tags.WMATag;
  const std::u16string old = codec.ReadFrameByNameAsText(kTrackFromOne);
  const std::u16string_view total = tags.GetTag(kTracks.total);
  const TWMATagFrame* fromZero = codec.FindFrame(kTrackFromZero);
  const auto counted = fromZero != nullptr ? ShownTrack(fromZero->GetAsText()) : std::nullopt;
  const bool leftAlone = counted ? *counted == track && total.empty() && !old.empty()
                                 : !old.empty() && NumberPart(old) == track && TotalPart(old) == total;
  if (leftAlone) return;

  const int32_t number = TrackToStore(track).value();
  StoreText(codec, kTrackFromZero, number > 0 ? ToDecimal(number - 1) : u"");
  StoreText(codec, kTrackFromOne, WithTotal(TrimmedNumbering(track), total.empty() ? TotalPart(old) : total));
}

void AddPicture(TWMATag& codec, const TCoverArt& picture) {
  if (codec.AddCoverArtFrame(picture.Stream, picture.MIMEType, picture.CoverType, picture.Description) < 0)
    RefusePicture();
}

// An attribute holds one value, so a value that holds several between zeros gives as many.
StringList AttributeValues(const TagGroup& group) {
  StringList values;
  for (std::u16string& value : group.Values()) {
    if (value.find(u'\0') == value.npos) {
      values.push_back(std::move(value));
    } else {
      std::ranges::move(TWMATag::ValuesOf(value), std::back_inserter(values));
    }
  }
  return values;
}

void SaveWMATag(TTags& tags) {
  TWMATag& codec = tags.WMATag;
  const auto attributeOf = [](const TTag& tag) { return std::u16string(TagNameToWMAAttribute(tag.Name())); };
  const std::vector<TagGroup> groups = GroupTags(tags, attributeOf);
  // Before the codec object changes.
  for (const TagGroup& group : groups)
    if (kTracks.IsNumber(group.Last().Name()) && !TrackToStore(group.Last().Value)) RefuseNumber();
  for (const TagGroup& group : groups) {
    const TTag& last = group.Last();
    if (kTracks.IsNumber(last.Name())) {
      StoreTrack(tags, last.Value);
    } else if (kDiscs.IsNumber(last.Name())) {
      StoreText(codec, group.key, WithTotal(TrimmedNumbering(last.Value), tags.GetTag(kDiscs.total)));
    } else {
      StoreAttribute(codec, group.key, AttributeValues(group));
    }
  }
  StorePictures(tags, ttWMA,
                {.read = [&] { return ReadPictures(codec); },
                 .deleteAll = [&] { codec.DeleteAllCoverArts(); },
                 .add = [&](const TCoverArt& picture) { AddPicture(codec, picture); },
                 .restore = [&](const std::any& item) { RestoreFrame(codec, item); }});
}

void DeleteTag(TTags& tags, const TTag& tag) {
  const std::u16string_view attribute = TagNameToWMAAttribute(tag.Name());
  if (attribute.empty()) return;
  StoreAttribute(tags.WMATag, attribute, {});
  if (attribute == kTrackFromOne) StoreAttribute(tags.WMATag, kTrackFromZero, {});
}

void DeleteTotal(TTags& tags, const Numbering& numbering) {
  for (TWMATagFrame& frame : tags.WMATag.Frames)
    if (frame.HasName(TagNameToWMAAttribute(numbering.number)) && HasTotal(frame.GetAsText()))
      frame.SetAsText(NumberPart(frame.GetAsText()));
}

}  // namespace

std::u16string_view WMAAttributeToTagName(std::u16string_view attribute) {
  return TableOf<kAttributeNames>().UnifiedName(attribute);
}

std::u16string_view TagNameToWMAAttribute(std::u16string_view name) {
  return TableOf<kAttributeNames>().StoredName(name);
}

bool LoadWMACoverArts(TTags& tags, const TWMATag& from) { return AppendPictures(tags, ReadPictures(from)); }

const Bridge kWMABridge = {LoadWMATags, SaveWMATag, DeleteTag, DeleteTotal};

}  // namespace quendra
