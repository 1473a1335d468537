// Conversion between the library's UTF-16 text and UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace quendra {

// Malformed sequences become U+FFFD.
std::u16string FromUTF8(ByteView bytes);
// Nothing when the bytes are not valid UTF-8.
std::optional<std::u16string> FromValidUTF8(ByteView bytes);
// Unpaired surrogates become U+FFFD.
Bytes ToUTF8(std::u16string_view text);
// Nothing when the text has an unpaired surrogate.
std::optional<Bytes> ToValidUTF8(std::u16string_view text);

}  // namespace quendra
