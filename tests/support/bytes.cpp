/*
 * Turns short readable text and seeds into test bytes, and gives a memory stream a write budget
 * whose overrun throws once.
 */
#include "support/bytes.h"

#include <algorithm>
#include <random>
#include <string>

namespace quendra {

Bytes Hex(std::string_view text) {
  Bytes bytes;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      bytes.push_back(text[i]);
    } else if (text[i] != ' ') {
      // Takes two digits and skips the second, so a space must not split a pair: "FF" gives 255.
      bytes.push_back(std::stoi(std::string(text.substr(i++, 2)), nullptr, 16));
    }
  }
  return bytes;
}

Bytes Noise(size_t size, uint32_t seed) {
  Bytes bytes(size);
  std::ranges::generate(bytes, [random = std::mt19937(seed)]() mutable { return static_cast<uint8_t>(random()); });
  return bytes;
}

Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

Bytes Slice(ByteView bytes, size_t offset, size_t count) {
  return ToBytes(AsBytes(AsChars(bytes).substr(offset, count)));
}

void FailingStream::SetSize(int64_t size) {
  // Paid first, so that a refused change leaves the size as it was.
  Spend(1);
  content_.SetSize(size);
}

void FailingStream::WriteAt(int64_t offset, ByteView bytes) {
  // What still fits is stored before the throw, as on a full disk: with a budget of 3, a write of
  // 5 bytes leaves 3.
  if (budget_ > 0) content_.WriteAt(offset, bytes.first(std::min(budget_, std::ssize(bytes))));
  Spend(std::ssize(bytes));
}

void FailingStream::Spend(int64_t cost) {
  budget_ -= cost;
  if (budget_ >= 0) return;
  budget_ = INT64_MAX;
  throw EStreamError("The disk is full.");
}

}  // namespace quendra
