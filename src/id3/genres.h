// The ID3v1 genre list with its common extensions, which ID3v2 and MP4 refer to as well.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendra {

extern const std::array<std::u16string_view, 192> kID3v1Genres;
inline constexpr uint8_t kID3v1NoGenre = 255;

// Beyond the list: the number as text, and the empty text for kID3v1NoGenre.
std::u16string GetID3v1GenreName(uint8_t index);
std::u16string GetID3v1GenreNameOrOther(uint8_t index);
// A number as it is, and nothing for one that a byte cannot hold; the place of a name in any case; that of "Other" for
// any other text.
std::optional<uint8_t> GetID3v1GenreIndex(std::u16string_view text);

}  // namespace quendra
