// The fields of the "bext" and "cart" records by name ("BEXT Description", "CART PostTimer0") and as text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "wav/wav_tag.h"

namespace quendra {

enum class BroadcastRecord { BEXT, CART };

// A number is decimal, and 0 for a text that is none. A post timer is its usage, a blank and its value.
struct BroadcastField {
  // Whether the field's record was found by the last load.
  bool IsLoaded(const TWAVTag& tag) const {
    return record == BroadcastRecord::BEXT ? tag.BEXT.Loaded : tag.CART.Loaded;
  }
  std::u16string GetAsText(const TWAVTag& tag) const { return read(tag); }
  // The text that the field already shows leaves its bytes alone: they may hold more than the text tells. False,
  // with nothing stored, for a number that the field cannot hold.
  bool SetAsText(TWAVTag& tag, std::u16string_view text) const { return read(tag) == text || write(tag, text); }
  // Whether SetAsText would store the text, which depends on the text alone.
  bool Accepts(std::u16string_view text) const {
    TWAVTag scratch;
    return write(scratch, text);
  }
  void Clear(TWAVTag& tag) const { write(tag, {}); }

  std::u16string_view name;
  BroadcastRecord record;
  std::u16string (*read)(const TWAVTag& tag);
  bool (*write)(TWAVTag& tag, std::u16string_view text);
};

// In the order in which they are listed to callers.
std::span<const BroadcastField> BroadcastFields();
// Ignores ASCII case; null for any other name.
const BroadcastField* FindBroadcastField(std::u16string_view name);

}  // namespace quendra
