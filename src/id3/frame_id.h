// The IDs of ID3v2 frames and of languages, and what an ID tells about a frame's body.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "streams/four_cc.h"

namespace quendra {

// An ID3v2.2 ID without a successor keeps its three characters and a zero.
using TFrameID = FourCC;

constexpr TFrameID StringToFrameID(std::u16string_view text) { return TFrameID(text); }
constexpr TFrameID TextToFrameID(std::u16string_view text) { return TFrameID(text); }
constexpr void ClearFrameID(TFrameID& id) { id = {}; }
constexpr bool SameFrameID(TFrameID a, TFrameID b) { return a == b; }
// Without a fourth byte that is zero.
std::u16string FrameIDToString(TFrameID id);
bool FrameIDEquals(TFrameID id, std::u16string_view text);
bool IsValidFrameID(TFrameID id);
bool IsValidFrameID22(TFrameID id);
// Gives an ID back as it is when later versions have none for it.
TFrameID ConvertFrameID22To23(TFrameID id);

enum TID3v2FrameKind : int32_t {
  id3v2fkUnknown,
  id3v2fkText,
  id3v2fkUserDefinedText,
  id3v2fkContent,
  id3v2fkList,
  id3v2fkURL,
  id3v2fkUserDefinedURL,
  id3v2fkCounter,
  id3v2fkBinary,
};

TID3v2FrameKind GetID3v2FrameType(TFrameID id);

// An ISO 639-2 code.
using TLanguageID = std::array<uint8_t, 3>;
inline constexpr TLanguageID kNoLanguageID = {' ', ' ', ' '};

// Blanks stand for missing characters.
TLanguageID StringToLanguageID(std::u16string_view text);
constexpr void ClearLanguageID(TLanguageID& id) { id = kNoLanguageID; }
// Without zero bytes.
std::u16string LanguageIDToString(TLanguageID id);

}  // namespace quendra
