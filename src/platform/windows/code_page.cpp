/*
 * Converts between the system's ANSI code page and UTF-16, calling the system once for the size
 * and once for the text.
 */
#include "platform/code_page.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace quendra {

std::u16string FromANSI(ByteView bytes) {
  const auto convert = [chars = AsChars(bytes)](std::u16string& out) {
    // For empty input the system call fails with 0, so the result is empty too.
    return MultiByteToWideChar(CP_ACP, 0, chars.data(), static_cast<int>(chars.size()), Wide(out.data()),
                               static_cast<int>(out.size()));
  };
  std::u16string text;
  text.resize(convert(text));  // An empty buffer asks for the size.
  convert(text);
  return text;
}

Bytes ToANSI(std::u16string_view text) {
  const auto convert = [text](Bytes& out) {
    // The two nulls leave it to the system which default character replaces one that the code page
    // lacks.
    return WideCharToMultiByte(CP_ACP, 0, Wide(text.data()), static_cast<int>(text.size()),
                               reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()), nullptr, nullptr);
  };
  Bytes bytes;
  bytes.resize(convert(bytes));
  convert(bytes);
  return bytes;
}

}  // namespace quendra
