// What all exports share: the guard against exceptions, and the translation of arguments and results.
#pragma once

#include <quendra/quendra.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/tags.h"

namespace quendra {

// The failure values.
inline constexpr QuendraResult kUnexpected = QUENDRA_ERROR_UNEXPECTED;
inline constexpr QuendraBool kFalse = QUENDRA_FALSE;
inline constexpr int32_t kNoIndex = -1;
inline constexpr const QuendraChar* kNoText = nullptr;

// What a pointer argument points to; raises for null.
template <class Target>
Target& Required(Target* pointer) {
  if (pointer == nullptr) throw std::invalid_argument("A pointer is null.");
  return *pointer;
}

// Runs the body of an export. Whatever it raises, for a bad argument too, becomes the failure value.
template <class Value, class Body>
Value Guarded(Value failure, Body body) {
  try {
    return static_cast<Value>(body());
  } catch (...) {
    return failure;
  }
}

inline TTags* FromHandle(QuendraHandle handle) { return reinterpret_cast<TTags*>(handle); }

// The same for a body that takes the handle's object.
template <class Value, class Body>
Value Guarded(QuendraHandle handle, Value failure, Body body) {
  return Guarded(failure, [&] { return body(Required(FromHandle(handle))); });
}

constexpr QuendraBool ToBool(bool value) { return value ? QUENDRA_TRUE : QUENDRA_FALSE; }
constexpr TTagType ToTagType(QuendraTagType tagType) { return static_cast<TTagType>(tagType); }
// The "Xtra" attributes are loaded with the MP4 items.
constexpr TTagType CodecOf(TTagType type) { return type == ttMP4Xtra ? ttMP4 : type; }

// Arguments are copied, because they may point into a value that is about to change. Null is the empty text.
std::u16string CopyText(const QuendraChar* text);
std::u16string CopyText(const QuendraChar* text, size_t length);
// A caller's memory; raises for a null address with a size, for a size that no memory has, and for memory that
// cannot be read.
ByteView Block(const void* address, uint64_t size);
// The data of a record, which has none when the address is null or the size is not above 0.
ByteView RecordData(const void* address, int64_t size);

inline const QuendraChar* ToChars(const char16_t* text) { return reinterpret_cast<const QuendraChar*>(text); }
// The one that lives as long as the library. The next two hand it out for an empty text.
const QuendraChar* EmptyText();
const QuendraChar* Pinned(TTags& tags, std::u16string_view text);
const QuendraChar* Direct(const std::u16string& text);
const QuendraChar* Direct(std::u16string&&) = delete;

}  // namespace quendra
