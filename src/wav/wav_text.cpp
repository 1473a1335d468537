/*
 * Chooses between ANSI and UTF-8 when text is written, and fits text into fields of fixed size and
 * chunk IDs.
 */
#include "wav/wav_text.h"

#include <algorithm>

#include "streams/text.h"

namespace quendra {
namespace {

bool ContinuesUTF8Character(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Bytes StringToANSIOrUTF8Bytes(std::u16string_view text, size_t maxBytes) {
  // Some ANSI texts, such as "Ã©", are valid UTF-8 too and would be read as something else.
  if (Bytes ansi = ToANSI(text); FromUTF8OrANSI(ansi) == text) return ansi;
  // The limit applies from here on; the ANSI bytes above may exceed it, and WriteFixedTextField
  // cuts those itself.
  Bytes utf8 = ToUTF8(text);
  // Past this check utf8[maxBytes] exists and is the first byte to be left out. With two
  // three-byte characters and a limit of 4, bytes 4 and 3 are looked at, and the cut falls at 3,
  // where the second character starts.
  if (utf8.size() <= maxBytes) return utf8;
  while (ContinuesUTF8Character(utf8[maxBytes])) --maxBytes;
  utf8.resize(maxBytes);
  return utf8;
}

std::u16string ReadFixedTextField(ByteView field) { return FromUTF8OrANSI(UpToZero(field)); }

void WriteFixedTextField(std::u16string_view text, std::span<uint8_t> field) {
  Bytes bytes = StringToANSIOrUTF8Bytes(text.substr(0, text.find(u'\0')), field.size());
  bytes.resize(field.size());
  std::ranges::copy(bytes, field.begin());
}

std::u16string ChunkIDToString(FourCC id) {
  std::u16string text = id.ToText();
  std::erase(text, u'\0');
  return text;
}

bool IsInfoItemName(std::u16string_view name) {
  return name.size() == sizeof(FourCC) && std::ranges::all_of(name, [](char16_t c) { return c >= u' ' && c <= u'~'; });
}

}  // namespace quendra
