// The operations of TTags on its two unified lists.
#include <algorithm>

#include "model/tags.h"
#include "streams/file_stream.h"

namespace quendra {

// Brings the index up to date before it searches: only tags added since the last lookup are
// entered, so adding needs no reset. A slot that is taken stays as it is, which lets the first of
// several equal names win. With TITLE, ARTIST and title in the list, "title" gives 0. The result
// is negative when no tag has the name.
int TTags::Exists(std::u16string_view name) const {
  for (; indexed_ < Count(); ++indexed_)
    if (int& first = firstOfName_.Slot(tags_[indexed_].Name()); first == firstOfName_.kNone) first = indexed_;
  return firstOfName_.Find(name);
}

// Needed before a tag is removed or renamed, because the index holds positions and names that then
// no longer fit. Repeated calls without a lookup between them cost next to nothing, as indexed_ is
// already 0.
void TTags::ForgetNameIndex() {
  if (std::exchange(indexed_, 0) > 0) firstOfName_.Clear();
}

int TTags::TypeCount(std::u16string_view name) const {
  return tags_.CountIf([name](const TTag& tag) { return SameText(tag.Name(), name); });
}

// The view points into the tag's Value, so it holds only until that text changes or the tag goes.
// A missing tag and an empty value look the same.
std::u16string_view TTags::GetTag(std::u16string_view name) const {
  const TTag* tag = tags_.At(Exists(name));
  return tag != nullptr ? tag->Value : std::u16string_view();
}

StringList TTags::GetMultipleList(std::u16string_view name) const {
  StringList values;
  for (const TTag& tag : tags_)
    if (SameText(tag.Name(), name) && !ItemAlreadyOnList(values, tag.Value)) values.push_back(tag.Value);
  return values;
}

bool TTags::ItemAlreadyOnList(const StringList& list, std::u16string_view item) {
  return std::ranges::any_of(list, [item](const std::u16string& line) { return SameText(line, item); });
}

TTag& TTags::Add(std::u16string_view name) { return tags_.Add(*this, std::u16string(name)); }

TTag& TTags::Add(std::unique_ptr<TTag> tag) {
  // A tag made for a merge has no parent yet, and its own operations, such as Index, go through
  // Parent.
  tag->Parent = this;
  return tags_.Adopt(std::move(tag));
}

int TTags::SetTag(std::u16string_view name, std::u16string_view text) {
  if (Exists(name) < 0) Add(name);
  // Looked up again, since the tag may have just been added.
  const int index = Exists(name);
  tags_[index].Value = text;
  return index;
}

int TTags::SetList(std::u16string_view name, const StringList& list) {
  const int index = SetTag(name, {});
  tags_[index].SetAsList(list);
  return index;
}

bool TTags::Remove(int index) {
  ForgetNameIndex();
  return tags_.Delete(index);
}

void TTags::RemoveIf(const std::function<bool(const TTag&)>& matches) {
  ForgetNameIndex();
  tags_.DeleteIf(matches);
}

void TTags::DeleteAllTags() {
  ForgetNameIndex();
  tags_.Clear();
}

// Goes through Delete, so the counterparts in the codec objects go too, unlike with RemoveIf.
int TTags::DeleteIf(const std::function<bool(const TTag&)>& matches) {
  const int before = Count();
  // Runs from the end, because a deletion shifts the tags behind it; the indexes still to be
  // tested stay valid.
  for (int index = before - 1; index >= 0; --index)
    if (matches(tags_[index])) Delete(index);
  return before - Count();
}

int TTags::Clear(std::u16string_view name) {
  // The name may be that of a tag which is about to go.
  return DeleteIf([wanted = std::u16string(name)](const TTag& tag) { return SameText(tag.Name(), wanted); });
}

void TTags::RemoveEmptyTags() {
  DeleteIf([](const TTag& tag) { return tag.Value.empty(); });
}

void TTags::ReSetAlreadyParsedState() {
  for (TTag& tag : tags_) tag.AlreadyParsed = false;
  for (TCoverArt& picture : CoverArts) picture.AlreadyParsed = false;
}

TCoverArt* TTags::CoverArt(std::u16string_view name) {
  return CoverArts.Find([name](const TCoverArt& picture) { return SameText(picture.Name, name); });
}

TCoverArt& TTags::AddCoverArt(std::u16string_view name) {
  return CoverArts.Add(TCoverArt{.Name = std::u16string(name), .Description = kNoDescription, .Parent = this});
}

TCoverArt& TTags::AddCoverArt(std::u16string_view name, ByteView picture, std::u16string_view mimeType) {
  TCoverArt& added = AddCoverArt(name);
  added.Stream = ToBytes(picture);
  added.MIMEType = mimeType;
  // Follows the MIME type as given; the bytes themselves are not examined, and the dimensions stay
  // 0.
  added.PictureFormat = PictureFormatOfMIMEType(mimeType);
  return added;
}

TCoverArt* TTags::AddCoverArt(std::u16string_view name, std::u16string_view fileName) {
  if (!FileExists(fileName)) return nullptr;
  // Read before the entry is added, so a read that raises leaves the list unchanged. Here the MIME
  // type comes from the content, not from the file's extension.
  const Bytes picture = ReadWholeFile(fileName);
  TCoverArt& added = AddCoverArt(name, picture, MIMETypeOf(PictureFormatOf(picture)));
  // Replaces the placeholder that a new picture starts with.
  added.Description = BaseName(fileName);
  return &added;
}

}  // namespace quendra
