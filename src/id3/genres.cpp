/*
 * Translates between the genre numbers that tags store and their names. A genre's number is its
 * position in one list, so an entry that moved would rename the genre in existing files. Numbers
 * outside the list travel as decimal text, which lets them survive a load and a save. The lookup
 * by text accepts both forms, a number or a name.
 */
#include "id3/genres.h"

#include <algorithm>

#include "streams/text.h"

namespace quendra {

// clang-format off
constexpr std::array<std::u16string_view, 192> kID3v1Genres = {
    u"Blues", u"Classic Rock", u"Country", u"Dance", u"Disco",
    u"Funk", u"Grunge", u"Hip-Hop", u"Jazz", u"Metal",
    u"New Age", u"Oldies", u"Other", u"Pop", u"R&B",
    u"Rap", u"Reggae", u"Rock", u"Techno", u"Industrial",
    u"Alternative", u"Ska", u"Death Metal", u"Pranks", u"Soundtrack",
    u"Euro-Techno", u"Ambient", u"Trip-Hop", u"Vocal", u"Jazz+Funk",
    u"Fusion", u"Trance", u"Classical", u"Instrumental", u"Acid",
    u"House", u"Game", u"Sound Clip", u"Gospel", u"Noise",
    u"AlternRock", u"Bass", u"Soul", u"Punk", u"Space",
    u"Meditative", u"Instrumental Pop", u"Instrumental Rock", u"Ethnic", u"Gothic",
    u"Darkwave", u"Techno-Industrial", u"Electronic", u"Pop-Folk", u"Eurodance",
    u"Dream", u"Southern Rock", u"Comedy", u"Cult", u"Gangsta",
    u"Top 40", u"Christian Rap", u"Pop/Funk", u"Jungle", u"Native American",
    u"Cabaret", u"New Wave", u"Psychedelic", u"Rave", u"Showtunes",
    u"Trailer", u"Lo-Fi", u"Tribal", u"Acid Punk", u"Acid Jazz",
    u"Polka", u"Retro", u"Musical", u"Rock & Roll", u"Hard Rock",
    u"Folk", u"Folk-Rock", u"National Folk", u"Swing", u"Fast Fusion",
    u"Bebob", u"Latin", u"Revival", u"Celtic", u"Bluegrass",
    u"Avantgarde", u"Gothic Rock", u"Progressive Rock", u"Psychedelic Rock", u"Symphonic Rock",
    u"Slow Rock", u"Big Band", u"Chorus", u"Easy Listening", u"Acoustic",
    u"Humour", u"Speech", u"Chanson", u"Opera", u"Chamber Music",
    u"Sonata", u"Symphony", u"Booty Bass", u"Primus", u"Porn Groove",
    u"Satire", u"Slow Jam", u"Club", u"Tango", u"Samba",
    u"Folklore", u"Ballad", u"Power Ballad", u"Rhythmic Soul", u"Freestyle",
    u"Duet", u"Punk Rock", u"Drum Solo", u"A capella", u"Euro-House",
    u"Dance Hall", u"Goa", u"Drum & Bass", u"Club-House", u"Hardcore",
    u"Terror", u"Indie", u"BritPop", u"Negerpunk", u"Polsk Punk",
    u"Beat", u"Christian Gangsta Rap", u"Heavy Metal", u"Black Metal", u"Crossover",
    u"Contemporary Christian", u"Christian Rock", u"Merengue", u"Salsa", u"Trash Metal",
    u"Anime", u"JPop", u"SynthPop", u"Abstract", u"Art Rock",
    u"Baroque", u"Bhangra", u"Big Beat", u"Breakbeat", u"Chillout",
    u"Downtempo", u"Dub", u"EBM", u"Eclectic", u"Electro",
    u"Electroclash", u"Emo", u"Experimental", u"Garage", u"Global",
    u"IDM", u"Illbient", u"Industro-Goth", u"Jam Band", u"Krautrock",
    u"Leftfield", u"Lounge", u"Math Rock", u"New Romantic", u"Nu-Breakz",
    u"Post-Punk", u"Post-Rock", u"Psytrance", u"Shoegaze", u"Space Rock",
    u"Trop Rock", u"World Music", u"Neoclassical", u"Audiobook", u"Audio Theatre",
    u"Neue Deutsche Welle", u"Podcast", u"Indie Rock", u"G-Funk", u"Dubstep",
    u"Garage Rock", u"Psybient",
};
// clang-format on

namespace {

// The position of "Other" in the list above, counted from zero; the two must stay in step.
constexpr uint8_t kOther = 12;

}  // namespace

// 17 gives "Rock", 200 gives "200" and 255 gives the empty text.
std::u16string GetID3v1GenreName(uint8_t index) {
  if (index < kID3v1Genres.size()) return std::u16string(kID3v1Genres[index]);
  return index == kID3v1NoGenre ? u"" : ToDecimal(index);
}

// Here 200 and 255 both give "Other", so neither the original number nor the lack of a genre can
// be told from the result.
std::u16string GetID3v1GenreNameOrOther(uint8_t index) {
  return GetID3v1GenreName(index < kID3v1Genres.size() ? index : kOther);
}

// Three outcomes have to be kept apart: "200" gives 200, "300" gives nothing, and an unknown name
// gives 12. TID3v1Tag::Save treats nothing as a failure, and replaces an empty genre by
// kID3v1NoGenre before it would call this.
std::optional<uint8_t> GetID3v1GenreIndex(std::u16string_view text) {
  // Numbers are tried first, because as names they would match no entry and all end up as "Other".
  if (ReadDecimalNumber(text)) return FieldNumber<uint8_t>(text);
  // This other spelling is mapped to the one in the list, so it finds position 67 and does not
  // fall back to "Other".
  if (SameText(text, u"Psychadelic")) text = u"Psychedelic";
  const auto* found =
      std::ranges::find_if(kID3v1Genres, [text](std::u16string_view name) { return SameText(name, text); });
  // The list has 192 entries, so a position found in it fits the byte that is returned.
  return found == kID3v1Genres.end() ? kOther : found - kID3v1Genres.begin();
}

}  // namespace quendra
