/*
 * Builds, reads and updates in place a value in which two zero-ended texts and a picture follow a
 * 29-byte record (8 + 1 + 8 + 4 + 8 bytes). Building lays the parts out behind an empty record
 * first, because their addresses are known only once they stand in the value. Reading and
 * rewriting find the parts by walking the value from its start, so the stored addresses play no
 * role in the search.
 */
#include "wma/wma_picture.h"

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "wma/wma_attribute.h"

namespace quendra {
namespace {

constexpr size_t kAddressSize = 8;

uint64_t AddressOf(ByteView part) { return reinterpret_cast<uintptr_t>(part.data()); }

std::optional<ByteView> TakeText(ByteReader& in) {
  const size_t left = in.Left();
  const ByteView text = in.TakeTerminated(2);
  // A text that takes all the bytes left has no zero character behind it. This also covers a value
  // that has already ended, where 0 equals 0.
  if (text.size() == left) return std::nullopt;
  return text;
}

std::optional<WMACoverArtPointer> FindParts(ByteView value, uint8_t pictureType, uint64_t pictureSize) {
  ByteReader in = ByteReader::ZeroFilled(value);
  in.Skip(kWMAPictureRecordSize);
  const auto mimeType = TakeText(in);
  const auto description = TakeText(in);
  if (!mimeType || !description || pictureSize > in.Left()) return std::nullopt;
  return WMACoverArtPointer{pictureType, *mimeType, *description, in.Take(pictureSize)};
}

}  // namespace

std::optional<WMACoverArtPointer> ParseWMAPicture(ByteView value) {
  ByteReader in = ByteReader::ZeroFilled(value);
  in.Skip(kAddressSize);
  const uint8_t pictureType = in.U8();
  in.Skip(kAddressSize);
  return FindParts(value, pictureType, in.U32LE());
}

Bytes BuildWMAPicture(ByteView picture, std::u16string_view mimeType, uint8_t pictureType,
                      std::u16string_view description) {
  ByteWriter out;
  out.Zeros(kWMAPictureRecordSize).Put(ToWMAString(mimeType)).Put(ToWMAString(description));
  Bytes value = out.Put(picture).Finish();
  WriteWMAPictureRecord(value, pictureType, picture.size());
  return value;
}

bool WriteWMAPictureRecord(Bytes& value, uint8_t pictureType, uint64_t pictureSize) {
  const auto parts = FindParts(value, pictureType, pictureSize);
  if (!parts) return false;
  ByteWriter record;
  record.Reserve(kWMAPictureRecordSize).U64LE(AddressOf(parts->MIMEType)).U8(pictureType);
  record.U64LE(AddressOf(parts->Description)).U32LE(pictureSize).U64LE(AddressOf(parts->Data));
  std::ranges::copy(record.View(), value.begin());
  // FindParts has checked that the picture fits, so this never grows the value, which could move
  // the bytes and spoil the addresses just written.
  value.resize(parts->Data.data() - value.data() + pictureSize);
  return true;
}

bool RenewWMAPictureAddresses(Bytes& value) {
  const auto parts = ParseWMAPicture(value);
  return parts && WriteWMAPictureRecord(value, parts->PictureType, parts->Data.size());
}

}  // namespace quendra
