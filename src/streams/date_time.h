// Date-time values as the codecs' interfaces carry them.
#pragma once

#include <chrono>

namespace quendra {

// An OLE Automation date: days since 30 December 1899, the time of day as the fraction. Before that day the number
// is negative and the fraction still counts forward: -1.25 is 29 December 1899, 06:00.
using TDateTime = double;

using LocalMilliseconds = std::chrono::local_time<std::chrono::milliseconds>;

TDateTime ToDateTime(LocalMilliseconds time);
// To the nearest millisecond, within the years 1 to 9999.
LocalMilliseconds FromDateTime(TDateTime value);

}  // namespace quendra
