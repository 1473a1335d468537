// Lists of "name=value" entries, and the form that several formats store them in: alternate lines, ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "streams/byte_reader.h"
#include "streams/text.h"

namespace quendra {

struct NameValue {
  std::u16string_view name;
  std::u16string_view value;
};

// Splits at the first '='. An entry without one has an empty name and an empty value.
NameValue SplitNameValue(std::u16string_view entry);
std::u16string JoinNameValue(std::u16string_view name, std::u16string_view value);

// For each entry: the name, CR LF, the value, CR LF.
std::u16string ToPairLines(const StringList& entries);

// The bytes up to the next CR LF or the end. A CR that is not followed by LF is dropped.
Bytes TakeLine(ByteReader& in);
// Reads lines two at a time; a last name without a value line gives "name=".
StringList FromPairLines(ByteView bytes, std::u16string (*decode)(ByteView) = FromUTF8);

}  // namespace quendra
