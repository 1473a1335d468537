// The items whose values are codes: track and disc numbers, genre, media kind and store.
#include <algorithm>

#include "id3/genres.h"
#include "mp4/mp4_tag.h"

namespace quendra {
namespace {

constexpr TAtomName kTrack = kMP4TrackAtom;
constexpr TAtomName kDisc = kMP4DiscAtom;
constexpr TAtomName kGenreNumber = "gnre";
constexpr TAtomName kGenreText = u"\u00A9gen";
constexpr TAtomName kMediaKind = "stik";
constexpr TAtomName kStoreFront = "sfID";

// The tables are searched from the front and the first row that matches wins, so the order of the
// rows counts.
struct NamedNumber {
  uint32_t number;
  std::u16string_view name;
};

// "Movie" has two numbers; the first is the one to write.
constexpr NamedNumber kMediaKinds[] = {{9, u"Movie"},       {0, u"Movie"},    {1, u"Music"},    {2, u"Audiobook"},
                                       {6, u"Music Video"}, {10, u"TV Show"}, {11, u"Booklet"}, {14, u"Ringtone"}};

constexpr NamedNumber kStoreFronts[] = {
    {143441, u"United States"}, {143442, u"France"},  {143443, u"Germany"},     {143444, u"United Kingdom"},
    {143445, u"Austria"},       {143446, u"Belgium"}, {143447, u"Finland"},     {143448, u"Greece"},
    {143449, u"Ireland"},       {143450, u"Italy"},   {143451, u"Luxembourg"},  {143452, u"Netherlands"},
    {143453, u"Portugal"},      {143454, u"Spain"},   {143455, u"Canada"},      {143456, u"Sweden"},
    {143457, u"Norway"},        {143458, u"Denmark"}, {143459, u"Switzerland"}, {143460, u"Australia"},
    {143461, u"New Zealand"},   {143462, u"Japan"}};

// Empty for a number without a row. The number stays 64 bits wide here, so that a large one is not
// cut down to one that matches.
std::u16string NameOf(std::span<const NamedNumber> table, uint64_t number) {
  const auto row = std::ranges::find(table, number, &NamedNumber::number);
  return row != table.end() ? std::u16string(row->name) : u"";
}

// Names must match exactly: "movie" finds no row where "Movie" gives 9.
std::optional<uint32_t> NumberOf(std::span<const NamedNumber> table, std::u16string_view name) {
  const auto row = std::ranges::find(table, name, &NamedNumber::name);
  return row != table.end() ? std::optional(row->number) : std::nullopt;
}

// A name of the table, or the number of one of its rows.
std::optional<uint32_t> FindMediaKind(std::u16string_view media) {
  if (const auto number = NumberOf(kMediaKinds, media)) return number;
  const auto number = ParseMP4Number(media, 32);
  // A number counts only if it has a row: "0" is taken and stays 0, though the name would give 9,
  // and "3" is refused. The rows' numbers also fit the 16 bits that SetMediaType writes.
  if (!number || std::ranges::count(kMediaKinds, *number, &NamedNumber::number) == 0) return std::nullopt;
  return static_cast<uint32_t>(*number);
}

// A name of the table, or a store's number: decimal, or hexadecimal behind "$" or "0x". Other readers take the field
// for a signed number and the load shows it unsigned, so that only those of 31 bits read the same everywhere.
std::optional<uint32_t> FindStoreFront(std::u16string_view country) {
  if (const auto number = NumberOf(kStoreFronts, country)) return number;
  if (const auto number = ParseMP4Number(country, 31)) return static_cast<uint32_t>(*number);
  const std::u16string_view text = Trim(country);
  for (const std::u16string_view prefix : {u"$", u"0x", u"0X"}) {
    // The prefix is cut off before parsing: "0x23062" gives 143458, Denmark. "$80000000" is above
    // INT32_MAX and is refused.
    const auto number = text.starts_with(prefix) ? ParseUnsigned(text.substr(prefix.size()), 16) : std::nullopt;
    if (number && *number <= INT32_MAX) return static_cast<uint32_t>(*number);
  }
  return std::nullopt;
}

// "trkn" and "disk" begin with three 16-bit fields: a zero, the number and the total.
uint16_t NumberField(std::optional<uint64_t> fields) { return fields.value_or(0) >> 16; }
// The narrow return type does the masking: of 0x0003000C, which is 3 of 12, only the low 16 bits
// come back. A missing item counts as 0.
uint16_t TotalField(std::optional<uint64_t> fields) { return fields.value_or(0); }
// Widened before the shift, because a uint16_t would be promoted to a signed int, which 0x8000 <<
// 16 overflows.
uint64_t NumberFields(uint16_t number, uint16_t total) { return uint64_t{number} << 16 | total; }

struct IntegerItem {
  TAtomName id;
  int bits;
};

constexpr IntegerItem kIntegerItems[] = {{"pgap", 8},  {"cpil", 8},  {"hdvd", 8},        {"pcst", 8},
                                         {"akID", 8},  {"tmpo", 16}, {kGenreNumber, 16}, {kMediaKind, 16},
                                         {"tvsn", 32}, {"tves", 32}, {kStoreFront, 32}};

}  // namespace

// Gives 0 for an item that is not in the table, such as the genre text.
int MP4IntegerBits(TAtomName id) {
  const auto* item = std::ranges::find(kIntegerItems, id, &IntegerItem::id);
  return item != std::end(kIntegerItems) ? item->bits : 0;
}

uint16_t TMP4Tag::GetTrack() const { return NumberField(GetInteger48(kTrack)); }
uint16_t TMP4Tag::GetTotalTracks() const { return TotalField(GetInteger48(kTrack)); }
uint16_t TMP4Tag::GetDisc() const { return NumberField(GetInteger48(kDisc)); }
uint16_t TMP4Tag::GetTotalDiscs() const { return TotalField(GetInteger48(kDisc)); }

void TMP4Tag::SetTrack(uint16_t track, uint16_t totalTracks) {
  // Only two zeros remove the item. SetTrack(0, 12) still stores a total without a number.
  if (track == 0 && totalTracks == 0) {
    DeleteAtom(kTrack);
  } else {
    // A fourth field, which is zero, follows here.
    SetInteger64(kTrack, NumberFields(track, totalTracks) << 16);
  }
}

void TMP4Tag::SetDisc(uint16_t disc, uint16_t totalDiscs) {
  if (disc == 0 && totalDiscs == 0) {
    DeleteAtom(kDisc);
  } else {
    // Three fields make six bytes. The disc gets no fourth field as the track does, so nothing is
    // shifted here.
    SetInteger48(kDisc, NumberFields(disc, totalDiscs));
  }
}

std::u16string TMP4Tag::GetGenre() const {
  const size_t number = GetInteger16(kGenreNumber);
  // A number from the list wins over the text. Numbers count from 1, so 1 is the first name; 0 or
  // one past the end falls back to the text item.
  return number >= 1 && number <= kID3v1Genres.size() ? std::u16string(kID3v1Genres[number - 1]) : GetText(kGenreText);
}

void TMP4Tag::SetGenre(std::u16string_view genre) {
  // Both forms go first, since a number left behind would hide a new text in GetGenre.
  DeleteAllAtoms(kGenreNumber);
  DeleteAllAtoms(kGenreText);
  const auto known = std::ranges::find_if(kID3v1Genres, [&](auto name) { return SameText(name, genre); });
  if (known != kID3v1Genres.end()) {
    SetInteger16(kGenreNumber, known - kID3v1Genres.begin() + 1);
  } else {
    SetText(kGenreText, genre);
  }
}

std::u16string TMP4Tag::GetMediaType() const {
  const auto number = GetInteger(kMediaKind);
  return number ? NameOf(kMediaKinds, *number) : u"";
}

bool TMP4Tag::SetMediaType(std::u16string_view media) {
  const auto number = FindMediaKind(media);
  // A text that is refused leaves the old item as it was.
  if (number) SetInteger16(kMediaKind, *number);
  return number.has_value();
}

std::u16string TMP4Tag::GetPurchaseCountry() const {
  const uint64_t number = GetInteger(kStoreFront).value_or(0);
  const std::u16string name = NameOf(kStoreFronts, Int64Lo(number));
  // A store without a row shows its number, which SetPurchaseCountry takes back when it fits 31
  // bits. A missing item reads as 0 and gives empty text.
  return name.empty() && number != 0 ? ToDecimal(number) : name;
}

bool TMP4Tag::SetPurchaseCountry(std::u16string_view country) {
  const auto number = FindStoreFront(country);
  if (number) SetInteger32(kStoreFront, *number);
  return number.has_value();
}

}  // namespace quendra
