// Text: encodings, ASCII case, trimming, lines and numbers. All text is UTF-16.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/code_page.h"
#include "platform/unicode.h"

namespace quendra {

using StringList = std::vector<std::u16string>;

inline constexpr std::u16string_view kLineBreak = u"\r\n";

std::u16string FromLatin1(ByteView bytes);
// The low byte of each character.
Bytes ToLatin1(std::u16string_view text);
// No byte-order mark is looked for or written; a dangling byte is dropped.
std::u16string FromUTF16(ByteView bytes, std::endian order = std::endian::little);
Bytes ToUTF16LE(std::u16string_view text);
// For formats in which writers have used either.
std::u16string FromUTF8OrANSI(ByteView bytes);
// The bytes before the first zero byte.
ByteView UpToZero(ByteView bytes);

// These four look at the letters A to Z only.
constexpr char16_t UpperLetter(char16_t c) { return c >= u'a' && c <= u'z' ? c - 0x20 : c; }
std::u16string UpperCase(std::u16string_view text);
std::u16string LowerCase(std::u16string_view text);
bool SameText(std::u16string_view a, std::u16string_view b);

// These cut blanks and control characters.
std::u16string_view Trim(std::u16string_view text);
std::u16string_view TrimRight(std::u16string_view text);

// The text before and after the first separator; nothing when there is none.
std::optional<std::pair<std::u16string_view, std::u16string_view>> SplitAt(std::u16string_view text,
                                                                           char16_t separator);
// CR LF, CR and LF each end a line; a break at the very end adds no empty line.
StringList SplitLines(std::u16string_view text);
std::u16string Join(const StringList& parts, std::u16string_view separator);
// Every line followed by CR LF.
std::u16string JoinLines(const StringList& lines);

template <std::integral Integer>
std::u16string ToDecimal(Integer value) {
  return FromLatin1(AsBytes(std::to_string(+value)));
}
// Upper case, filled up with zeros to `digits`.
std::u16string ToHex(uint64_t value, size_t digits);

// Digits alone, up to 2^64 - 1.
std::optional<uint64_t> ParseUnsigned(std::u16string_view digits, int base = 10);
// Decimal digits after a sign, with blanks around them.
std::optional<int64_t> ParseInt64(std::u16string_view text);
// As ParseInt64, but nothing also for a number that the type cannot hold.
template <std::integral Integer = int32_t>
std::optional<Integer> ParseInteger(std::u16string_view text) {
  const auto value = ParseInt64(text);
  if (!value || !std::in_range<Integer>(*value)) return std::nullopt;
  return static_cast<Integer>(*value);
}
// Decimal digits after a sign, with blanks around them, of any length. The magnitude is nothing beyond 64 bits.
struct DecimalNumber {
  bool negative;
  std::optional<uint64_t> magnitude;
};
std::optional<DecimalNumber> ReadDecimalNumber(std::u16string_view text);
// The number that a text gives a field of `Integer`: 0 for a text that is no decimal number, and nothing for a number
// that the field cannot hold, which a caller refuses rather than cut to its low bits.
template <std::integral Integer>
std::optional<Integer> FieldNumber(std::u16string_view text) {
  const auto number = ReadDecimalNumber(text);
  if (!number) return Integer{0};
  const auto [negative, magnitude] = *number;
  if (!magnitude) return std::nullopt;
  if (!negative || *magnitude == 0)
    return std::in_range<Integer>(*magnitude) ? std::optional(static_cast<Integer>(*magnitude)) : std::nullopt;
  if (*magnitude > uint64_t{1} << 63) return std::nullopt;
  const auto value = static_cast<int64_t>(0 - *magnitude);
  return std::in_range<Integer>(value) ? std::optional(static_cast<Integer>(value)) : std::nullopt;
}

// "12 Byte" or "1.50 KB", with the user's decimal separator.
std::u16string ByteSizeText(uint64_t size);
// How a binary value is shown: "BINARY 1.50 KB".
std::u16string BinaryText(uint64_t size);

}  // namespace quendra
