/*
 * Turns bytes of several encodings into UTF-16 and back, and cuts, joins, parses and formats such
 * text. ParseInt64 and ReadDecimalNumber both trim the text, take off one sign and leave the
 * digits to ParseUnsigned, which refuses overflow. Trimming and splitting at a separator return
 * views into the caller's characters, so those must outlive the result, while SplitLines and the
 * case functions copy.
 */
#include "streams/text.h"

#include <algorithm>
#include <cmath>

#include "platform/user_locale.h"

namespace quendra {
namespace {

char16_t LowerLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 0x20 : c; }

std::u16string Mapped(std::u16string_view text, char16_t (*map)(char16_t)) {
  std::u16string mapped(text);
  for (char16_t& character : mapped) character = map(character);
  return mapped;
}

constexpr std::u16string_view kDigits = u"0123456789ABCDEF";

}  // namespace

std::u16string FromLatin1(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

Bytes ToLatin1(std::u16string_view text) { return {text.begin(), text.end()}; }

std::u16string FromUTF16(ByteView bytes, std::endian order) {
  // The place of the high byte in each pair: the little-endian bytes 41 00 give 0x0041.
  const size_t high = order == std::endian::big ? 0 : 1;
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = bytes[2 * i + high] << 8 | bytes[2 * i + 1 - high];
  return text;
}

Bytes ToUTF16LE(std::u16string_view text) {
  Bytes bytes(2 * text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = text[i] & 0xFF;
    bytes[2 * i + 1] = text[i] >> 8;
  }
  return bytes;
}

std::u16string FromUTF8OrANSI(ByteView bytes) {
  auto text = FromValidUTF8(bytes);
  return text ? std::move(*text) : FromANSI(bytes);
}

// Without a zero byte the search ends at the end, and the whole view comes back.
ByteView UpToZero(ByteView bytes) { return {bytes.begin(), std::ranges::find(bytes, 0)}; }

std::u16string UpperCase(std::u16string_view text) { return Mapped(text, UpperLetter); }

std::u16string LowerCase(std::u16string_view text) { return Mapped(text, LowerLetter); }

bool SameText(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return UpperLetter(x) == UpperLetter(y); });
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  return TrimRight(text);
}

std::u16string_view TrimRight(std::u16string_view text) {
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

std::optional<std::pair<std::u16string_view, std::u16string_view>> SplitAt(std::u16string_view text,
                                                                           char16_t separator) {
  const size_t at = text.find(separator);
  if (at == std::u16string_view::npos) return std::nullopt;
  return std::pair(text.substr(0, at), text.substr(at + 1));
}

StringList SplitLines(std::u16string_view text) {
  StringList lines;
  while (!text.empty()) {
    // Without a further break the search gives npos, so the last line takes all that is left and
    // the loop ends.
    text.remove_prefix(lines.emplace_back(text.substr(0, text.find_first_of(kLineBreak))).size());
    if (!text.empty()) text.remove_prefix(text.starts_with(kLineBreak) ? 2 : 1);
  }
  return lines;
}

std::u16string Join(const StringList& parts, std::u16string_view separator) {
  std::u16string text;
  // The address tells the first part from the others, so an empty first part still gets a
  // separator behind it.
  for (const std::u16string& part : parts) text.append(&part == parts.data() ? u"" : separator).append(part);
  return text;
}

std::u16string JoinLines(const StringList& lines) {
  // Join alone would turn an empty list into a lone line break.
  return lines.empty() ? u"" : Join(lines, kLineBreak).append(kLineBreak);
}

std::u16string ToHex(uint64_t value, size_t digits) {
  std::u16string text;
  // Digits come lowest first and go in at the front. 0x1A with four digits gives 001A, and a
  // longer number is not cut.
  for (; value != 0 || text.size() < digits; value >>= 4) text.insert(0, 1, kDigits[value & 0xF]);
  return text;
}

std::optional<uint64_t> ParseUnsigned(std::u16string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char16_t character : digits) {
    // Only the first `base` digits are searched, so an 8 is foreign in base 8.
    const size_t digit = kDigits.substr(0, base).find(UpperLetter(character));
    // Tested before the multiplication, which would wrap: after 1844674407370955161 a 5 still fits
    // in base 10, and a 6 does not.
    if (digit == std::u16string_view::npos || value > (UINT64_MAX - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

std::optional<int64_t> ParseInt64(std::u16string_view text) {
  text = Trim(text);
  const bool negative = text.starts_with(u'-');
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);
  const auto magnitude = ParseUnsigned(text);
  // The negative range reaches one further, to 2^63. The subtraction below is unsigned, so that
  // this magnitude wraps to the lowest value without signed overflow.
  if (!magnitude || *magnitude > uint64_t{INT64_MAX} + (negative ? 1 : 0)) return std::nullopt;
  return static_cast<int64_t>(negative ? 0 - *magnitude : *magnitude);
}

std::optional<DecimalNumber> ReadDecimalNumber(std::u16string_view text) {
  text = Trim(text);
  const bool negative = text.starts_with(u'-');
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);
  // With foreign characters ruled out here, a missing magnitude can only mean overflow: "12x"
  // gives nothing, but twenty nines give a number without a magnitude.
  if (text.empty() || !std::ranges::all_of(text, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    return std::nullopt;
  return DecimalNumber{negative, ParseUnsigned(text)};
}

std::u16string ByteSizeText(uint64_t size) {
  if (size < 1024) return ToDecimal(size) + u" Byte";
  constexpr const char16_t* kUnits[] = {u" KB", u" MB", u" GB", u" TB", u" PB", u" EB"};
  // Ten bits make one unit: 1536 has 11 bits, which gives power 1 and the value 1.5. The largest
  // size gives power 6, the last unit.
  const int power = static_cast<int>(std::bit_width(size) - 1) / 10;
  const double value = std::ldexp(static_cast<double>(size), -10 * power);

  // Four significant digits first, and then two decimals of those.
  int64_t step = 1;
  // `step` becomes 10 from 10 on, 100 from 100 on and 1000 from 1000 on, which is the weight of
  // the fourth digit in thousandths.
  for (int64_t limit = 10; value >= static_cast<double>(limit); limit *= 10) step *= 10;
  // For 126444 bytes the value is 123.48, the step 100 and the result 123500, shown as 123.50 KB.
  const int64_t thousandths = std::llround(value * 1000 / static_cast<double>(step)) * step;
  const int64_t hundredths = (thousandths + 5) / 10;
  return ToDecimal(hundredths / 100) + DecimalSeparator() + kDigits[hundredths / 10 % 10] + kDigits[hundredths % 10] +
         kUnits[power - 1];
}

std::u16string BinaryText(uint64_t size) { return u"BINARY " + ByteSizeText(size); }

}  // namespace quendra
