// Four-byte identifiers: chunk IDs, frame IDs, atom types.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quendra {

struct FourCC {
  constexpr FourCC() = default;
  // From a literal of four characters, so that `id == "fmt "` can be written.
  constexpr FourCC(const char (&literal)[5])
      : bytes{uint8_t(literal[0]), uint8_t(literal[1]), uint8_t(literal[2]), uint8_t(literal[3])} {}
  // The low bytes of the first four characters; 0 for those that are missing.
  constexpr explicit FourCC(std::u16string_view text) {
    for (size_t i = 0; i < bytes.size() && i < text.size(); ++i) bytes[i] = static_cast<uint8_t>(text[i]);
  }

  // Always four characters, one for each byte.
  std::u16string ToText() const { return {bytes.begin(), bytes.end()}; }

  // The ID of a real chunk is; audio or filler that is read as one mostly is not.
  constexpr bool IsPrintable() const {
    return std::ranges::all_of(bytes, [](uint8_t byte) { return byte >= ' ' && byte <= '~'; });
  }
  constexpr bool operator==(const FourCC&) const = default;

  std::array<uint8_t, 4> bytes{};
};

}  // namespace quendra
