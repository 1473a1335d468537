/*
 * Converts between UTF-8 and UTF-16, either putting U+FFFD for what is malformed or returning
 * nothing. The unchecked library calls need valid input, so the decoders check the bytes before
 * DecodeValid, and EncodeUTF8 pairs or replaces surrogates before it appends a character.
 */
#include "platform/unicode.h"

#include <utf8.h>

#include <iterator>

namespace quendra {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsLeadSurrogate(char32_t unit) { return (unit & 0xFC00) == 0xD800; }
bool IsTrailSurrogate(char32_t unit) { return (unit & 0xFC00) == 0xDC00; }

std::u16string DecodeValid(ByteView bytes) {
  // UTF-16 never needs more units than UTF-8 has bytes, so this is room enough, and the rest is
  // cut off: E2 82 AC leaves one unit of three.
  std::u16string text(bytes.size(), u'\0');
  text.erase(utf8::unchecked::utf8to16(bytes.begin(), bytes.end(), text.begin()), text.end());
  return text;
}

// Nothing for an unpaired surrogate unless `replace`, which makes it U+FFFD.
std::optional<Bytes> EncodeUTF8(std::u16string_view text, bool replace) {
  Bytes bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t point = text[i];
    if (IsLeadSurrogate(point) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment steps over the trail
      // surrogate, which is used up here.
      point = 0x10000 + ((point & 0x3FF) << 10) + (text[++i] & 0x3FF);
    } else if (IsLeadSurrogate(point) || IsTrailSurrogate(point)) {
      if (!replace) return std::nullopt;
      point = kReplacement;
    }
    utf8::unchecked::append(point, std::back_inserter(bytes));
  }
  return bytes;
}

}  // namespace

std::u16string FromUTF8(ByteView bytes) {
  std::u16string text;
  for (;;) {
    const size_t valid = utf8::find_invalid(bytes.begin(), bytes.end()) - bytes.begin();
    if (valid == bytes.size()) return std::move(text) + DecodeValid(bytes);
    text += DecodeValid(bytes.first(valid));
    text += kReplacement;
    // Only the first byte of a bad sequence is skipped and the next is judged anew, so E2 82
    // before a letter gives two U+FFFD, and the letter survives.
    bytes = bytes.subspan(valid + 1);
  }
}

std::optional<std::u16string> FromValidUTF8(ByteView bytes) {
  if (!utf8::is_valid(bytes.begin(), bytes.end())) return std::nullopt;
  return DecodeValid(bytes);
}

// With replacement on, EncodeUTF8 has a result for any text, so it can be dereferenced unchecked.
Bytes ToUTF8(std::u16string_view text) { return *EncodeUTF8(text, true); }

std::optional<Bytes> ToValidUTF8(std::u16string_view text) { return EncodeUTF8(text, false); }

}  // namespace quendra
