// The ID3v1 bridge. Every save fills all seven fields anew, so the tag keeps nothing that the unified list lacks.
#include "id3/genres.h"
#include "model/bridges/bridges.h"
#include "model/bridges/merge.h"

namespace quendra {
namespace {

constexpr struct {
  std::u16string_view name;
  // Null for the track, which is a number.
  std::u16string TID3v1Tag::*text;
} kFields[] = {{u"TITLE", &TID3v1Tag::Title}, {u"ARTIST", &TID3v1Tag::Artist},   {u"ALBUM", &TID3v1Tag::Album},
               {u"YEAR", &TID3v1Tag::Year},   {u"COMMENT", &TID3v1Tag::Comment}, {kTracks.number, nullptr},
               {u"GENRE", &TID3v1Tag::Genre}};

void LoadID3v1Tags(TTags& tags) {
  const TID3v1Tag& codec = tags.ID3v1Tag;
  Merge merge;
  for (const auto& [name, text] : kFields) {
    if (text != nullptr) {
      if (!(codec.*text).empty()) merge.Add(name, codec.*text);
    } else if (codec.Track != 0) {
      merge.Displace(kTracks.numberAlias);
      merge.Add(name, ToDecimal(codec.Track));
    }
  }
  merge.Into(tags);
  tags.Loaded = true;
}

void SetTrack(TID3v1Tag& codec, uint8_t track) {
  codec.Track = track;
  codec.TrackString = track == 0 ? u"" : ToDecimal(track);
}

// Only the number before a total counts. Nothing is a number that a byte cannot hold.
std::optional<uint8_t> TrackIn(const TTags& tags, std::u16string_view name) {
  return FieldNumber<uint8_t>(NumberPart(tags.GetTag(name)));
}

std::optional<uint8_t> TrackToSave(const TTags& tags) {
  const std::optional<uint8_t> number = TrackIn(tags, kTracks.number);
  return number == 0 ? TrackIn(tags, kTracks.numberAlias) : number;
}

void SaveID3v1Tag(TTags& tags) {
  const std::optional<uint8_t> track = TrackToSave(tags);
  // Before the codec object has changed: either number would otherwise come back as another.
  if (!track || !GetID3v1GenreIndex(tags.GetTag(u"GENRE"))) RefuseNumber();
  TID3v1Tag& codec = tags.ID3v1Tag;
  codec.Revision1 = true;
  for (const auto& [name, text] : kFields)
    if (text != nullptr) codec.*text = tags.GetTag(name);
  for (const std::u16string_view date : {u"RELEASEDATE", u"RECORDINGDATE"})
    if (codec.Year.empty()) codec.Year = tags.GetTag(date);
  SetTrack(codec, *track);
}

void DeleteTag(TTags& tags, const TTag& tag) {
  for (const auto& [name, text] : kFields)
    if (text != nullptr && SameText(name, tag.Name())) (tags.ID3v1Tag.*text).clear();
  if (kTracks.IsNumber(tag.Name())) SetTrack(tags.ID3v1Tag, 0);
}

}  // namespace

const Bridge kID3v1Bridge = {LoadID3v1Tags, SaveID3v1Tag, DeleteTag, [](TTags&, const Numbering&) {}};

}  // namespace quendra
