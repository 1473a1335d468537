/*
 * Converts between single bytes and UTF-16 through one table of 256 characters, which iconv fills
 * on first use and both directions share. Each byte stands for one UTF-16 unit, so a text keeps
 * its length either way. As the table is built once, a later change of the environment variable
 * has no effect.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

namespace quendra {
namespace {

using CharacterTable = std::array<char16_t, 256>;

// iconv_open() reports failure as -1, not as null.
bool IsOpen(iconv_t converter) { return reinterpret_cast<intptr_t>(converter) != -1; }

iconv_t OpenConverter() {
  // A value of 1251 is tried as "CP1251" and then as "1251", so a full name such as "KOI8-R" works
  // as well.
  if (const char* configured = std::getenv("QUENDRA_ANSI_CODEPAGE"); configured != nullptr && *configured != '\0')
    for (const std::string& name : {std::string("CP") + configured, std::string(configured)})
      if (iconv_t converter = iconv_open("UTF-16LE", name.c_str()); IsOpen(converter)) return converter;
  return iconv_open("UTF-16LE", "CP1252");
}

// A byte that the code page leaves undefined stands for the character of its own number, as on Windows.
CharacterTable BuildTable() {
  CharacterTable table;
  std::iota(table.begin(), table.end(), u'\0');
  iconv_t converter = OpenConverter();
  if (!IsOpen(converter)) return table;
  for (char16_t& character : table) {
    char byte = static_cast<char>(character);
    uint8_t unit[2];
    char* in = &byte;
    char* out = reinterpret_cast<char*>(unit);
    size_t inLeft = 1;
    size_t outLeft = sizeof unit;
    iconv(converter, &in, &inLeft, &out, &outLeft);
    // Some converters hold a letter back until they know that no accent follows.
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    // Only a complete unit replaces the default: byte 0x80 of CP1252 gives AC 20, which is joined
    // to 0x20AC.
    if (outLeft == 0) character = static_cast<char16_t>(unit[0] | unit[1] << 8);
  }
  iconv_close(converter);
  return table;
}

const CharacterTable& Table() {
  static const CharacterTable table = BuildTable();
  return table;
}

}  // namespace

std::u16string FromANSI(ByteView bytes) {
  std::u16string text(bytes.size(), u'\0');
  std::ranges::transform(bytes, text.begin(), [&table = Table()](uint8_t byte) { return table[byte]; });
  return text;
}

Bytes ToANSI(std::u16string_view text) {
  Bytes bytes(text.size());
  std::ranges::transform(text, bytes.begin(), [&table = Table()](char16_t character) -> uint8_t {
    // Spares characters that stand at their own number, such as ASCII in CP1252, the search
    // through the table.
    if (character < table.size() && table[character] == character) return character;
    const auto* found = std::ranges::find(table, character);
    return found == table.end() ? '?' : found - table.begin();
  });
  return bytes;
}

}  // namespace quendra
