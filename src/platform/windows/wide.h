// Windows' wide characters are the library's UTF-16 units under another name.
#pragma once

namespace quendra {

inline const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* Wide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }

}  // namespace quendra
