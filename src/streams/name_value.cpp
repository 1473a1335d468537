/*
 * Splits and joins entries, and turns lists of them into paired lines and back.
 */
#include "streams/name_value.h"

namespace quendra {

NameValue SplitNameValue(std::u16string_view entry) {
  const auto parts = SplitAt(entry, u'=');
  return parts ? NameValue{parts->first, parts->second} : NameValue{};
}

std::u16string JoinNameValue(std::u16string_view name, std::u16string_view value) {
  return std::u16string(name).append(u"=").append(value);
}

std::u16string ToPairLines(const StringList& entries) {
  std::u16string text;
  for (const std::u16string& entry : entries) {
    const auto [name, value] = SplitNameValue(entry);
    text.append(name).append(kLineBreak).append(value).append(kLineBreak);
  }
  return text;
}

Bytes TakeLine(ByteReader& in) {
  Bytes line;
  // CR LF is tried first, so a CR that reaches the body stands alone: "A", CR, "B" gives "AB".
  while (!in.AtEnd() && !in.Accept("\r\n"))
    if (const uint8_t byte = in.U8(); byte != '\r') line.push_back(byte);
  return line;
}

StringList FromPairLines(ByteView bytes, std::u16string (*decode)(ByteView)) {
  StringList entries;
  for (ByteReader in(bytes); !in.AtEnd();) {
    // A separate statement, since the order in which arguments are evaluated is unspecified and
    // the name line must be taken first.
    const std::u16string name = decode(TakeLine(in));
    entries.push_back(JoinNameValue(name, decode(TakeLine(in))));
  }
  return entries;
}

}  // namespace quendra
