// Handles, texts and records for the tests of the exports.
#pragma once

#include <gtest/gtest.h>
#include <quendra/quendra.h>

#include <optional>
#include <string>

#include "support/bytes.h"
#include "support/tools.h"

namespace quendra {

// UTF-8 as an argument for an export.
class Text {
 public:
  Text(const std::string& utf8) {
    const std::u16string wide = Widen(utf8);
    units_.assign(wide.begin(), wide.end());
  }
  Text(const char* utf8) : Text(std::string(utf8)) {}
  Text(const TestFile& file) : Text(file.Path()) {}

  operator const QuendraChar*() const { return units_.c_str(); }

 private:
  std::basic_string<QuendraChar> units_;
};

inline std::string Shown(const QuendraChar* text) {
  if (text == nullptr) return "<null>";
  return Narrow(std::u16string(text, text + std::char_traits<QuendraChar>::length(text)));
}

class Handle {
 public:
  Handle() = default;
  explicit Handle(const TestFile& file) {
    EXPECT_EQ(Quendra_Load(handle_, Text(file), QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE), QUENDRA_OK);
  }
  Handle(Handle&&) = delete;
  ~Handle() { EXPECT_EQ(Quendra_Free(handle_), QUENDRA_TRUE); }

  operator QuendraHandle() const { return handle_; }

  std::string Get(const Text& name, QuendraTagType type = QUENDRA_TAG_AUTOMATIC) const {
    return Shown(Quendra_GetTag(handle_, name, type));
  }
  QuendraBool Set(const Text& name, const Text& text, QuendraTagType type = QUENDRA_TAG_AUTOMATIC) const {
    return Quendra_SetTag(handle_, name, text, type);
  }

 private:
  QuendraHandle handle_ = Quendra_Create();
};

// The record points into `data`.
inline QuendraCoverArtData PictureRecord(ByteView data, const QuendraChar* mimeType = QUENDRA_TEXT("image/png")) {
  return {.Name = QUENDRA_TEXT("Cover Art (Back)"),
          .Data = data.data(),
          .DataSize = std::ssize(data),
          .Description = QUENDRA_TEXT("Rückseite"),
          .CoverType = 4,
          .MIMEType = mimeType,
          .PictureFormat = QUENDRA_PICTURE_PNG,
          .Width = 64,
          .Height = 32,
          .ColorDepth = 24,
          .NoOfColors = 7};
}

inline Bytes BytesAt(const void* data, size_t size) { return ToBytes({static_cast<const uint8_t*>(data), size}); }

template <class Record>
Bytes DataOf(const Record& record) {
  return BytesAt(record.Data, record.DataSize);
}

// A field of a packed record as a value: the assertions take references.
template <class Value>
Value Copy(Value value) {
  return value;
}

// What differs by system.

void MakeFreeImageAvailable();

struct BitmapContent {
  int width;
  int height;
  // Blue, green and red of the last pixel in the top row.
  Bytes corner;
};
// Frees the bitmap.
BitmapContent TakeBitmap(void* bitmap);

// Runs the C example, and gives what it prints.
std::string RunExample(const TestFile& file);

}  // namespace quendra
