// How one format's values join the unified list.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/bridges/numbering.h"

namespace quendra {

// A load bridge collects its fields here first, so that nothing changes under its walk, and then calls Into. Each
// field is made as the tag that it becomes, and Into hands that over: a tag of tiny fields is not held twice.
class Merge {
 public:
  // With room for `fieldCount` fields, and never less than a usual tag needs.
  explicit Merge(size_t fieldCount = 0);

  // Takes the earlier tags of the name out of the list.
  void Displace(std::u16string_view name) { displaced_.emplace(name); }
  // The same, and the fields of that name collected so far.
  void Withdraw(std::u16string_view name);
  // In place of the earlier tags of the name.
  TTag& Add(std::u16string_view name, std::u16string value);
  // Beside the earlier tags of the name. The same value is not listed twice: a save copies it into other formats and
  // other items, and every further round would add one more.
  TTag& AddBeside(std::u16string_view name, std::u16string value);
  // "3/12" becomes the number and its total, which takes the place of the first earlier total. Displaces nothing.
  void AddNumberAndTotal(const Numbering& numbering, std::u16string_view text);

  void Into(TTags& tags);

 private:
  struct Field {
    std::unique_ptr<TTag> tag;
    bool displaces = false;
    bool beside = false;
    // Set for a total that was split off a number.
    const Numbering* totalOf = nullptr;

    const std::u16string& Name() const { return tag->Name(); }
    const std::u16string& Value() const { return tag->Value; }
  };

  Field& Append(std::u16string_view name, std::u16string value);
  void ShareLabelsOfLastField();
  void DropDisplacedTags(TTags& tags);
  void DropRepeatedValues(TTags& tags);
  void DropRepeatedTotals(const Numbering& numbering);

  NameSet displaced_;
  // Those of the last field that had any.
  std::shared_ptr<const TTag::Labels> labels_;
  std::vector<Field> fields_;
};

}  // namespace quendra
