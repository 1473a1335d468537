// The library's own editor of ASF headers, for systems without the Windows Media Format runtime.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "streams/save_target.h"
#include "wma/asf_attributes.h"
#include "wma/wma_editor.h"

namespace quendra {

// The computed attributes come first, then the stored ones.
class AsfEditor : public WMAEditor {
 public:
  // False for a file that is not ASF or has a damaged header.
  bool Open(std::u16string_view fileName, WMAAccess access) override;
  // A stream that is opened for an update must outlive the editor.
  bool Open(TStream& stream, WMAAccess access);
  bool FoundDamage() const override { return damaged_; }
  WMACodecInfo GetCodecInfo() override { return content_ ? content_->codec : WMACodecInfo(); }

  std::optional<int> GetAttributeCount() override;
  std::vector<int> GetAttributeIndices(std::u16string_view name) override;
  std::u16string GetAttributeName(int index) override;
  std::optional<WMAAttribute> TakeAttribute(int index) override;
  // Null for an index outside the list.
  WMAAttribute* AttributeAt(int index);

  WMAEdit AddAttribute(std::u16string_view name, WMT_ATTR_DATATYPE type, ByteView value) override;
  WMAEdit DeleteAttribute(int index) override;
  // Closes the editor, also when it fails; the file then has its old content.
  bool Flush() override;

 private:
  struct Content {
    AsfHeader header;
    WMACodecInfo codec;
    std::vector<WMAAttribute> computed;
    AsfAttributes stored;
  };

  bool Read(TStream& stream);
  bool Write();
  void Close();

  // The places of deleted attributes that had one, by name. An attribute added with the same value takes its place.
  std::map<std::u16string, std::vector<AsfOffer>> deleted_;
  std::optional<Content> content_;
  // Only while open for an update.
  std::optional<SaveTarget> target_;
  bool damaged_ = false;
};

}  // namespace quendra
