// The accessors of counters, ratings, identifiers, objects, ownership and audio encryption.
#include <algorithm>
#include <bit>

#include "id3/frame_text.h"
#include "id3/id3v2_tag.h"

namespace quendra {
namespace {

// A counter has as many bytes as it needs, and at least four. One beyond 64 bits reads as the largest that fits.
uint64_t DecodeCounter(ByteView bytes) {
  uint64_t counter = 0;
  for (const uint8_t byte : bytes) {
    // Tested before the shift, while the top byte must still be free. Leading zeros never trip it,
    // so nine bytes that end in 01 still read as 1. No bytes at all read as 0.
    if (counter > UINT64_MAX >> 8) return UINT64_MAX;
    counter = counter << 8 | byte;
  }
  return counter;
}

ByteWriter& EncodeCounter(ByteWriter& out, uint64_t counter) {
  // Rounds the bits up to whole bytes: 256 has 9 bits, needs 2 bytes and is stored as 00 00 01 00,
  // while 2^32 has 33 bits and takes 5. Zero has no bits and still gets four bytes.
  const int size = std::max(4, static_cast<int>(std::bit_width(counter) + 7) / 8);
  for (int byte = size - 1; byte >= 0; --byte) out.U8(static_cast<uint8_t>(counter >> 8 * byte));
  return out;
}

}  // namespace

uint64_t TID3v2Tag::GetPlayCount(FrameSelector frame) const { return DecodeCounter(Body(frame)); }

bool TID3v2Tag::SetPlayCount(FrameSelector frame, uint64_t playCount) {
  ByteWriter out;
  return SetBody(frame, EncodeCounter(out, playCount).Finish());
}

std::optional<ID3v2Popularimeter> TID3v2Tag::GetPopularimeter(FrameSelector frame) const {
  ID3v2BodyReader in(Body(frame));
  if (in.AtEnd()) return std::nullopt;
  // The braces matter: they evaluate the reads from left to right, which is the order of the
  // fields in the body. A body that stops after the rating gives a counter of 0.
  return ID3v2Popularimeter{in.ReadLatin1String(), in.U8(), DecodeCounter(in.TakeRest())};
}

ID3v2Found<ID3v2Popularimeter> TID3v2Tag::FindPopularimeter(Text email) const {
  // An empty body becomes a blank record here, so the search can compare every candidate without a
  // special case.
  const auto read = [&](int index) { return GetPopularimeter(index).value_or(ID3v2Popularimeter()); };
  const int index = FindFrame("POPM", [&](int i) { return read(i).Email == email; });
  return {index, read(index)};
}

bool TID3v2Tag::SetPopularimeter(FrameSelector frame, Text email, uint8_t rating, uint64_t playCounter) {
  ByteWriter out;
  out.Put(ToLatin1(email)).U8(0).U8(rating);
  // A counter of 0 is left out altogether, and GetPopularimeter reads its absence as 0 again.
  if (playCounter != 0) EncodeCounter(out, playCounter);
  return SetBody(frame, out.Finish());
}

// The email is written along with the rest, so a frame added here is found by the same email next
// time.
bool TID3v2Tag::SetPopularimeterByEmail(Text email, uint8_t rating, uint64_t playCounter) {
  return SetPopularimeter(FoundOrAdded(FindPopularimeter(email).Index, "POPM"), email, rating, playCounter);
}

ID3v2FileIdentifier<Bytes> TID3v2Tag::GetUFIDBytes(FrameSelector frame) const {
  ID3v2BodyReader in(Body(frame));
  return {in.ReadLatin1String(), ToBytes(in.TakeRest())};
}

// Zeros are dropped from the text, so an identifier that is binary data has to be read with
// GetUFIDBytes.
ID3v2FileIdentifier<std::u16string> TID3v2Tag::GetUFID(FrameSelector frame) const {
  auto [owner, identifier] = GetUFIDBytes(frame);
  return {std::move(owner), FromLatin1WithoutZeros(identifier)};
}

ID3v2Found<std::u16string> TID3v2Tag::FindUFIDByOwnerIdentifier(Text owner) const {
  const int index = FindFrame("UFID", [&](int i) { return SameText(GetUFIDBytes(i).OwnerIdentifier, owner); });
  return {index, GetUFID(index).Identifier};
}

// Only the owner gets a terminator. The identifier runs to the end of the body, and a zero behind
// it would become part of it.
bool TID3v2Tag::SetUFID(FrameSelector frame, Text owner, Text identifier) {
  return SetBody(frame, ByteWriter().Put(ToLatin1(owner)).U8(0).Put(ToLatin1(identifier)).Finish());
}

bool TID3v2Tag::SetUFIDByOwnerIdentifier(Text owner, Text identifier) {
  return SetUFID(FoundOrAdded(FindUFIDByOwnerIdentifier(owner).Index, "UFID"), owner, identifier);
}

// The MIME type is Latin-1 whatever encoding the body declares; that applies only to the two
// strings after it. What remains is the object, byte for byte.
ID3v2Object TID3v2Tag::GetGEOB(FrameSelector frame) const {
  auto in = ID3v2BodyReader::Encoded(Body(frame));
  return {in.ReadLatin1String(), in.ReadEncodedString(), in.ReadEncodedString(), ToBytes(in.TakeRest())};
}

bool TID3v2Tag::SetGEOB(FrameSelector frame, Text mimeType, Text fileName, Text description, ByteView object) {
  ID3v2BodyWriter out(ID3v2Encoding::UTF16);
  return SetBody(frame, out.ANSIString(mimeType).String(fileName).String(description).Put(object).Finish());
}

std::optional<ID3v2Ownership> TID3v2Tag::GetOWNE(FrameSelector frame) const {
  const ByteView body = Body(frame);
  if (body.empty()) return std::nullopt;
  auto in = ID3v2BodyReader::Encoded(body);
  // The date has a fixed width of eight bytes and no terminator, so the seller begins right behind
  // it. Date is not stored in the frame but derived from this text.
  ID3v2Ownership ownership{in.ReadLatin1String(), FromLatin1(in.Array<8>()), in.ReadEncodedString()};
  ownership.Date = DateStringToDate(ownership.DateOfPurchase).Date;
  return ownership;
}

// The date is written without a length or a terminator, and GetOWNE takes back exactly eight
// bytes: callers must pass eight characters to keep the seller in its place.
bool TID3v2Tag::SetOWNE(FrameSelector frame, Text pricePaid, Text dateOfPurchase, Text seller) {
  ID3v2BodyWriter out(ID3v2Encoding::UTF16);
  return SetBody(frame, out.ANSIString(pricePaid).Put(ToANSI(dateOfPurchase)).Unterminated(seller).Finish());
}

bool TID3v2Tag::SetOWNE(FrameSelector frame, Text pricePaid, TDateTime dateOfPurchase, Text seller) {
  return SetOWNE(frame, pricePaid, DateToDateString(dateOfPurchase), seller);
}

ID3v2AudioEncryption TID3v2Tag::GetAENC(FrameSelector frame) const {
  ID3v2BodyReader in(Body(frame));
  // As in GetPopularimeter, the order inside the braces is the order of reading: swapping the two
  // 16-bit reads would swap the start and the length of the preview.
  return {in.ReadLatin1String(), in.U16BE(), in.U16BE(), ToBytes(in.TakeRest())};
}

bool TID3v2Tag::SetAENC(FrameSelector frame, Text owner, uint16_t previewStart, uint16_t previewLength, ByteView info) {
  return SetBody(frame,
                 ByteWriter().Put(ToANSI(owner)).U8(0).U16BE(previewStart).U16BE(previewLength).Put(info).Finish());
}

}  // namespace quendra
