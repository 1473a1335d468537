// The entries of the unified lists: a field and a picture, whatever format they came from.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/picture_kind.h"
#include "model/tag_type.h"
#include "streams/text.h"

namespace quendra {

class Merge;
class TTags;

// Marks a tag that came from, and goes back to, an ID3v2 frame that is told apart by its description.
enum TExtTagType : int32_t { ettUnknown, ettTXXX, ettWXXX };

// A load makes one for each field that it finds, so a tag holds little beyond its name and value: the language and
// the description, which few formats have, are held apart when they are there, and may be shared by tags that have
// the same ones. A description that is the name itself, as that of every user-defined ID3v2 frame, is not held again.
class TTag {
 public:
  TTag(TTags& parent, std::u16string name) : Parent(&parent), name_(std::move(name)) {}

  const std::u16string& Name() const { return name_; }
  int Index() const;

  // Empty where the format keys no values by them.
  const std::u16string& Language() const { return labels_ ? labels_->language : kNoLabel; }
  const std::u16string& Description() const {
    if (describedByName_) return name_;
    return labels_ ? labels_->description : kNoLabel;
  }
  void SetLanguage(std::u16string language);
  void SetDescription(std::u16string description);

  // These two leave ExtTagType alone.
  void Clear();
  void Assign(const TTag& source);

  // "name=value" entries, held in Value as alternate lines.
  void SetAsList(const StringList& list);
  StringList GetAsList() const;

  // As TTags::Remove and TTags::Delete; the tag is gone afterwards.
  void Remove();
  bool Delete();

  std::u16string Value;
  TExtTagType ExtTagType = ettUnknown;
  TTags* Parent;
  bool AlreadyParsed = false;

 private:
  friend class Merge;

  struct Labels {
    bool operator==(const Labels&) const = default;

    std::u16string language;
    std::u16string description;
  };
  static inline const std::u16string kNoLabel;

  // For a merge, which gives the tag to its parent later.
  explicit TTag(std::u16string name) : Parent(nullptr), name_(std::move(name)) {}
  // Those that are shared stay as they are.
  void SetLabels(Labels labels);

  // Labels without a language whose description is name_. First, where it takes no room of its own.
  bool describedByName_ = false;
  std::u16string name_;
  std::shared_ptr<const Labels> labels_;
};

// An item that a codec counts as a picture, but that does not decode as one.
struct OpaquePicture {
  TTagType format;
  // A copy of the codec's item. It goes back into its format, and into no other, as long as the unified picture
  // still has the bytes `shown`.
  std::any item;
  Bytes shown = {};
};

// Few pictures have one, and it never changes, so copies of a picture share it.
using OpaqueRecord = std::shared_ptr<const OpaquePicture>;
inline OpaqueRecord MakeOpaque(OpaquePicture opaque) {
  return std::make_shared<const OpaquePicture>(std::move(opaque));
}

// The description of a picture whose format has none.
inline constexpr char16_t kNoDescription[] = u"No description";

struct TCoverArt {
  int Index() const;
  void Clear();
  void Assign(const TCoverArt& source);
  // The picture is gone afterwards.
  void Delete();

  std::u16string Name;
  Bytes Stream;
  std::u16string Description;
  // The ID3v2 picture type; 3 is the front cover.
  uint32_t CoverType = 0;
  std::u16string MIMEType;
  TTagPictureFormat PictureFormat = tpfUnknown;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t ColorDepth = 0;
  uint32_t NoOfColors = 0;
  TTags* Parent = nullptr;
  bool AlreadyParsed = false;

  // The name of the APEv2 item that the picture came from, and goes back to.
  std::u16string APEv2ItemName;
  OpaqueRecord Opaque;
};

}  // namespace quendra
