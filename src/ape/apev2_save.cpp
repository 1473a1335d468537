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

// A zero ends the key early, and other readers stop at an empty one.
bool HasStorableName(const TAPEv2Frame& frame) {
  return !frame.Name.empty() && frame.Name.find(u'\0') == std::u16string::npos;
}

// Ok when there is no old tag, or one that may be cut off.
APEv2Result CheckOldTag(TStream& stream, const APEPlace& place, uint32_t allowedFlags) {
  if (!place.footer) return APEv2Result::Ok;
  const APEFooter& footer = *place.footer;
  if (place.IsCutShort() || footer.reserved != 0) return APEv2Result::BadFooter;
  if (!footer.HasKnownVersion()) return APEv2Result::UnsupportedVersion;
  if ((footer.flags & ~allowedFlags) != 0 || !IsAPETagSizeConfirmed(stream, footer)) return APEv2Result::Damaged;
  return APEv2Result::Ok;
}

void ReplaceTag(SaveTarget& target, const APEPlace& place, Bytes tag) {
  const int64_t start = place.footer ? place.footer->TagStart() : place.end;
  target.Apply(Splice().Replace(start, place.end - start, std::move(tag)).AudioEndsAt(start));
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

Bytes TAPEv2Tag::BuildTag() const {
  uint64_t itemsSize = CalculateTotalFramesSize();
  for (const Bytes& locator : locators_) itemsSize += locator.size();
  const uint64_t itemCount = Count() + locators_.size();

  ByteWriter out;
  WriteAPEHeader(out, itemsSize, itemCount);
  out.Reserve(itemsSize + 2 * kAPEFooterSize);
  for (const TAPEv2Frame& frame : Frames) {
    const std::u16string upperName = UpperCase(frame.Name);
    const Bytes key = ToUTF8(UpperCaseFieldNamesToWrite ? upperName : frame.Name);
    const APEItemType type = frame.IsBinary() ? APEItemType::Binary : APEItemType::Text;
    WriteAPEItem(out, key, type, readOnlyNames_.contains(upperName), frame.Stream);
  }
  for (const Bytes& locator : locators_) out.Put(locator);
  WriteAPEFooter(out, itemsSize, itemCount);
  return out.Finish();
}

APEv2Result TAPEv2Tag::Save(SaveTarget& target) const {
  if (!std::ranges::all_of(Frames, HasStorableName)) return APEv2Result::Damaged;
  const APEPlace place = FindAPEPlace(target.Source());
  const APEv2Result result = CheckOldTag(target.Source(), place, kFlagsThatAllowSaving);
  if (result == APEv2Result::Ok) ReplaceTag(target, place, BuildTag());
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
