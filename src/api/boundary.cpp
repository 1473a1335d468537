/*
 * Turns callers' pointers into owned strings and checked views, and strings back into pointers. An
 * empty text goes out as one static literal, so it needs no pin.
 */
#include "api/boundary.h"

#include <cstddef>
#include <utility>

#include "api/pinned.h"
#include "platform/memory.h"

namespace quendra {

std::u16string CopyText(const QuendraChar* text) {
  return text != nullptr ? CopyText(text, std::char_traits<QuendraChar>::length(text)) : std::u16string();
}

std::u16string CopyText(const QuendraChar* text, size_t length) { return {text, text + length}; }

ByteView Block(const void* address, uint64_t size) {
  // The range check matters because std::ssize and pointer differences are signed.
  if ((address == nullptr && size > 0) || !std::in_range<ptrdiff_t>(size) || !IsReadableMemory(address, size))
    throw std::invalid_argument("There is no such block of memory.");
  return {static_cast<const uint8_t*>(address), size};
}

ByteView RecordData(const void* address, int64_t size) {
  // Size is above 0 here, so the conversion to uint64_t keeps its value.
  return address != nullptr && size > 0 ? Block(address, size) : ByteView();
}

const QuendraChar* EmptyText() { return QUENDRA_TEXT(""); }

const QuendraChar* Pinned(TTags& tags, std::u16string_view text) {
  return text.empty() ? EmptyText() : ToChars(PinnedStrings(tags).PinString(text));
}

// The pointer is good only until the string changes or goes.
const QuendraChar* Direct(const std::u16string& text) { return text.empty() ? EmptyText() : ToChars(text.c_str()); }

}  // namespace quendra
