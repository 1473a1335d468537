// GUIDs in their stored layout, where the first three fields are little-endian, and in their braced text form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendra {

using Guid = std::array<uint8_t, 16>;

// "{75B22630-668E-11CF-A6D9-00AA0062CE6C}" is MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C).
constexpr Guid MakeGuid(uint32_t first, uint16_t second, uint16_t third, uint64_t rest) {
  const uint64_t head = first | uint64_t{second} << 32 | uint64_t{third} << 48;
  Guid guid{};
  for (size_t i = 0; i < 8; ++i) {
    guid[i] = static_cast<uint8_t>(head >> 8 * i);
    guid[15 - i] = static_cast<uint8_t>(rest >> 8 * i);
  }
  return guid;
}

std::u16string GuidToText(const Guid& guid);
// The 38-character braced form, in either case.
std::optional<Guid> ParseGuid(std::u16string_view text);

}  // namespace quendra
