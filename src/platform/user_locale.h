// The user's number and date formats, case mapping and time zone.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quendra {

char16_t DecimalSeparator();

// Upper case by the system's full Unicode mapping.
std::u16string UpperCaseUnicode(std::u16string_view text);

// The short date, followed by the long time except at midnight.
std::u16string FormatDateTime(std::chrono::local_seconds time);
// Reads what FormatDateTime writes, and "2021-03-04" with or without " 07:08:09".
std::optional<std::chrono::local_seconds> ParseDateTime(std::u16string_view text);

// A time for which the system has no zone rule is taken as UTC.
std::chrono::local_seconds ToLocalTime(std::chrono::sys_seconds time);
std::chrono::sys_seconds ToUniversalTime(std::chrono::local_seconds time);

}  // namespace quendra
