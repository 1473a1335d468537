// The exports that read and change tags: as text, as extended records and as stored bytes.
#include "api/tag_access.h"

namespace quendra {
namespace {

// The size counts bytes, not characters: with two-byte characters, "AB" and its terminator have a
// ValueSize of 6, which gives 3 units and, without the terminator, 2. An odd last byte is dropped
// by the division. A null value or a negative size reads as empty text.
std::u16string CopyValue(const QuendraExtTag& record) {
  if (record.Value == nullptr || record.ValueSize < 0) return {};
  // Raises for a size that runs past the memory that can be read.
  const size_t units = record.ValueSize / sizeof(QuendraChar);
  Block(record.Value, units * sizeof(QuendraChar));
  std::u16string value = CopyText(record.Value, units);
  // The getters count the terminator.
  if (value.ends_with(u'\0')) value.pop_back();
  return value;
}

// A null label stays unset, which is not the same as an empty one: for an MP4 item, an unset label
// leaves the stored one as it is, while an empty one replaces it. Kinds of tags without labels
// never have those two pointers read.
TagInput CopyTag(const QuendraExtTag& record, const TagAccess& target) {
  TagInput input{
      .name = CopyText(record.Name), .text = CopyValue(record), .kind = record.Kind, .dataType = record.DataType};
  if (target.HasLabels() && record.Language != nullptr) input.language = CopyText(record.Language);
  if (target.HasLabels() && record.Description != nullptr) input.description = CopyText(record.Description);
  return input;
}

// The name is read only where the target renames by it. For both kinds of MP4 access it is
// ignored, and callers may leave anything there.
RawInput CopyRaw(const QuendraTagData& record, const TagAccess& target) {
  return {target.RawRenames() ? CopyText(record.Name) : u"", ToBytes(RecordData(record.Data, record.DataSize)),
          record.DataType};
}

// Value is deduced from the failure value alone, so each body has to return something that
// converts to it, hence the ToBool calls below. The access object serves this one call, and a body
// must not keep a reference to it.
template <class Value, class Body>
Value WithTags(QuendraHandle handle, QuendraTagType tagType, Value failure, Body body) {
  return Guarded(handle, failure, [&](TTags& tags) { return body(*TagsOf(tags, tagType)); });
}

}  // namespace
}  // namespace quendra

using namespace quendra;

// For MP4 the result is pinned text, so the caller gets a pointer to read and nothing to fill or
// free.
const QuendraChar* Quendra_GetTag(QuendraHandle handle, const QuendraChar* name, QuendraTagType tagType) {
  return WithTags(handle, tagType, kNoText, [&](TagAccess& tags) { return tags.GetText(CopyText(name)); });
}

// The record is demanded before the lookup starts, even if no item has the name. When an MP4
// lookup finds nothing, the record keeps its old contents.
QuendraBool Quendra_GetTagEx(QuendraHandle handle, const QuendraChar* name, QuendraTagType tagType,
                             QuendraExtTag* extTag) {
  return WithTags(handle, tagType, kFalse,
                  [&](TagAccess& tags) { return ToBool(tags.GetByName(CopyText(name), Required(extTag))); });
}

QuendraBool Quendra_GetTagByIndexEx(QuendraHandle handle, int32_t index, QuendraTagType tagType,
                                    QuendraExtTag* extTag) {
  return WithTags(handle, tagType, kFalse,
                  [&](TagAccess& tags) { return ToBool(tags.GetByIndex(index, Required(extTag))); });
}

// For MP4 items the empty text deletes, and a text that does not suit the item's type gives false
// and changes nothing.
QuendraBool Quendra_SetTag(QuendraHandle handle, const QuendraChar* name, const QuendraChar* text,
                           QuendraTagType tagType) {
  return WithTags(handle, tagType, kFalse,
                  [&](TagAccess& tags) { return ToBool(tags.SetText(CopyText(name), CopyText(text))); });
}

QuendraBool Quendra_SetTagEx(QuendraHandle handle, QuendraTagType tagType, const QuendraExtTag* extTag) {
  return WithTags(handle, tagType, kFalse,
                  [&](TagAccess& tags) { return ToBool(tags.Set(CopyTag(Required(extTag), tags))); });
}

int32_t Quendra_AddTag(QuendraHandle handle, const QuendraChar* name, const QuendraChar* text, QuendraTagType tagType) {
  return WithTags(handle, tagType, kNoIndex,
                  [&](TagAccess& tags) { return tags.AddText(CopyText(name), CopyText(text)); });
}

// Nothing is stored yet that could supply a label, so an MP4 freeform item needs both Language and
// Description in the record, whereas Quendra_SetTagEx can fall back on those of the existing item.
int32_t Quendra_AddTagEx(QuendraHandle handle, QuendraTagType tagType, const QuendraExtTag* extTag) {
  return WithTags(handle, tagType, kNoIndex,
                  [&](TagAccess& tags) { return tags.Add(CopyTag(Required(extTag), tags)); });
}

// A failure also counts as 0, so the result alone does not tell it from an empty tag.
int32_t Quendra_TagCount(QuendraHandle handle, QuendraTagType tagType) {
  return WithTags(handle, tagType, 0, [](TagAccess& tags) { return tags.Count(); });
}

QuendraBool Quendra_DeleteTag(QuendraHandle handle, const QuendraChar* name, QuendraTagType tagType) {
  return WithTags(handle, tagType, kFalse, [&](TagAccess& tags) { return ToBool(tags.DeleteByName(CopyText(name))); });
}

QuendraBool Quendra_DeleteTagByIndex(QuendraHandle handle, int32_t index, QuendraTagType tagType) {
  return WithTags(handle, tagType, kFalse, [&](TagAccess& tags) { return ToBool(tags.DeleteByIndex(index)); });
}

QuendraBool Quendra_GetTagData(QuendraHandle handle, int32_t index, QuendraTagType tagType, QuendraTagData* tagData) {
  // Cleared outside the guarded call, so that a failure of any sort leaves an empty record instead
  // of a stale pointer and size.
  if (tagData != nullptr) *tagData = {};
  return WithTags(handle, tagType, kFalse, [&](TagAccess& tags) {
    const auto item = tags.GetRaw(index);
    // For MP4 the data pointer leads to the stored bytes themselves, not to a copy, and holds only
    // until that item is changed or deleted.
    if (item) Required(tagData) = *item;
    return ToBool(item.has_value());
  });
}

// The bytes are copied before SetRaw replaces the old ones, so a record filled by
// Quendra_GetTagData can be passed straight back.
QuendraBool Quendra_SetTagData(QuendraHandle handle, int32_t index, QuendraTagType tagType,
                               const QuendraTagData* tagData) {
  return WithTags(handle, tagType, kFalse,
                  [&](TagAccess& tags) { return ToBool(tags.SetRaw(index, CopyRaw(Required(tagData), tags))); });
}
