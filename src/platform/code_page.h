// The ANSI code page: the system's on Windows. On POSIX it is Windows-1252, or the single-byte code page that the
// environment variable QUENDRA_ANSI_CODEPAGE names at first use ("1251", "CP1251", "ISO-8859-2").
#pragma once

#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace quendra {

std::u16string FromANSI(ByteView bytes);
// A character that the code page lacks becomes '?', or on Windows a similar one.
Bytes ToANSI(std::u16string_view text);

}  // namespace quendra
