/*
 * Converts GUIDs between stored bytes and braced text, with one table of digit positions serving
 * both directions.
 */
#include "streams/guid.h"

#include "streams/text.h"

namespace quendra {
namespace {

constexpr std::u16string_view kPattern = u"{00000000-0000-0000-0000-000000000000}";
// Where the two digits of each stored byte stand in the text.
constexpr std::array<size_t, 16> kPlaces = {7, 5, 3, 1, 12, 10, 17, 15, 20, 22, 25, 27, 29, 31, 33, 35};

}  // namespace

std::u16string GuidToText(const Guid& guid) {
  std::u16string text(kPattern);
  for (size_t i = 0; i < guid.size(); ++i) text.replace(kPlaces[i], 2, ToHex(guid[i], 2));
  return text;
}

std::optional<Guid> ParseGuid(std::u16string_view text) {
  if (text.size() != kPattern.size()) return std::nullopt;
  Guid guid{};
  // Digits that do not parse become 0 here; the comparison below then rejects them, as "G1" comes
  // back as "00", and misplaced braces or hyphens too.
  for (size_t i = 0; i < guid.size(); ++i) guid[i] = ParseUnsigned(text.substr(kPlaces[i], 2), 16).value_or(0);
  if (!SameText(GuidToText(guid), text)) return std::nullopt;
  return guid;
}

}  // namespace quendra
