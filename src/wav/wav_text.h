// Text in the chunks of a WAVE file. It is written as ANSI where that can hold it, and read with FromUTF8OrANSI.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "streams/four_cc.h"

namespace quendra {

// The ANSI bytes, all of them, when they read back as the text; otherwise the whole characters of UTF-8 that fit.
Bytes StringToANSIOrUTF8Bytes(std::u16string_view text, size_t maxBytes = SIZE_MAX);

// The text ends at the first zero byte, or with the field.
std::u16string ReadFixedTextField(ByteView field);
// Cuts what does not fit, and fills up with zeros.
void WriteFixedTextField(std::u16string_view text, std::span<uint8_t> field);

// Zero bytes are left out, so that a name of fewer than four characters comes back from its FourCC.
std::u16string ChunkIDToString(FourCC id);
// Whether an INFO item can be saved under the name: four printable ASCII characters, as the ID of a chunk has. Any
// other name would be saved as another one, or read back as damage.
bool IsInfoItemName(std::u16string_view name);

}  // namespace quendra
