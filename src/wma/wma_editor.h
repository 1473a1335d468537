// What the WMA codec asks of a metadata editor: the Windows Media Format runtime's on Windows, AsfEditor elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "streams/stream.h"
#include "wma/wma_attribute.h"

namespace quendra {

enum class WMAResult : int32_t {
  Ok = 0,
  // This codec does not tell the two apart.
  FileNotFound = 1,
  NoEntryPoint = 1,
  NoRuntime = 2,
  NoEditor = 3,
  NoHeaderInfo = 4,
  // Also for a file that is not ASF.
  ReadFailed = 5,
  Unexpected = 0xFFFF,
};

enum class WMAAccess { Read, Update };

enum class WMAEdit {
  Done,
  // The attribute is one that the editor computes, such as "Duration".
  ReadOnly,
  Refused,
};

struct WMACodecInfo {
  std::u16string name;
  std::u16string description;
};

// Serves one load or one save of the attributes that belong to the file as a whole. Destruction closes the file.
class WMAEditor {
 public:
  WMAEditor() = default;
  WMAEditor(WMAEditor&&) = delete;
  virtual ~WMAEditor() = default;

  virtual bool Open(std::u16string_view fileName, WMAAccess access) = 0;
  // Whether the file holds attributes that the editor cannot offer, which a save would lose: the header of the last
  // file opened is damaged, or a count in it leaves records out.
  virtual bool FoundDamage() const { return false; }
  // Of the file's first codec.
  virtual WMACodecInfo GetCodecInfo() = 0;

  virtual std::optional<int> GetAttributeCount() = 0;
  virtual std::vector<int> GetAttributeIndices(std::u16string_view name) = 0;
  virtual std::u16string GetAttributeName(int index) = 0;
  // An editor that is open for reading may hand its own buffer over, so each attribute can be taken once.
  virtual std::optional<WMAAttribute> TakeAttribute(int index) = 0;

  // A string needs no terminator. A picture is a packed record with valid addresses.
  virtual WMAEdit AddAttribute(std::u16string_view name, WMT_ATTR_DATATYPE type, ByteView value) = 0;
  virtual WMAEdit DeleteAttribute(int index) = 0;
  // Writes the changes; the file is untouched until then.
  virtual bool Flush() = 0;
};

struct NewWMAEditor {
  WMAResult result = WMAResult::Ok;
  // Null unless the result is Ok.
  std::unique_ptr<WMAEditor> editor;
};

// This system's editor.
NewWMAEditor CreateWMAEditor();
// The same, open for reading that stream. Null when that fails, or when the editor opens files by name only.
std::unique_ptr<WMAEditor> OpenWMAEditor(TStream& stream);

}  // namespace quendra
