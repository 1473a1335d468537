/*
 * Fits text and dates to the user's Windows locale and time zone. ToFields and FromFields convert
 * between seconds since 1970 and SYSTEMTIME, with FILETIME ticks as the step between. Formatting,
 * parsing and the zone changes are built on these two.
 */
#include "platform/user_locale.h"

#include <windows.h>

#include <oleauto.h>

#include <bit>

#include "platform/windows/wide.h"

namespace quendra {
namespace {

using std::chrono::local_seconds;
using std::chrono::seconds;
using std::chrono::sys_seconds;

// FILETIME counts steps of 100 nanoseconds from the start of 1601.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr seconds kFrom1601To1970{11'644'473'600};

std::optional<SYSTEMTIME> ToFields(seconds since1970) {
  const int64_t count = (since1970 + kFrom1601To1970).count();
  // Times before 1601 have no FILETIME, and the upper limit keeps the multiplication below from
  // overflowing.
  if (count < 0 || count > INT64_MAX / kTicksPerSecond) return std::nullopt;
  // The low half of FILETIME comes first, as in a little-endian 64-bit integer.
  const auto ticks = std::bit_cast<FILETIME>(count * kTicksPerSecond);
  SYSTEMTIME fields;
  if (!FileTimeToSystemTime(&ticks, &fields)) return std::nullopt;
  return fields;
}

std::optional<seconds> FromFields(const SYSTEMTIME& fields) {
  FILETIME ticks;
  if (!SystemTimeToFileTime(&fields, &ticks)) return std::nullopt;
  return seconds(std::bit_cast<int64_t>(ticks) / kTicksPerSecond) - kFrom1601To1970;
}

template <class Convert>
seconds ChangeZone(seconds time, Convert convert) {
  const auto from = ToFields(time);
  SYSTEMTIME to;
  // The null argument selects the zone that is currently active. If any step fails, the time comes
  // back unchanged.
  return from && convert(nullptr, &*from, &to) ? FromFields(to).value_or(time) : time;
}

}  // namespace

char16_t DecimalSeparator() {
  char16_t separator[8];
  // The returned count includes the terminating zero, so 1 means an empty separator and 0 a
  // failure: both give a point.
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Wide(separator), std::size(separator)) > 1 ? separator[0]
                                                                                                         : u'.';
}

std::u16string UpperCaseUnicode(std::u16string_view text) {
  std::u16string upper(text);
  CharUpperBuffW(Wide(upper.data()), static_cast<DWORD>(upper.size()));
  return upper;
}

std::u16string FormatDateTime(local_seconds time) {
  const auto fields = ToFields(time.time_since_epoch());
  if (!fields) return {};
  char16_t date[128] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &*fields, nullptr, Wide(date), std::size(date));
  // Midnight counts as a date without a time: 00:00:00 shows the date alone, 00:00:01 both.
  if (time == std::chrono::floor<std::chrono::days>(time)) return date;
  char16_t clock[128] = {};
  GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &*fields, nullptr, Wide(clock), std::size(clock));
  return std::u16string(date) + u' ' + clock;
}

std::optional<local_seconds> ParseDateTime(std::u16string_view text) {
  // VarDateFromStr needs a terminating zero, which a view does not promise.
  std::u16string terminated(text);
  DATE date;
  SYSTEMTIME fields;
  if (FAILED(VarDateFromStr(Wide(terminated.data()), LOCALE_USER_DEFAULT, 0, &date)) ||
      !VariantTimeToSystemTime(date, &fields))
    return std::nullopt;
  const auto time = FromFields(fields);
  if (!time) return std::nullopt;
  return local_seconds(*time);
}

local_seconds ToLocalTime(sys_seconds time) {
  return local_seconds(ChangeZone(time.time_since_epoch(), SystemTimeToTzSpecificLocalTime));
}

sys_seconds ToUniversalTime(local_seconds time) {
  return sys_seconds(ChangeZone(time.time_since_epoch(), TzSpecificLocalTimeToSystemTime));
}

}  // namespace quendra
