// The attributes of a WMA file as the codec and its editors pass them to each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace quendra {

// The numbers are those of the Windows Media Format runtime, not those in the file.
enum WMT_ATTR_DATATYPE : int32_t {
  WMT_TYPE_DWORD = 0,
  WMT_TYPE_STRING = 1,
  WMT_TYPE_BINARY = 2,
  WMT_TYPE_BOOL = 3,
  WMT_TYPE_QWORD = 4,
  WMT_TYPE_WORD = 5,
  WMT_TYPE_GUID = 6,
  // The library's own: no value yet. It is never written.
  WMT_TYPE_UNKNOWN = 7,
};

struct WMAAttribute {
  std::u16string name;
  WMT_ATTR_DATATYPE type = WMT_TYPE_UNKNOWN;
  Bytes value;
};

// 0 for a type that is no integer.
size_t WMAIntegerSize(WMT_ATTR_DATATYPE type);
// The low bytes of the number; none for a type that is no integer.
Bytes ToWMAInteger(uint64_t number, WMT_ATTR_DATATYPE type);
// Missing bytes are zeros.
uint64_t FromWMAInteger(ByteView value, WMT_ATTR_DATATYPE type);

// UTF-16LE up to the first zero character, and a terminator.
Bytes ToWMAString(std::u16string_view text);
// The text before the first zero character.
std::u16string FromWMAString(ByteView value);
// Whole characters, without the zeros at the end.
ByteView TrimWMAString(ByteView value);

}  // namespace quendra
