// The accessors of frames that hold a list of values: text frames, TXXX, TIPL and TMCL.
#include <algorithm>

#include "id3/frame_text.h"
#include "id3/id3v2_tag.h"
#include "streams/name_value.h"

namespace quendra {
namespace {

using enum ID3v2Encoding;

// Trimming touches only the outer ends of the joined text; blanks around the inner line breaks
// stay.
std::u16string JoinValues(const StringList& values, bool trim) {
  const std::u16string text = Join(values, kLineBreak);
  return trim ? std::u16string(Trim(text)) : text;
}

// Takes from the list what trimming would take from the joined text.
StringList TidyValues(StringList values, bool trim) {
  // Without trimming, only an empty value is blank. With it, a value of nothing but white space is
  // blank too.
  const auto isBlank = [trim](std::u16string_view value) { return (trim ? Trim(value) : value).empty(); };
  while (!values.empty() && isBlank(values.back())) values.pop_back();
  // Past this point the last value is known not to be blank, so the erase below cannot empty the
  // list, and front and back stay valid. With trimming, {" ", " a", " ", "b ", ""} becomes {"a", "
  // ", "b"}: the blank value in the middle survives.
  if (!trim || values.empty()) return values;
  values.erase(values.begin(), std::ranges::find_if_not(values, isBlank));
  // The distance between the trimmed view and the start of the string is the number of leading
  // characters to drop: 1 for " a".
  values.front().erase(0, Trim(values.front()).data() - values.front().data());
  values.back().resize(TrimRight(values.back()).size());
  return values;
}

std::u16string ReadDescription(ByteView body) { return ID3v2BodyReader::Encoded(body).ReadEncodedString(); }

}  // namespace

std::u16string TID3v2Tag::GetUnicodeText(FrameSelector frame, bool returnNativeText) const {
  auto in = ID3v2BodyReader::Encoded(Body(frame));
  // The native text of a UTF8 frame is its bytes read as ANSI, so only the reader's encoding is
  // switched; the frame stays as it is.
  if (returnNativeText && in.encoding == UTF8) in.encoding = ANSI;
  return JoinValues(in.ReadEncodedStrings(), TrimText);
}

// Keeps the values apart, so one that contains a line break stays whole, unlike in the joined text
// of GetUnicodeText.
StringList TID3v2Tag::GetUnicodeTextValues(FrameSelector frame) const {
  return TidyValues(ID3v2BodyReader::Encoded(Body(frame)).ReadEncodedStrings(), TrimText);
}

bool TID3v2Tag::SetUnicodeText(FrameSelector frame, Text text) {
  return SetBody(frame, ID3v2BodyWriter(UTF16).String(text).Finish());
}

bool TID3v2Tag::SetUnicodeTextMultiple(FrameSelector frame, const StringList& values) {
  return SetBody(frame, ID3v2BodyWriter(UTF16).Strings(values).Finish());
}

bool TID3v2Tag::SetText(FrameSelector frame, Text text) {
  return SetBody(frame, ID3v2BodyWriter(ANSI).String(text).Finish());
}

bool TID3v2Tag::SetUTF8Text(FrameSelector frame, Text text) {
  return SetBody(frame, ID3v2BodyWriter(UTF8).String(text).Finish());
}

// The strings alternate between name and value, and each pair becomes one line of the result.
std::u16string TID3v2Tag::GetUnicodeListFrameText(FrameSelector frame) const {
  const StringList strings = ID3v2BodyReader::Encoded(Body(frame)).ReadEncodedStrings();
  // A lone empty string means that there are no entries, not one entry with an empty name.
  if (strings.size() == 1 && strings.front().empty()) return {};
  StringList entries;
  // An odd count leaves the last name without a partner, and it gets an empty value: three strings
  // give two entries.
  for (size_t name = 0; name < strings.size(); name += 2)
    entries.push_back(JoinNameValue(strings[name], name + 1 < strings.size() ? strings[name + 1] : Text()));
  return JoinValues(entries, TrimText);
}

// Writes each name and its value as two neighbouring strings, the layout that
// GetUnicodeListFrameText pairs up again.
bool TID3v2Tag::SetUnicodeListFrame(FrameSelector frame, const StringList& entries) {
  StringList strings;
  for (const std::u16string& entry : entries) {
    const auto [name, value] = SplitNameValue(entry);
    strings.emplace_back(name);
    strings.emplace_back(value);
  }
  return SetUnicodeTextMultiple(frame, strings);
}

TDateTime TID3v2Tag::GetTime(FrameSelector frame) const {
  // When the frame is selected by an ID that the tag does not hold, the answer is 0 and no
  // timestamp is parsed.
  return frame.id && IndexOf(frame) < 0 ? 0 : ID3v2TimestampToDateTime(GetUnicodeText(frame));
}

bool TID3v2Tag::SetTime(FrameSelector frame, TDateTime dateTime) {
  return SetText(frame, DateTimeToID3v2Timestamp(dateTime));
}

bool TID3v2Tag::SetTLEN(FrameSelector frame, int32_t length) {
  return SetBody(frame, ID3v2BodyWriter(Latin1).Unterminated(ToDecimal(length)).Finish());
}

ID3v2DescribedText TID3v2Tag::GetUnicodeUserDefinedTextInformation(FrameSelector frame) const {
  auto in = ID3v2BodyReader::Encoded(Body(frame));
  // The description has to be read before the values. The braces guarantee that order, which the
  // arguments of a plain function call would not.
  return {in.ReadEncodedString(), JoinValues(in.ReadEncodedStrings(), TrimText)};
}

// Splits the joined text again, so a value with a line break inside comes back as several.
// GetUnicodeUserDefinedTextInformationValues keeps such a value whole.
ID3v2DescribedValues TID3v2Tag::GetUnicodeUserDefinedTextInformationMultiple(FrameSelector frame) const {
  auto [description, text] = GetUnicodeUserDefinedTextInformation(frame);
  return {std::move(description), SplitLines(text)};
}

ID3v2DescribedValues TID3v2Tag::GetUnicodeUserDefinedTextInformationValues(FrameSelector frame) const {
  auto in = ID3v2BodyReader::Encoded(Body(frame));
  return {in.ReadEncodedString(), TidyValues(in.ReadEncodedStrings(), TrimText)};
}

// Compares through SameText, while FindCustomFrame asks for exact equality, so the two need not
// agree on the same description.
ID3v2Found<std::u16string> TID3v2Tag::FindTXXXByDescription(Text description) const {
  const int index = FindFrame("TXXX", [&](int i) { return SameText(ReadDescription(Body(i)), description); });
  return {index, GetUnicodeUserDefinedTextInformation(index).Text};
}

ID3v2Found<StringList> TID3v2Tag::FindTXXXByDescriptionMultiple(Text description) const {
  const auto [index, text] = FindTXXXByDescription(description);
  return {index, SplitLines(text)};
}

int TID3v2Tag::FindCustomFrame(Text id, Text description) const {
  return FindFrame(TFrameID(id), [&](int i) { return ReadDescription(Body(i)) == description; });
}

bool TID3v2Tag::SetUserDefinedTextInformation(FrameSelector frame, Text description, Text text) {
  // The description needs its terminator to mark where the text starts; the text runs to the end
  // of the body and goes without one.
  return SetBody(frame, ID3v2BodyWriter(Latin1).String(description).Unterminated(text).Finish());
}

bool TID3v2Tag::SetUTF8UserDefinedTextInformation(FrameSelector frame, Text description, Text text) {
  return SetBody(frame, ID3v2BodyWriter(UTF8).String(description).String(text).Finish());
}

bool TID3v2Tag::SetUnicodeUserDefinedTextInformation(FrameSelector frame, Text description, Text text) {
  return SetBody(frame, ID3v2BodyWriter(UTF16).String(description).String(text).Finish());
}

bool TID3v2Tag::SetUnicodeUserDefinedTextInformationMultiple(FrameSelector frame, Text description,
                                                             const StringList& values) {
  return SetBody(frame, ID3v2BodyWriter(UTF16).String(description).Strings(values).Finish());
}

bool TID3v2Tag::SetUnicodeTXXX(int index, Text description, Text text) {
  return SetUnicodeUserDefinedTextInformation(index, description, text);
}

bool TID3v2Tag::SetUnicodeTXXXByDescription(Text description, Text text) {
  return SetUnicodeTXXXByDescriptionMultiple(description, {std::u16string(text)});
}

bool TID3v2Tag::SetUnicodeTXXXByDescriptionMultiple(Text description, const StringList& values) {
  // A match is overwritten in place, and a TXXX frame is added only when there is none.
  const int index = FoundOrAdded(FindTXXXByDescription(description).Index, "TXXX");
  // The description is written along with the values because a new frame has none yet. A matched
  // frame takes on the spelling given here.
  return SetUnicodeUserDefinedTextInformationMultiple(index, description, values);
}

}  // namespace quendra
