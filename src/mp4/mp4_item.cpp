/*
 * Turns the payload bytes of one item into text, numbers and lists, and back into the bytes of its
 * atoms. A typed getter on the item goes to the item's first value, and the value checks its data
 * type before it makes text or a number of the payload. The typed setters replace type and payload
 * together through Set. For writing, CalculateAtomSize and Write go through the same children, so
 * the two must change together.
 */
#include "mp4/mp4_item.h"

#include <algorithm>

#include "mp4/mp4_tag.h"
#include "streams/name_value.h"

namespace quendra {
namespace {

// The atom's header, the type and the locale.
constexpr int64_t kDataHeaderSize = kAtomHeaderSize + 8;

}  // namespace

std::optional<uint64_t> ParseMP4Integer(std::u16string_view text, int bits) {
  const auto value = FieldNumber<uint64_t>(text);
  // The limit is `bits` ones: 8 bits give 255, so "256" is refused. `bits` must be from 1 to 64,
  // as a shift by 64 is undefined.
  if (!value || *value > UINT64_MAX >> (64 - bits)) return std::nullopt;
  return value;
}

std::optional<uint64_t> ParseMP4Number(std::u16string_view text, int bits) {
  return ReadDecimalNumber(text) ? ParseMP4Integer(text, bits) : std::nullopt;
}

std::optional<uint64_t> TMP4AtomData::ReadInteger(size_t size) const {
  if (!IsInteger()) return std::nullopt;
  AlreadyParsed = true;
  // The payload starts at the top of the eight bytes, and the shift leaves its first `size` bytes:
  // 01 02 03 read with size 2 gives 0x0102. A lone 05 read with size 2 gives 0x0500, since the
  // zeros come behind it.
  return ByteReader::ZeroFilled(Data).U64BE() >> 8 * (sizeof(uint64_t) - size);
}

bool TMP4AtomData::ReadsAsText() const {
  AlreadyParsed |= DataType == kMP4TextType;
  return DataType == kMP4TextType;
}

Bytes TMP4AtomData::GetAsBytes() const {
  AlreadyParsed = true;
  return Data;
}

std::u16string TMP4AtomData::GetAsText() const { return ReadsAsText() ? FromUTF8(Data) : u""; }
StringList TMP4AtomData::GetAsList() const { return ReadsAsText() ? FromPairLines(Data) : StringList(); }

std::optional<uint64_t> TMP4AtomData::GetAsInteger() const {
  AlreadyParsed = true;
  const size_t size = Data.size();
  // For a value that is neither implicit nor integer, these lengths give 0, while six or eight
  // bytes give nothing.
  if (size == 1 || size == 2 || size == 4) return ReadInteger(size).value_or(0);
  return size == 6 || size == 8 ? ReadInteger(size) : std::nullopt;
}

uint8_t TMP4AtomData::GetAsInteger8() const { return ReadInteger(1).value_or(0); }
uint16_t TMP4AtomData::GetAsInteger16() const { return ReadInteger(2).value_or(0); }

uint32_t TMP4AtomData::GetAsInteger32() const {
  const uint32_t value = ReadInteger(4).value_or(0);
  // The swap makes any other length little-endian: 01 02 is first read as 0x01020000 and then
  // becomes 0x0201.
  return Data.size() == 4 ? value : SwapEndian32(value);
}

std::optional<uint64_t> TMP4AtomData::GetAsInteger48() const { return ReadInteger(6); }
std::optional<uint64_t> TMP4AtomData::GetAsInteger64() const { return ReadInteger(8); }

bool TMP4AtomData::GetAsBool() const {
  // ReadInteger leaves the flag alone for a value of another type, so it is set here. Only the
  // first byte decides: 00 01 is false.
  AlreadyParsed = true;
  return GetAsInteger8() != 0;
}

void TMP4AtomData::Set(uint32_t type, Bytes data) {
  DataType = type;
  Data = std::move(data);
  // Without this a skipped picture would still count as skipped after Clear, because its Data is
  // empty before and after.
  skipped_.reset();
}

void TMP4AtomData::SetAsText(std::u16string_view text) { Set(kMP4TextType, ToUTF8(text)); }
void TMP4AtomData::SetAsList(const StringList& list) { SetAsText(ToPairLines(list)); }
void TMP4AtomData::SetAsInteger8(uint8_t value) { Set(kMP4ImplicitType, {value}); }
void TMP4AtomData::SetAsInteger16(uint16_t value) { Set(kMP4ImplicitType, ByteWriter().U16BE(value).Finish()); }
void TMP4AtomData::SetAsInteger32(uint32_t value) { Set(kMP4ImplicitType, ByteWriter().U32BE(value).Finish()); }
void TMP4AtomData::SetAsInteger64(uint64_t value) { Set(kMP4ImplicitType, ByteWriter().U64BE(value).Finish()); }

void TMP4AtomData::SetAsInteger48(uint64_t value) {
  // The mask drops the top 16 bits: 0x0001020304050607 is stored as 02 03 04 05 06 07.
  Set(kMP4ImplicitType, ByteWriter().U16BE(Int64Hi(value) & UINT16_MAX).U32BE(Int64Lo(value)).Finish());
}

void TMP4AtomData::Assign(const TMP4AtomData& source) {
  Data = source.Data;
  DataType = source.DataType;
  Reserved = source.Reserved;
  // The copy goes on standing for the same picture in the file. Parent and AlreadyParsed are not
  // copied.
  skipped_ = source.skipped_;
}

int64_t TMP4AtomData::CalculateAtomSize() const { return kDataHeaderSize + std::ssize(Data); }

void TMP4AtomData::Write(ByteWriter& out) const {
  out.U32BE(CalculateAtomSize()).ID("data").U32BE(DataType).U32LE(Reserved).Put(Data);
}

int TMP4AtomData::Index() const { return Parent->Datas.IndexOf(*this); }
bool TMP4AtomData::Delete() { return Parent->DeleteData(Index()); }

std::u16string TMP4AtomLabel::GetAsText() const {
  // A payload too short for version and flags gives the empty text and does not count as parsed.
  if (std::ssize(Data) < kAtomVersionSize) return {};
  AlreadyParsed = true;
  return FromUTF8(ByteView(Data).subspan(kAtomVersionSize));
}

void TMP4AtomLabel::SetAsText(std::u16string_view text) {
  // The empty text leaves no version and flags either, so the size becomes 0 and Write puts out no
  // child.
  Data = text.empty() ? Bytes() : ByteWriter().Zeros(kAtomVersionSize).Put(ToUTF8(text)).Finish();
}

int64_t TMP4AtomLabel::CalculateAtomSize() const { return Data.empty() ? 0 : kAtomHeaderSize + std::ssize(Data); }

void TMP4AtomLabel::Write(ByteWriter& out) const {
  if (!Data.empty()) out.U32BE(CalculateAtomSize()).ID(id_).Put(Data);
}

std::u16string TMP4Atom::GetAsText() const {
  if (!Datas.IsEmpty() && Datas[0].DataType == kMP4TextType) return Get(&TMP4AtomData::GetAsText);
  // A payload 00 05 of an integer type is shown as "5", one of three bytes as the empty text.
  const auto number = GetAsInteger();
  return number ? ToDecimal(*number) : u"";
}

void TMP4Atom::SetAsCommonText(std::u16string_view nameText, std::u16string_view meanText, std::u16string_view value) {
  name.SetAsText(nameText);
  mean.SetAsText(meanText);
  SetAsText(value);
}

void TMP4Atom::Clear() {
  Datas.Clear();
  mean.Clear();
  name.Clear();
  OtherChildren.clear();
}

void TMP4Atom::Assign(const TMP4Atom& source) {
  // Clear would empty the source as well.
  if (&source == this) return;
  Clear();
  ID = source.ID;
  Flags = source.Flags;
  for (const TMP4AtomData& data : source.Datas) AddData().Assign(data);
  mean.Assign(source.mean);
  name.Assign(source.name);
  OtherChildren = source.OtherChildren;
}

int64_t TMP4Atom::CalculateAtomSize() const {
  int64_t size = kAtomHeaderSize + mean.CalculateAtomSize() + name.CalculateAtomSize() + std::ssize(OtherChildren);
  for (const TMP4AtomData& data : Datas) size += data.CalculateAtomSize();
  return size;
}

void TMP4Atom::Write(ByteWriter& out) const {
  // The size stands in front of the children, so it has to be known before they are written. Flags
  // is not written.
  out.U32BE(CalculateAtomSize()).ID(ID);
  mean.Write(out);
  name.Write(out);
  for (const TMP4AtomData& data : Datas) data.Write(out);
  out.Put(OtherChildren);
}

int TMP4Atom::Index() const { return Parent->Atoms.IndexOf(*this); }
void TMP4Atom::Delete() { Parent->DeleteAtom(Index()); }

void TMP4Atom::ReSetAlreadyParsedState() {
  for (const TMP4AtomData& data : Datas) data.AlreadyParsed = false;
}

}  // namespace quendra
