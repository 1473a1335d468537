/*
 * Converts a frame's value to and from text, integers, GUIDs and name-value lists. The value is
 * the bytes in Stream, and Format says how to read them, so a setter that succeeds replaces both.
 */
#include "wma/wma_frame.h"

#include "streams/byte_reader.h"
#include "streams/name_value.h"

namespace quendra {
namespace {

// The bytes CR and LF, which amid UTF-16LE make one character.
constexpr char16_t kListSeparator = 0x0A0D;

// Returns the text before the next separator and moves past it. Without a separator it takes
// everything and leaves the rest empty, which ends the loop in GetAsList.
std::u16string_view TakeListPart(std::u16string_view& text) {
  const auto [part, rest] = SplitAt(text, kListSeparator).value_or(std::pair(text, std::u16string_view()));
  text = rest;
  return part;
}

}  // namespace

void TWMATagFrame::Clear() {
  Format = WMT_TYPE_UNKNOWN;
  Stream.clear();
}

void TWMATagFrame::Assign(const TWMATagFrame* source) {
  if (source == nullptr) return Clear();
  Name = source->Name;
  Format = source->Format;
  Stream = source->Stream;
}

std::u16string TWMATagFrame::GetAsText() const {
  if (Format == WMT_TYPE_GUID) return GuidToText(GetAsGUID());
  if (!IsText()) return ToDecimal(GetAsInteger());
  std::u16string text = FromUTF16(Stream);
  std::erase(text, u'\0');
  return text;
}

void TWMATagFrame::SetAsText(std::u16string_view text) {
  Stream = ToWMAString(text);
  Format = WMT_TYPE_STRING;
}

int64_t TWMATagFrame::GetAsInteger() const { return static_cast<int64_t>(FromWMAInteger(Stream, Format)); }

bool TWMATagFrame::SetAsInteger(int64_t value, WMT_ATTR_DATATYPE format) {
  Stream = ToWMAInteger(value, format);
  // Format is still the old one here, as it changes only once the conversion has given bytes.
  if (Stream.empty()) return false;
  Format = format;
  return true;
}

Guid TWMATagFrame::GetAsGUID() const { return ByteReader::ZeroFilled(Stream).Array<sizeof(Guid)>(); }

void TWMATagFrame::SetAsGUID(const Guid& value) {
  Stream = ToBytes(value);
  Format = WMT_TYPE_GUID;
}

StringList TWMATagFrame::GetAsList() const {
  if (!IsText()) return {};
  StringList list;
  const std::u16string text = FromUTF16(TrimWMAString(Stream));
  for (std::u16string_view rest = text; !rest.empty();) {
    const std::u16string_view name = TakeListPart(rest);
    // A name at the end without a value gets an empty one, and the entry is then left out.
    const std::u16string_view value = TakeListPart(rest);
    if (!Trim(name).empty() && !Trim(value).empty()) list.push_back(JoinNameValue(name, value));
  }
  return list;
}

void TWMATagFrame::SetAsList(const StringList& list) {
  std::u16string text;
  for (const std::u16string& entry : list) {
    const auto [name, value] = SplitNameValue(entry);
    // A separator follows the value too, so "A=1" and "B=2" are stored as the four parts A, 1, B
    // and 2, which GetAsList takes in pairs.
    text.append(name).append(1, kListSeparator).append(value).append(1, kListSeparator);
  }
  Stream = ToUTF16LE(text);
  Format = WMT_TYPE_STRING;
}

}  // namespace quendra
