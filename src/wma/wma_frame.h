// One attribute of a WMA tag, and the conversions of its value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "streams/guid.h"
#include "streams/named_frames.h"
#include "wma/wma_attribute.h"
#include "wma/wma_picture.h"

namespace quendra {

class TWMATag;

class TWMATagFrame : public NamedFrame<TWMATag, TWMATagFrame> {
 public:
  using NamedFrame::NamedFrame;

  // The name stays.
  void Clear();
  // Only clears when there is no source.
  void Assign(const TWMATagFrame* source);

  bool IsText() const { return Format == WMT_TYPE_STRING; }
  bool IsCoverArt() const { return Name == kWMAPictureName; }

  // A string without any of its zero characters, a GUID in braces, anything else as GetAsInteger in decimal.
  std::u16string GetAsText() const;
  // Stores the text up to its first zero character.
  void SetAsText(std::u16string_view text);

  // 0 for a type that is no integer.
  int64_t GetAsInteger() const;
  // False for a format that is no integer; the value is then empty and the format the old one.
  bool SetAsInteger(int64_t value, WMT_ATTR_DATATYPE format);

  Guid GetAsGUID() const;
  void SetAsGUID(const Guid& value);

  // "name=value" entries in one string. Reading leaves out those with a blank name or value.
  StringList GetAsList() const;
  void SetAsList(const StringList& list);

  WMT_ATTR_DATATYPE Format = WMT_TYPE_UNKNOWN;
};

}  // namespace quendra
