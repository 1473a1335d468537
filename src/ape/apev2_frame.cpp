// An item's value as text and as a list.
#include <algorithm>

#include "ape/apev2_tag.h"
#include "streams/byte_writer.h"
#include "streams/name_value.h"

namespace quendra {
namespace {

std::u16string Trimmed(std::u16string text) {
  text.resize(TrimRight(text).size());
  return text;
}

std::u16string ValueAsText(const TAPEv2Frame& frame, std::u16string (*decode)(ByteView)) {
  // A binary value is never decoded; its text is made from its size alone.
  frame.AlreadyParsed = true;
  return frame.IsBinary() ? BinaryText(frame.Stream.size()) : Trimmed(decode(frame.Stream));
}

}  // namespace

void TAPEv2Frame::Clear() {
  Format = TAPEv2FrameFormat::ffUnknown;
  Stream.clear();
}

// Name is not copied, so the item keeps its own key.
void TAPEv2Frame::Assign(const TAPEv2Frame& source) {
  Stream = source.Stream;
  Format = source.Format;
}

std::u16string TAPEv2Frame::GetAsText() const { return ValueAsText(*this, FromUTF8OrANSI); }

std::u16string TAPEv2Frame::GetAsTextANSI() const { return ValueAsText(*this, FromANSI); }

void TAPEv2Frame::SetAsText(std::u16string_view text) {
  Stream = ToUTF8(text);
  Format = TAPEv2FrameFormat::ffText;
}

StringList TAPEv2Frame::GetValues() const {
  if (!IsText()) return {GetAsText()};
  AlreadyParsed = true;
  StringList values;
  for (ByteView rest = Stream; !rest.empty();) {
    const ByteView value = UpToZero(rest);
    // The last value has no zero behind it, and min keeps subspan within the rest. 41 00 00 42
    // splits into "A", an empty text and "B"; the empty one is dropped.
    rest = rest.subspan(std::min(value.size() + 1, rest.size()));
    if (std::u16string text = Trimmed(FromUTF8OrANSI(value)); !text.empty()) values.push_back(std::move(text));
  }
  // Callers get at least one entry, an empty text if need be.
  if (values.empty()) values.emplace_back();
  return values;
}

void TAPEv2Frame::SetValues(const StringList& values) {
  ByteWriter value;
  for (const std::u16string& text : values) {
    // Compared by address, since a later entry may have the same text as the first: "A", "A" must
    // become 41 00 41. With an empty list the loop never runs, so front() is not called.
    if (&text != &values.front()) value.U8(0);
    value.Put(ToUTF8(text));
  }
  Stream = value.Finish();
  Format = TAPEv2FrameFormat::ffText;
}

StringList TAPEv2Frame::GetAsList() const {
  if (!IsText()) return {};
  return FromPairLines(Stream, [](ByteView line) { return Trimmed(FromUTF8OrANSI(line)); });
}

// Going through SetAsText also makes the item a text item, without which GetAsList would return
// nothing.
void TAPEv2Frame::SetAsList(const StringList& list) { SetAsText(ToPairLines(list)); }

}  // namespace quendra
