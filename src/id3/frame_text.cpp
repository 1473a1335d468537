/*
 * Reads and builds ID3v2 frame bodies whose text is in one of several encodings. On the reading
 * side the leading byte picks the encoding, which then sets the width of the terminator and the
 * decoder for the strings that follow. A UTF-16 mark sets the byte order, and that order stays in
 * the reader for later strings. The writer fixes its encoding at construction and appends to one
 * buffer, so calls must come in the order of the fields.
 */
#include "id3/frame_text.h"

namespace quendra {
namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

// The width of a terminator too: UTF-16 text ends at two zero bytes, since a single one is half of
// many ordinary characters.
size_t UnitSize(ID3v2Encoding encoding) {
  return encoding == ID3v2Encoding::UTF16 || encoding == ID3v2Encoding::UTF16BE ? 2 : 1;
}

}  // namespace

// Zeros are dropped wherever they stand and do not end the text: "A", zero, "B" gives "AB".
std::u16string FromLatin1WithoutZeros(ByteView bytes) {
  std::u16string text = FromLatin1(bytes);
  std::erase(text, u'\0');
  return text;
}

ID3v2BodyReader ID3v2BodyReader::Encoded(ByteView body) {
  ID3v2BodyReader in(body);
  in.ReadTextEncodingByte();
  return in;
}

// A first byte above 3, such as 0x41 for "A", is left unread and the encoding stays Latin1. ANSI
// has the value 4 and so cannot be chosen by a body.
void ID3v2BodyReader::ReadTextEncodingByte() {
  if (!AtEnd() && ID3v2Encoding{Peek().front()} <= ID3v2Encoding::UTF8) encoding = ID3v2Encoding{U8()};
}

void ID3v2BodyReader::ReadUTF16BOM() {
  if (Accept(kLittleEndianMark)) {
    order_ = std::endian::little;
  } else if (Accept(kBigEndianMark)) {
    order_ = std::endian::big;
  }
}

// What is left is counted after the mark and before the text, so a shorter result means that a
// terminator was consumed. With 6 bytes left, two UTF-16 characters take 4 and the terminator 2.
ByteView ID3v2BodyReader::TakeEncodedString() {
  if (encoding == ID3v2Encoding::UTF16) ReadUTF16BOM();
  const size_t left = Left();
  const ByteView text = TakeTerminated(UnitSize(encoding));
  terminatorFound_ = text.size() < left;
  return text;
}

// The first read comes before the test for the end, so an empty body gives one empty value. A
// terminator at the very end adds none: "a", zero, "b", zero gives two values.
StringList ID3v2BodyReader::ReadEncodedStrings() {
  StringList values{ReadEncodedString()};
  while (!AtEnd()) values.push_back(ReadEncodedString());
  return values;
}

// For UTF16 this uses the order of the latest mark, so a view should be decoded before a string
// with another mark is taken.
std::u16string ID3v2BodyReader::Decode(ByteView text) const {
  switch (encoding) {
    case ID3v2Encoding::UTF16:
      return FromUTF16(text, order_);
    case ID3v2Encoding::UTF16BE:
      return FromUTF16(text, std::endian::big);
    case ID3v2Encoding::UTF8:
      return FromUTF8(text);
    case ID3v2Encoding::ANSI:
      return FromANSI(text);
    default:
      return FromLatin1(text);
  }
}

// encoding_ keeps ANSI although the byte says Latin1, because Characters still has to choose the
// ANSI conversion.
ID3v2BodyWriter::ID3v2BodyWriter(ID3v2Encoding encoding) : encoding_(encoding) {
  Byte(static_cast<uint8_t>(encoding == ID3v2Encoding::ANSI ? ID3v2Encoding::Latin1 : encoding));
}

ID3v2BodyWriter& ID3v2BodyWriter::Put(ByteView bytes) {
  out_.Put(bytes);
  return *this;
}

ID3v2BodyWriter& ID3v2BodyWriter::Strings(const StringList& values) {
  Mark();
  for (const std::u16string& value : values) Characters(value).Terminator();
  return *this;
}

ID3v2BodyWriter& ID3v2BodyWriter::Mark() {
  return encoding_ == ID3v2Encoding::UTF16 ? Put(AsBytes(kLittleEndianMark)) : *this;
}

// UTF16 is written as little-endian to agree with the mark that Mark puts in front.
ID3v2BodyWriter& ID3v2BodyWriter::Characters(std::u16string_view text) {
  if (encoding_ == ID3v2Encoding::UTF16) return Put(ToUTF16LE(text));
  if (encoding_ == ID3v2Encoding::UTF8) return Put(ToUTF8(text));
  return Put(encoding_ == ID3v2Encoding::ANSI ? ToANSI(text) : ToLatin1(text));
}

ID3v2BodyWriter& ID3v2BodyWriter::Terminator() {
  out_.Zeros(UnitSize(encoding_));
  return *this;
}

}  // namespace quendra
