// The value of a "WM/Picture" attribute as the Windows Media Format runtime lays it out: a packed WM_PICTURE record,
// followed by the MIME type, the description and the picture, to which the record's three addresses point.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bytes.h"

namespace quendra {

inline constexpr std::u16string_view kWMAPictureName = u"WM/Picture";
inline constexpr size_t kWMAPictureRecordSize = 29;

// Views into a value. The texts are UTF-16LE, and a zero character follows each of them in the value. They stand at
// odd addresses: hand those on, or decode with FromUTF16, but do not read them as char16_t.
struct WMACoverArtPointer {
  uint8_t PictureType = 0;
  ByteView MIMEType;
  ByteView Description;
  ByteView Data;
};

// Never follows the addresses, which go stale when a value is copied. Nothing when a part is missing.
std::optional<WMACoverArtPointer> ParseWMAPicture(ByteView value);
// Raises for a picture of 4 GiB or more.
Bytes BuildWMAPicture(ByteView picture, std::u16string_view mimeType, uint8_t pictureType,
                      std::u16string_view description);

// Fills in the record at the start of a value whose other parts are there, and cuts off what follows the picture.
// The value does not move. False, and no change, when a part is missing.
bool WriteWMAPictureRecord(Bytes& value, uint8_t pictureType, uint64_t pictureSize);
// The same with the type and size that the record has.
bool RenewWMAPictureAddresses(Bytes& value);

}  // namespace quendra
