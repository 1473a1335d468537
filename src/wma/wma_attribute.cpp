/*
 * Converts attribute values between numbers or text and their little-endian bytes, with the type
 * deciding an integer's width.
 */
#include "wma/wma_attribute.h"

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/text.h"

namespace quendra {

size_t WMAIntegerSize(WMT_ATTR_DATATYPE type) {
  switch (type) {
    case WMT_TYPE_WORD:
      return 2;
    case WMT_TYPE_DWORD:
    case WMT_TYPE_BOOL:
      return 4;
    case WMT_TYPE_QWORD:
      return 8;
    default:
      return 0;
  }
}

Bytes ToWMAInteger(uint64_t number, WMT_ATTR_DATATYPE type) {
  // All eight bytes are written and then cut to the type's size: 300 as a WORD leaves 2C 01, and a
  // type without a size leaves nothing.
  Bytes value = ByteWriter().Reserve(sizeof number).U64LE(number).Finish();
  value.resize(WMAIntegerSize(type));
  return value;
}

uint64_t FromWMAInteger(ByteView value, WMT_ATTR_DATATYPE type) {
  return ByteReader::ZeroFilled(value.first(std::min(value.size(), WMAIntegerSize(type)))).U64LE();
}

Bytes ToWMAString(std::u16string_view text) {
  return ToUTF16LE(std::u16string(text.substr(0, text.find(u'\0'))) + u'\0');
}

std::u16string FromWMAString(ByteView value) { return FromUTF16(ByteReader(value).TakeTerminated(2)); }

ByteView TrimWMAString(ByteView value) {
  // An odd last byte goes first, so that the pairs compared below are whole characters: 7 bytes
  // become 6.
  size_t size = value.size() - value.size() % 2;
  while (size > 0 && value[size - 1] == 0 && value[size - 2] == 0) size -= 2;
  return value.first(size);
}

}  // namespace quendra
