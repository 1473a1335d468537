#include "model/bridges/merge.h"

#include <algorithm>
#include <unordered_set>

#include "model/bridges/bridges.h"

namespace quendra {

Merge::Merge(size_t fieldCount) {
  constexpr size_t kUsualFieldCount = 24;
  fields_.reserve(std::max(fieldCount, kUsualFieldCount));
}

// The bridge gives a field its language and description once Add has returned it, and a run of fields often has the
// same ones: every ID3v2 text frame has the language of three blanks.
void Merge::ShareLabelsOfLastField() {
  if (fields_.empty() || !fields_.back().tag->labels_) return;
  std::shared_ptr<const TTag::Labels>& labels = fields_.back().tag->labels_;
  if (labels_ && *labels_ == *labels) {
    labels = labels_;
  } else {
    labels_ = labels;
  }
}

Merge::Field& Merge::Append(std::u16string_view name, std::u16string value) {
  ShareLabelsOfLastField();
  Field& field = fields_.emplace_back(Field{std::unique_ptr<TTag>(new TTag(std::u16string(name)))});
  field.tag->Value = std::move(value);
  return field;
}

TTag& Merge::Add(std::u16string_view name, std::u16string value) {
  Field& field = Append(name, std::move(value));
  field.displaces = true;
  return *field.tag;
}

void Merge::Withdraw(std::u16string_view name) {
  std::erase_if(fields_, [name](const Field& field) { return SameText(field.Name(), name); });
  Displace(name);
}

TTag& Merge::AddBeside(std::u16string_view name, std::u16string value) {
  Field& field = Append(name, std::move(value));
  field.beside = true;
  return *field.tag;
}

void Merge::AddNumberAndTotal(const Numbering& numbering, std::u16string_view text) {
  Append(numbering.number, std::u16string(NumberPart(text)));
  Append(numbering.total, std::u16string(TotalPart(text))).totalOf = &numbering;
}

void Merge::DropRepeatedValues(TTags& tags) {
  if (std::ranges::none_of(fields_, &Field::beside)) return;
  std::unordered_set<std::u16string> listed;
  for (const Field& field : fields_)
    if (!field.beside) listed.insert(NameAndValue(field.Name(), field.Value()));
  std::erase_if(fields_, [&](const Field& field) {
    return field.beside && !listed.insert(NameAndValue(field.Name(), field.Value())).second;
  });
  tags.RemoveIf([&](const TTag& tag) { return listed.contains(NameAndValue(tag.Name(), tag.Value)); });
}

// Of several split totals the last one counts, and an item behind it that says the same adds nothing. Its value may
// have lost the blanks around it in the reading, which the total has kept from the middle of its number.
void Merge::DropRepeatedTotals(const Numbering& numbering) {
  const auto isSplit = [&](const Field& field) { return field.totalOf == &numbering; };
  const auto last = std::find_if(fields_.rbegin(), fields_.rend(), isSplit);
  if (last == fields_.rend()) return;
  const auto total = std::prev(last.base());
  const auto repeats = [&](const Field& field) {
    return SameText(field.Name(), total->Name()) && Trim(field.Value()) == Trim(total->Value());
  };
  fields_.erase(std::remove_if(std::next(total), fields_.end(), repeats), fields_.end());
  fields_.erase(std::remove_if(fields_.begin(), total, isSplit), total);
}

void Merge::DropDisplacedTags(TTags& tags) {
  if (tags.Count() == 0) return;
  for (const Field& field : fields_)
    if (field.displaces) Displace(field.Name());
  tags.RemoveIf([this](const TTag& tag) { return displaced_.contains(tag.Name()); });
}

void Merge::Into(TTags& tags) {
  ShareLabelsOfLastField();
  DropDisplacedTags(tags);
  DropRepeatedValues(tags);
  for (const Numbering* numbering : kNumberings) DropRepeatedTotals(*numbering);

  for (Field& field : fields_) {
    // From the list only: the codec objects hold what their files hold, and a save of one format keeps its items.
    if (field.totalOf != nullptr) tags.Remove(tags.Exists(field.Name()));
    tags.Add(std::move(field.tag));
  }
  fields_.clear();
}

}  // namespace quendra
