/*
 * Converts between calendar time and day numbers whose fraction counts forward even when the
 * number is negative.
 */
#include "streams/date_time.h"

#include <algorithm>
#include <cmath>

#include "streams/integers.h"

namespace quendra {
namespace {

using std::chrono::days;
using std::chrono::local_days;
using std::chrono::milliseconds;
using std::chrono::year;

constexpr local_days kDayZero(year(1899) / 12 / 30);
constexpr local_days kFirstDay(year(1) / 1 / 1);
constexpr local_days kLastDay(year(9999) / 12 / 31);
constexpr double kMillisecondsPerDay = 86'400'000;

}  // namespace

TDateTime ToDateTime(LocalMilliseconds time) {
  const local_days day = std::chrono::floor<days>(time);
  const auto whole = static_cast<double>((day - kDayZero).count());
  const double fraction = static_cast<double>((time - day).count()) / kMillisecondsPerDay;
  // Noon on 28 December 1899 is day -2 with fraction 0.5. Subtracting gives -2.5, where adding
  // would give -1.5.
  return whole < 0 ? whole - fraction : whole + fraction;
}

LocalMilliseconds FromDateTime(TDateTime value) {
  double whole = 0;
  // modf gives both parts the sign of the value, so -2.5 splits into -2 and, made positive, 0.5.
  const double fraction = std::abs(std::modf(value, &whole));
  const local_days day = std::clamp(kDayZero + days(Truncate<int32_t>(whole)), kFirstDay, kLastDay);
  return day + milliseconds(Round(fraction * kMillisecondsPerDay));
}

}  // namespace quendra
