// Strings inside ID3v2 frame bodies, in the four text encodings.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/text.h"

namespace quendra {

enum class ID3v2Encoding : uint8_t {
  Latin1,
  UTF16,
  UTF16BE,
  UTF8,
  // Never stored as such: such text is declared as Latin1.
  ANSI,
};

std::u16string FromLatin1WithoutZeros(ByteView bytes);

// Never raises: what lies beyond the body is zeros or empty.
class ID3v2BodyReader : public ByteReader {
 public:
  explicit ID3v2BodyReader(ByteView body) : ByteReader(ZeroFilled(body)) {}
  // For a body that starts with the encoding byte. One that names no encoding is taken for the start of the text.
  static ID3v2BodyReader Encoded(ByteView body);

  // These read up to and including the terminator, or to the end.
  std::u16string ReadLatin1String() { return FromLatin1(TakeTerminated()); }
  std::u16string ReadEncodedString() { return Decode(TakeEncodedString()); }
  // Without byte-order mark and terminator.
  ByteView TakeEncodedString();
  // All that are left, and at least one.
  StringList ReadEncodedStrings();

  std::u16string Decode(ByteView text) const;
  // Whether the last encoded string had its terminator.
  bool TerminatorFound() const { return terminatorFound_; }

  ID3v2Encoding encoding = ID3v2Encoding::Latin1;

 private:
  void ReadTextEncodingByte();
  void ReadUTF16BOM();

  // A mark also holds for the later strings that have none.
  std::endian order_ = std::endian::little;
  bool terminatorFound_ = false;
};

// Builds a body that starts with the encoding byte, in any encoding but UTF16BE.
class ID3v2BodyWriter {
 public:
  explicit ID3v2BodyWriter(ID3v2Encoding encoding);

  ID3v2BodyWriter& Put(ByteView bytes);
  ID3v2BodyWriter& Byte(uint8_t byte) { return Put({&byte, 1}); }
  // With a terminator, whatever the body's encoding.
  ID3v2BodyWriter& ANSIString(std::u16string_view text) { return Put(ToANSI(text)).Byte(0); }
  // With a byte-order mark where the encoding has one.
  ID3v2BodyWriter& Unterminated(std::u16string_view text) { return Mark().Characters(text); }
  ID3v2BodyWriter& String(std::u16string_view text) { return Unterminated(text).Terminator(); }
  // One mark serves all the values.
  ID3v2BodyWriter& Strings(const StringList& values);
  Bytes Finish() { return out_.Finish(); }

 private:
  ID3v2BodyWriter& Mark();
  ID3v2BodyWriter& Characters(std::u16string_view text);
  ID3v2BodyWriter& Terminator();

  ID3v2Encoding encoding_;
  ByteWriter out_;
};

}  // namespace quendra
