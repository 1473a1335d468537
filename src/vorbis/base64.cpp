/*
 * Converts bytes to Base64 and back through tables that are built at compile time. Encoding takes
 * three bytes at a time and leaves a shorter end to Base64EncodeGroup, which pads it. Decoding
 * alternates between a quick loop over plain groups and a step that gathers one group character by
 * character. Both move the same view of the text forward, until it is used up.
 */
#include "vorbis/base64.h"

#include <algorithm>
#include <string_view>

namespace quendra {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kPad = '=';

// The two characters for each value of 12 bits.
constexpr auto kPairs = [] {
  std::array<std::array<uint8_t, 2>, 1 << 12> pairs{};
  for (size_t bits = 0; bits < pairs.size(); ++bits)
    pairs[bits] = {static_cast<uint8_t>(kAlphabet[bits >> 6]), static_cast<uint8_t>(kAlphabet[bits & 63])};
  return pairs;
}();

// For each place in a group, the bits that a character stands for there.
constexpr uint32_t kNotADigit = 1 << 24;
constexpr auto kDigits = [] {
  std::array<std::array<uint32_t, 256>, 4> digits{};
  for (size_t place = 0; place < digits.size(); ++place) {
    digits[place].fill(kNotADigit);
    for (uint32_t value = 0; value < kAlphabet.size(); ++value)
      digits[place][kAlphabet[value]] = value << (18 - 6 * place);
  }
  return digits;
}();

uint32_t GroupBits(const uint8_t* group) {
  return kDigits[0][group[0]] | kDigits[1][group[1]] | kDigits[2][group[2]] | kDigits[3][group[3]];
}

// The bytes 4D 61 6E split into 0x4D6 and 0x16E, whose pairs are TW and Fu.
void EncodeTriple(const uint8_t* triple, uint8_t* out) {
  const uint32_t bits = triple[0] << 16 | triple[1] << 8 | triple[2];
  std::copy_n(kPairs[bits >> 12].begin(), 2, out);
  std::copy_n(kPairs[bits & 0xFFF].begin(), 2, out + 2);
}

// The decoders return where their output ends, and those given the text drop from it what they have used.
uint8_t* DecodeGroup(const Base64Group& group, uint8_t* out) {
  // A pad adds only the marker bit, which the casts to a byte cut off: "TWE=" gives 4D 61.
  const uint32_t bits = GroupBits(group.data());
  *out++ = static_cast<uint8_t>(bits >> 16);
  if (group[2] != kPad) *out++ = static_cast<uint8_t>(bits >> 8);
  if (group[3] != kPad) *out++ = static_cast<uint8_t>(bits);
  return out;
}

// The usual case, up to the first group with padding or a foreign character.
uint8_t* DecodePlainGroups(ByteView& text, uint8_t* out) {
  ByteView rest = text;
  for (; rest.size() >= 4; rest = rest.subspan(4)) {
    const uint32_t bits = GroupBits(rest.data());
    // Leaves before any output, so the filtered step starts again at the first character of this
    // group.
    if (bits >= kNotADigit) break;
    *out++ = static_cast<uint8_t>(bits >> 16);
    *out++ = static_cast<uint8_t>(bits >> 8);
    *out++ = static_cast<uint8_t>(bits);
  }
  text = rest;
  return out;
}

uint8_t* DecodeFilteredGroup(ByteView& text, uint8_t* out) {
  // Places that the text no longer fills count as padding.
  Base64Group group = {kPad, kPad, kPad, kPad};
  size_t count = 0;
  for (; count < group.size() && !text.empty(); text = text.subspan(1))
    if (text[0] == kPad || kDigits[0][text[0]] != kNotADigit) group[count++] = text[0];
  // One character holds six bits, too few for a byte.
  return count < 2 ? out : DecodeGroup(group, out);
}

}  // namespace

Bytes Base64Encode(ByteView bytes) {
  Bytes text((bytes.size() + 2) / 3 * 4);
  uint8_t* out = text.data();
  for (; bytes.size() >= 3; bytes = bytes.subspan(3), out += 4) EncodeTriple(bytes.data(), out);
  if (!bytes.empty()) std::ranges::copy(Base64EncodeGroup(bytes), out);
  return text;
}

Bytes Base64Decode(ByteView text) {
  // Room for three bytes per started group of four characters. Skipped characters and padding
  // leave some of it unused, which the resize cuts off.
  Bytes bytes((text.size() + 3) / 4 * 3);
  uint8_t* out = bytes.data();
  while (!text.empty()) {
    out = DecodePlainGroups(text, out);
    // Takes at least one character whenever any are left, so the loop ends even on text that is
    // all foreign.
    out = DecodeFilteredGroup(text, out);
  }
  bytes.resize(out - bytes.data());
  return bytes;
}

void Base64EncodeStream(TStream& source, TStream& destination) { destination.Write(Base64Encode(source.ReadRest())); }

void Base64DecodeStream(TStream& source, TStream& destination) { destination.Write(Base64Decode(source.ReadRest())); }

Base64Group Base64EncodeGroup(ByteView bytes) {
  std::array<uint8_t, 3> triple{};
  const size_t count = std::min(bytes.size(), triple.size());
  std::copy_n(bytes.begin(), count, triple.begin());
  Base64Group group{};
  EncodeTriple(triple.data(), group.data());
  // The data fills `count` + 1 characters: one byte leaves two pads, two leave one and three leave
  // none.
  std::fill(group.begin() + count + 1, group.end(), kPad);
  return group;
}

Bytes Base64DecodeGroup(const Base64Group& group) { return Base64Decode(group); }

}  // namespace quendra
