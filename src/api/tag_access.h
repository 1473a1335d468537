// The tags of one tag type as the exports see them: the unified list, or the items of one codec object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/boundary.h"

namespace quendra {

// A copy of what a caller's QuendraExtTag says.
struct TagInput {
  std::u16string name;
  std::u16string text;
  // Nothing for a null pointer.
  std::optional<std::u16string> language;
  std::optional<std::u16string> description;
  int32_t kind = 0;
  int32_t dataType = 0;
};

// A copy of what a caller's QuendraTagData says.
struct RawInput {
  std::u16string name;
  Bytes data;
  int32_t dataType = 0;
};

// An index may be outside the list. A getter that gives false has left the record alone.
class TagAccess {
 public:
  using Text = std::u16string_view;

  explicit TagAccess(TTags& tags) : tags_(tags) {}
  virtual ~TagAccess() = default;

  // Whether a record's Language and Description are texts. Otherwise they hold an index, or anything at all.
  virtual bool HasLabels() const { return false; }
  // Whether SetRaw takes a name. Otherwise the record's may be anything at all.
  virtual bool RawRenames() const { return true; }

  virtual int Count() const = 0;
  virtual const QuendraChar* GetText(Text name) = 0;
  virtual bool GetByName(Text name, QuendraExtTag& record) = 0;
  virtual bool GetByIndex(int index, QuendraExtTag& record) = 0;

  virtual bool SetText(Text name, Text text) = 0;
  virtual bool Set(const TagInput& input) { return SetText(input.name, input.text); }
  // These two give the new tag's index, or -1.
  virtual int AddText(Text name, Text text) = 0;
  virtual int Add(const TagInput& input) { return AddText(input.name, input.text); }

  virtual bool DeleteByName(Text name) = 0;
  virtual bool DeleteByIndex(int index) = 0;

  // For the tag types whose items have a stored form.
  virtual std::optional<QuendraTagData> GetRaw(int /*index*/) { return std::nullopt; }
  virtual bool SetRaw(int /*index*/, RawInput&& /*input*/) { return false; }

 protected:
  const QuendraChar* Pin(Text text) { return Pinned(tags_, text); }
  // These two write Value and ValueSize.
  void PutPinnedValue(QuendraExtTag& record, Text value);
  static void PutDirectValue(QuendraExtTag& record, const std::u16string& value);

  TTags& tags_;
};

// Raises for a number that is no tag type.
std::unique_ptr<TagAccess> TagsOf(TTags& tags, QuendraTagType tagType);

std::unique_ptr<TagAccess> ID3v1TagsOf(TTags& tags);
std::unique_ptr<TagAccess> ID3v2TagsOf(TTags& tags);
std::unique_ptr<TagAccess> MP4TagsOf(TTags& tags);
std::unique_ptr<TagAccess> MP4XtraTagsOf(TTags& tags);

}  // namespace quendra
