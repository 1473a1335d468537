// Saving and removing an APE tag. Both change the end of the stream only.
#include <algorithm>

#include "ape/apev2_layout.h"
#include "ape/apev2_tag.h"

namespace quendra {
namespace {

constexpr uint32_t kFlagsThatAllowSaving = kAPEHasHeaderFlag | kAPEReadOnlyFlag;
constexpr uint32_t kAnyFlags = UINT32_MAX;
// This format has one code for whatever fails on the way.
constexpr SaveCodes<APEv2Result> kSaveCodes;

bool IsAsStored(const TAPEv2Frame& frame) {
  const auto& stored = frame.Stored;
  if (!stored || stored->valueSize != frame.Stream.size()) return false;
  const auto type = static_cast<APEItemType>(stored->flags >> 1 & 3);
  const bool sameType = frame.IsBinary() ? type == APEItemType::Binary : frame.IsText() && type == APEItemType::Text;
  return sameType && stored->hash == APEItemHash(frame.Name, frame.Stream);
}

int64_t TagStartOf(const APEPlace& place) { return place.footer ? place.footer->TagStart() : place.end; }

// Ok when there is no old tag, or one that may be cut off.
APEv2Result CheckOldTag(TStream& stream, const APEPlace& place, uint32_t allowedFlags) {
  if (!place.footer) return APEv2Result::Ok;
  const APEFooter& footer = *place.footer;
  if (place.IsCutShort() || footer.reserved != 0) return APEv2Result::BadFooter;
  if (!footer.HasKnownVersion()) return APEv2Result::UnsupportedVersion;
  if ((footer.flags & ~allowedFlags) != 0 || !IsAPETagSizeConfirmed(stream, footer)) return APEv2Result::Damaged;
  return APEv2Result::Ok;
}

// Up to the end of the stream, so that an ID3v1 tag behind moves with the tag in one range.
void ReplaceTag(SaveTarget& target, const APEPlace& place, Bytes tag) {
  TStream& stream = target.Source();
  const int64_t start = TagStartOf(place);
  const Bytes rest = stream.BytesAt(place.end, stream.Size() - place.end);
  tag.insert(tag.end(), rest.begin(), rest.end());
  target.Apply(Splice().Replace(start, stream.Size() - start, std::move(tag)).AudioEndsAt(start));
}

APEv2Result Remove(SaveTarget& target) {
  TStream& stream = target.Source();
  if (stream.Size() == 0) return APEv2Result::Ok;
  const APEPlace place = FindAPEPlace(stream);
  if (!place.footer) return APEv2Result::NoTag;
  const APEv2Result result = CheckOldTag(stream, place, kAnyFlags);
  if (result == APEv2Result::Ok) ReplaceTag(target, place, {});
  return result;
}

}  // namespace

bool IsAPEv2ItemName(std::u16string_view name) { return !name.empty() && name.find(u'\0') == name.npos; }

Bytes TAPEv2Tag::BuildTag(int64_t oldSize) const {
  // Upper case has the length of the name in UTF-8.
  uint64_t itemsSize = CalculateTotalFramesSize();
  for (const Bytes& item : unlisted_) itemsSize += item.size();
  const uint64_t itemCount = Count() + unlisted_.size();
  // A tag that shrinks keeps its room, so that the file keeps its length and the change is made in place. Too much
  // room is given back, or every later save would rebuild it.
  const int64_t room = oldSize - static_cast<int64_t>(itemsSize + 2 * kAPEFooterSize);
  const int64_t padding = room > 0 && room <= kLargestAPEPadding ? room : 0;

  ByteWriter out;
  WriteAPEHeader(out, itemsSize + padding, itemCount);
  out.Reserve(itemsSize + padding + 2 * kAPEFooterSize);
  for (const TAPEv2Frame& frame : Frames) {
    if (IsAsStored(frame)) {
      WriteAPEItem(out, ToUTF8(frame.Name), frame.Stored->flags, frame.Stream);
      continue;
    }
    const std::u16string upperName = UpperCase(frame.Name);
    const APEItemType type = frame.IsBinary() ? APEItemType::Binary : APEItemType::Text;
    WriteAPEItem(out, ToUTF8(UpperCaseFieldNamesToWrite ? upperName : frame.Name),
                 APEItemFlags(type, readOnlyNames_.contains(upperName)), frame.Stream);
  }
  for (const Bytes& item : unlisted_) out.Put(item);
  out.Put(Bytes(padding));
  WriteAPEFooter(out, itemsSize + padding, itemCount);
  return out.Finish();
}

APEv2Result TAPEv2Tag::Save(SaveTarget& target) const {
  if (!std::ranges::all_of(Frames, IsAPEv2ItemName, &TAPEv2Frame::Name)) return APEv2Result::Damaged;
  const APEPlace place = FindAPEPlace(target.Source());
  const APEv2Result result = CheckOldTag(target.Source(), place, kFlagsThatAllowSaving);
  if (result == APEv2Result::Ok) ReplaceTag(target, place, BuildTag(place.end - TagStartOf(place)));
  return result;
}

APEv2Result TAPEv2Tag::SaveToFile(std::u16string_view fileName) {
  RemoveEmptyFrames();
  if (Frames.IsEmpty()) return APEv2Result::NoItems;
  return ResultOfSave(kSaveCodes, [&] {
    SaveTarget target(fileName, IfMissing::Create);
    return Save(target);
  });
}

APEv2Result TAPEv2Tag::SaveToStream(TStream& stream) {
  RemoveEmptyFrames();
  if (Frames.IsEmpty()) return APEv2Result::NoItems;
  SaveTarget target(stream);
  return ResultOfSave(kSaveCodes, [&] { return Save(target); });
}

APEv2Result RemoveAPEv2FromFile(std::u16string_view fileName) {
  if (!FileExists(fileName)) return APEv2Result::CannotOpen;
  return ResultOfSave(kSaveCodes, [&] {
    SaveTarget target(fileName, IfMissing::Fail);
    return Remove(target);
  });
}

APEv2Result RemoveAPEv2FromStream(TStream& stream) {
  SaveTarget target(stream);
  return ResultOfSave(kSaveCodes, [&] { return Remove(target); });
}

}  // namespace quendra
