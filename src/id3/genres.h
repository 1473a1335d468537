// The ID3v1 genre list with its common extensions, which ID3v2 and MP4 refer to as well.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quendra {

extern const std::array<std::u16string_view, 192> kID3v1Genres;
inline constexpr uint8_t kID3v1NoGenre = 255;

// Beyond the list: the number as text, and the empty text for kID3v1NoGenre.
std::u16string GetID3v1GenreName(uint8_t index);
std::u16string GetID3v1GenreNameOrOther(uint8_t index);
// The low byte of a number, or the place of an exact name; that of "Other" for any other text.
uint8_t GetID3v1GenreIndex(std::u16string_view text);

}  // namespace quendra
