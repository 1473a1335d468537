// One item of an "ilst" atom, with its "data", "mean" and "name" children.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mp4/atoms.h"
#include "streams/item_list.h"
#include "streams/text.h"

namespace quendra {

class TMP4Atom;
class TMP4Tag;

// Values of TMP4AtomData::DataType.
inline constexpr uint32_t kMP4ImplicitType = 0;
inline constexpr uint32_t kMP4TextType = 1;
inline constexpr uint32_t kMP4IntegerType = 21;

// The number that a text gives an integer value of `bits` bits: nothing for a decimal number that they cannot hold,
// which a setter would wrap, and 0 for any text that is no number.
std::optional<uint64_t> ParseMP4Integer(std::u16string_view text, int bits);
// The same, but nothing also for a text that is no decimal number.
std::optional<uint64_t> ParseMP4Number(std::u16string_view text, int bits);

// One value. A getter gives 0 or nothing for a value of another type, and takes missing bytes for zeros.
class TMP4AtomData {
 public:
  explicit TMP4AtomData(TMP4Atom& parent) : Parent(&parent) {}

  Bytes GetAsBytes() const;
  std::u16string GetAsText() const;
  // By the length of the payload; nothing unless that is 1, 2, 4, 6 or 8.
  std::optional<uint64_t> GetAsInteger() const;
  uint8_t GetAsInteger8() const;
  uint16_t GetAsInteger16() const;
  // Little-endian unless the payload is exactly four bytes long.
  uint32_t GetAsInteger32() const;
  // Int64Lo and Int64Hi give the halves of these two.
  std::optional<uint64_t> GetAsInteger48() const;
  std::optional<uint64_t> GetAsInteger64() const;
  bool GetAsBool() const;
  StringList GetAsList() const;

  void SetAsText(std::u16string_view text);
  void SetAsInteger8(uint8_t value);
  void SetAsInteger16(uint16_t value);
  void SetAsInteger32(uint32_t value);
  // The low 48 bits.
  void SetAsInteger48(uint64_t value);
  void SetAsInteger48(uint32_t low, uint16_t high) { SetAsInteger48(MakeInt64(low, high)); }
  void SetAsInteger64(uint64_t value);
  void SetAsInteger64(uint32_t low, uint32_t high) { SetAsInteger64(MakeInt64(low, high)); }
  void SetAsBool(bool value) { SetAsInteger8(value ? 1 : 0); }
  void SetAsList(const StringList& list);

  void Clear() { Set(kMP4ImplicitType, {}); }
  void Assign(const TMP4AtomData& source);
  int64_t CalculateAtomSize() const;
  void Write(ByteWriter& out) const;
  int Index() const;
  // The value is gone afterwards.
  bool Delete();
  // Whether this stands for a picture that the load left in the file, and has not been given another since.
  bool IsSkipped() const { return skipped_ && Data.empty(); }

  Bytes Data;
  uint32_t DataType = kMP4ImplicitType;
  // The locale field, with its first byte lowest.
  uint32_t Reserved = 0;
  TMP4Atom* Parent;
  mutable bool AlreadyParsed = false;

 private:
  friend class TMP4Tag;

  struct SkippedPicture {
    // Among all the pictures of the file.
    size_t number;
    int64_t size;
  };

  bool IsInteger() const { return DataType == kMP4ImplicitType || DataType == kMP4IntegerType; }
  std::optional<uint64_t> ReadInteger(size_t size) const;
  bool ReadsAsText() const;
  void Set(uint32_t type, Bytes data);

  std::optional<SkippedPicture> skipped_;
};

// The "mean" or the "name" of a freeform item.
class TMP4AtomLabel {
 public:
  TMP4AtomLabel(TMP4Atom& parent, FourCC id) : Parent(&parent), id_(id) {}

  std::u16string GetAsText() const;
  void SetAsText(std::u16string_view text);
  void Clear() { Data.clear(); }
  void Assign(const TMP4AtomLabel& source) { Data = source.Data; }
  int64_t CalculateAtomSize() const;
  void Write(ByteWriter& out) const;

  // Version, flags and UTF-8 text; empty when the item has no such child.
  Bytes Data;
  TMP4Atom* Parent;
  mutable bool AlreadyParsed = false;

 private:
  FourCC id_;
};

using TMP4Atommean = TMP4AtomLabel;
using TMP4Atomname = TMP4AtomLabel;

struct MP4CommonText {
  std::u16string name;
  std::u16string mean;
  std::u16string value;
};

// The typed operations work on the first value. A setter adds it when there is none.
class TMP4Atom {
 public:
  TMP4Atom(TMP4Tag& parent, TAtomName id) : ID(id), Parent(&parent) {}
  TMP4Atom(const TMP4Atom&) = delete;
  TMP4Atom& operator=(const TMP4Atom&) = delete;

  // An integer is shown as an unsigned decimal number.
  std::u16string GetAsText() const;
  std::optional<uint64_t> GetAsInteger() const { return Get(&TMP4AtomData::GetAsInteger); }
  uint8_t GetAsInteger8() const { return Get(&TMP4AtomData::GetAsInteger8); }
  uint16_t GetAsInteger16() const { return Get(&TMP4AtomData::GetAsInteger16); }
  uint32_t GetAsInteger32() const { return Get(&TMP4AtomData::GetAsInteger32); }
  std::optional<uint64_t> GetAsInteger48() const { return Get(&TMP4AtomData::GetAsInteger48); }
  std::optional<uint64_t> GetAsInteger64() const { return Get(&TMP4AtomData::GetAsInteger64); }
  bool GetAsBool() const { return Get(&TMP4AtomData::GetAsBool); }
  StringList GetAsList() const { return Get(&TMP4AtomData::GetAsList); }
  MP4CommonText GetAsCommonText() const { return {name.GetAsText(), mean.GetAsText(), GetAsText()}; }

  void SetAsText(std::u16string_view text) { FirstData().SetAsText(text); }
  void SetAsInteger8(uint8_t value) { FirstData().SetAsInteger8(value); }
  void SetAsInteger16(uint16_t value) { FirstData().SetAsInteger16(value); }
  void SetAsInteger32(uint32_t value) { FirstData().SetAsInteger32(value); }
  void SetAsInteger48(uint64_t value) { FirstData().SetAsInteger48(value); }
  void SetAsInteger48(uint32_t low, uint16_t high) { FirstData().SetAsInteger48(low, high); }
  void SetAsInteger64(uint64_t value) { FirstData().SetAsInteger64(value); }
  void SetAsInteger64(uint32_t low, uint32_t high) { FirstData().SetAsInteger64(low, high); }
  void SetAsBool(bool value) { FirstData().SetAsBool(value); }
  void SetAsList(const StringList& list) { FirstData().SetAsList(list); }
  void SetAsCommonText(std::u16string_view nameText, std::u16string_view meanText, std::u16string_view value);

  int Count() const { return Datas.Count(); }
  TMP4AtomData& AddData() { return Datas.Add(*this); }
  bool DeleteData(int index) { return Datas.Delete(index); }
  void Deletemean() { mean.Clear(); }
  void Deletename() { name.Clear(); }
  // The type stays.
  void Clear();
  void Assign(const TMP4Atom& source);
  int64_t CalculateAtomSize() const;
  // Raises for an item of 4 GiB or more.
  void Write(ByteWriter& out) const;
  int Index() const;
  // The item is gone afterwards.
  void Delete();
  // Of the values only.
  void ReSetAlreadyParsedState();

  TAtomName ID;
  // As it was read; writing does not use it.
  uint32_t Size = 0;
  TMP4Atommean mean{*this, "mean"};
  TMP4Atomname name{*this, "name"};
  ItemList<TMP4AtomData> Datas;
  // Children of any other type, with their headers. They are written back behind the values.
  Bytes OtherChildren;
  uint32_t Flags = 0;
  TMP4Tag* Parent;
  mutable bool AlreadyParsed = false;

 private:
  template <class Value>
  Value Get(Value (TMP4AtomData::*getter)() const) const {
    if (Datas.IsEmpty()) return {};
    AlreadyParsed = true;
    return (Datas[0].*getter)();
  }
  TMP4AtomData& FirstData() { return Datas.IsEmpty() ? AddData() : Datas[0]; }
};

}  // namespace quendra
