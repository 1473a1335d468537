/*
 * Translates the text forms of genres and dates in frames to and from plain values. Genre decoding
 * peels bracketed references off the front, looks each up and joins the names with any free text
 * behind them. Dates are parsed by fixed character positions, with a default for each part that
 * cannot be used, so parsing yields a date for any text. The parser remembers such replacements,
 * which the purchase date reports and the timestamp ignores.
 */
#include "id3/frame_values.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "id3/genres.h"

namespace quendra {
namespace {

namespace chrono = std::chrono;

// What stands between the brackets; nothing when it is no reference.
std::optional<std::u16string> ResolveGenre(std::u16string_view reference) {
  // Empty brackets count as a reference to nothing, so "()" disappears from the value and does not
  // stay as text.
  if (reference.empty()) return u"";
  if (reference == u"RX") return u"Remix";
  if (reference == u"CR") return u"Cover";
  const auto number = ParseUnsigned(reference);
  // A number beyond a byte, such as "(300)", is no reference, and its brackets remain in the text.
  if (!number || *number > UINT8_MAX) return std::nullopt;
  return GetID3v1GenreName(*number);
}

void AppendWord(std::u16string& text, std::u16string_view word) {
  if (!text.empty() && !word.empty()) text += u' ';
  text += word;
}

// Reads numbers at fixed places, and remembers whether one had to be replaced.
class DateParser {
 public:
  explicit DateParser(std::u16string_view text) : text_(text) {}

  // The day is checked against the length of the month already read: 30 February 2023 is out of
  // range and becomes 1 February 2023. Only the part that fails is replaced.
  chrono::local_days Day(size_t monthAt, size_t dayAt) {
    const chrono::year year(Number(0, 4, 1, 9999, 2000));
    const chrono::month month(Number(monthAt, 2, 1, 12, 1));
    const auto lastDay = static_cast<unsigned>((year / month / chrono::last).day());
    return chrono::local_days(year / month / Number(dayAt, 2, 1, lastDay, 1));
  }

  int Number(size_t at, size_t digits, unsigned lowest, unsigned highest, int fallback) {
    // substr throws when it starts beyond the end, so the position is capped; a text that is too
    // short then yields an empty part.
    const auto number = ParseUnsigned(text_.substr(std::min(at, text_.size()), digits));
    if (number && *number >= lowest && *number <= highest) return static_cast<int>(*number);
    invalid_ = true;
    return fallback;
  }

  bool Invalid() const { return invalid_; }

 private:
  std::u16string_view text_;
  bool invalid_ = false;
};

// Pads 7 to "07" and leaves longer numbers such as 2024 alone.
std::u16string TwoDigits(int64_t number) { return (number < 10 ? u"0" : u"") + ToDecimal(number); }

}  // namespace

// "(17)(RX)" gives "Rock Remix", and "(4)Eurodisco" gives "Disco Eurodisco".
std::u16string DecodeID3v2Genre(std::u16string_view value) {
  std::u16string genres;
  while (value.starts_with(u'(')) {
    // A doubled bracket escapes a literal one: "((Live)" loses its first character and the rest is
    // free text, "(Live)".
    if (value.starts_with(u"((")) {
      value.remove_prefix(1);
      break;
    }
    const auto parts = SplitAt(value.substr(1), u')');
    if (!parts) break;
    const auto name = ResolveGenre(parts->first);
    if (!name) break;
    AppendWord(genres, *name);
    value = parts->second;
  }
  // Free text that repeats the resolved name is not added again, so "(17)Rock" gives "Rock".
  if (Trim(value) != genres) AppendWord(genres, Trim(value));
  return genres;
}

std::u16string DateTimeToID3v2Timestamp(TDateTime dateTime) {
  const auto time = chrono::floor<chrono::seconds>(FromDateTime(dateTime));
  // floor rounds towards the past, also before the epoch, so the time of day below cannot be
  // negative.
  const auto day = chrono::floor<chrono::days>(time);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss clock(time - day);
  return TwoDigits(int{date.year()}) + u'-' + TwoDigits(unsigned{date.month()}) + u'-' +
         TwoDigits(unsigned{date.day()}) + u'T' + TwoDigits(clock.hours().count()) + u':' +
         TwoDigits(clock.minutes().count()) + u':' + TwoDigits(clock.seconds().count());
}

TDateTime ID3v2TimestampToDateTime(std::u16string_view text) {
  DateParser in(text);
  return ToDateTime(in.Day(5, 8) + chrono::hours(in.Number(11, 2, 0, 23, 0)) +
                    chrono::minutes(in.Number(14, 2, 0, 59, 0)) + chrono::seconds(in.Number(17, 2, 0, 59, 0)));
}

std::u16string DateToDateString(TDateTime date) {
  const chrono::year_month_day day(chrono::floor<chrono::days>(FromDateTime(date)));
  return ToDecimal(int{day.year()}) + TwoDigits(unsigned{day.month()}) + TwoDigits(unsigned{day.day()});
}

ID3v2Date DateStringToDate(std::u16string_view text) {
  DateParser in(text);
  // The braces evaluate from left to right, so Day has run before Invalid is asked.
  return {ToDateTime(in.Day(4, 6)), in.Invalid()};
}

}  // namespace quendra
