/*
 * Finds the width and height in a picture's header without decoding any pixels.
 * DeclaredPictureSize picks a parser by signature, and the parser steps through the header with a
 * ByteReader. Reading past the end raises EStreamError, which becomes an empty result, so the
 * parsers need no length checks of their own.
 */
#include "model/picture_size.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "streams/byte_reader.h"

namespace quendra {
namespace {

using Size = std::optional<PictureSize>;

bool StartsWith(ByteView data, std::string_view signature) { return AsChars(data).starts_with(signature); }

// The logical screen, and the first image behind the extensions and the colour table.
Size GIFSize(ByteReader in) {
  in.Skip(6);
  // Braces evaluate from left to right, so the width is read first. Parentheses would leave the
  // order open.
  PictureSize size{in.U16LE(), in.U16LE()};
  const uint8_t flags = in.U8();
  in.Skip(2);
  try {
    // The low three bits give the size of the colour table, at three bytes a colour: 7 means 3 <<
    // 8, or 768 bytes.
    if ((flags & 0x80) != 0) in.Skip(3 << ((flags & 7) + 1));
    uint8_t block = in.U8();
    for (; block == 0x21; block = in.U8()) {
      in.Skip(1);
      // An extension is a chain of blocks, each behind its length, and a zero length ends it.
      for (uint8_t length = in.U8(); length != 0; length = in.U8()) in.Skip(length);
    }
    if (block != 0x2C) return size;
    in.Skip(4);
    size = {std::max<int64_t>(size.width, in.U16LE()), std::max<int64_t>(size.height, in.U16LE())};
  } catch (const EStreamError&) {
    // A GIF without a whole image has its screen to decode.
  }
  return size;
}

Size PNGSize(ByteReader in) {
  // Passes the signature of 8 bytes and the chunk length of 4, to land on the chunk's name.
  in.Skip(12);
  if (!in.Accept("IHDR")) return std::nullopt;
  return PictureSize{in.U32BE(), in.U32BE()};
}

// The frame header, which comes before the first scan.
Size JPEGSize(ByteReader in) {
  in.Skip(2);
  while (true) {
    if (in.U8() != 0xFF) return std::nullopt;
    uint8_t marker = in.U8();
    while (marker == 0xFF) marker = in.U8();
    // These markers stand alone. Reading a length behind one would take the next marker for it.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    const uint16_t length = in.U16BE();
    // C4, C8 and CC lie in the range of the frame markers but start no frame.
    const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame) {
      in.Skip(1);
      // The height is stored before the width, so it has to be read before the braces below.
      const uint16_t height = in.U16BE();
      return PictureSize{in.U16BE(), height};
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes: 16 leaves 14 to skip.
    in.Skip(length - 2);
  }
}

// The height of a bottom-up bitmap is negative.
Size BMPSize(ByteReader in) {
  in.Skip(14);
  // A header of 12 bytes is the old kind, with sides of 16 bits.
  if (in.U32LE() == 12) return PictureSize{in.U16LE(), in.U16LE()};
  const auto width = static_cast<int32_t>(in.U32LE());
  const auto height = static_cast<int32_t>(in.U32LE());
  // Widened before abs, because the lowest 32-bit value, -2147483648, has no positive counterpart
  // in 32 bits.
  return PictureSize{std::abs(int64_t{width}), std::abs(int64_t{height})};
}

// The width and height entries of the first directory.
Size TIFFSize(ByteView data) {
  const bool big = data[0] == 'M';
  ByteReader in(data);
  const auto u16 = [&] { return big ? in.U16BE() : in.U16LE(); };
  const auto u32 = [&] { return big ? in.U32BE() : in.U32LE(); };
  in.Skip(4);
  const uint32_t directory = u32();
  // The offset counts from the start of the data, of which 8 bytes are already read. A smaller one
  // would wrap around in the subtraction.
  if (directory < 8) return std::nullopt;
  in.Skip(directory - 8);
  std::array<std::optional<int64_t>, 2> sides;
  for (uint16_t count = u16(); count > 0; --count) {
    const uint16_t tag = u16();
    const uint16_t type = u16();
    in.Skip(4);
    const int64_t value = type == 3 ? u16() : u32();
    // A 16-bit value fills only the first half of its four-byte field. Skipping the rest keeps
    // every entry at 12 bytes.
    if (type == 3) in.Skip(2);
    if ((tag == 256 || tag == 257) && (type == 3 || type == 4)) sides[tag - 256] = value;
  }
  if (!sides[0] || !sides[1]) return std::nullopt;
  return PictureSize{*sides[0], *sides[1]};
}

}  // namespace

std::optional<PictureSize> DeclaredPictureSize(ByteView data) try {
  if (StartsWith(data, "GIF87a") || StartsWith(data, "GIF89a")) return GIFSize(data);
  if (StartsWith(data, "\x89PNG\r\n\x1A\n")) return PNGSize(data);
  if (StartsWith(data, "\xFF\xD8")) return JPEGSize(data);
  if (StartsWith(data, "BM")) return BMPSize(data);
  // The explicit length of 4 keeps the zero byte in the signature.
  if (StartsWith(data, {"II*\0", 4}) || StartsWith(data, {"MM\0*", 4})) return TIFFSize(data);
  return std::nullopt;
} catch (const EStreamError&) {
  return std::nullopt;
}

}  // namespace quendra
