// Loading an APE tag.
#include "ape/apev2_layout.h"
#include "ape/apev2_tag.h"
#include "streams/buffered_stream.h"
#include "streams/limits.h"

namespace quendra {

bool CheckAPEv2ID(TStream& stream) try {
  Bytes id(kAPEPreamble.size());
  stream.Read(id);
  return AsChars(id) == kAPEPreamble;
} catch (const std::exception&) {
  return false;
}

APEv2Result TAPEv2Tag::LoadFromFile(std::u16string_view fileName) {
  auto file = OpenForReading(fileName);
  if (!file) {
    Clear();
    return APEv2Result::CannotOpen;
  }
  // The argument may be a view of FileName, which the load empties.
  std::u16string name(fileName);
  const APEv2Result result = LoadFromStream(*file);
  if (result == APEv2Result::Ok || result == APEv2Result::UnsupportedVersion) FileName = std::move(name);
  return result;
}

APEv2Result TAPEv2Tag::LoadFromStream(TStream& stream) try {
  Clear();
  fileSize_ = stream.Size();
  const APEPlace place = FindAPEPlace(stream);
  if (!place.footer) return APEv2Result::NoTag;
  if (place.IsCutShort()) return APEv2Result::BadFooter;

  Version = place.footer->version;
  Size = place.footer->size;
  Flags = place.footer->flags;
  if (!place.footer->HasKnownVersion()) return APEv2Result::UnsupportedVersion;
  TBufferedStream buffered(stream);
  return LoadItems(buffered, *place.footer);
} catch (const std::bad_alloc&) {
  // Running out of memory is no property of the file, and the handle tells it apart.
  throw;
} catch (const std::exception&) {
  Report.Stop(LoadStop::Damaged);
  return APEv2Result::Unexpected;
}

APEv2Result TAPEv2Tag::LoadItems(TStream& stream, const APEFooter& footer) {
  // Odd flags alone fail no load, but they explain a later failure.
  bool wellFormed = true;
  int64_t offset = footer.ItemsStart();
  for (uint32_t i = 0; i < footer.itemCount; ++i) {
    if (i == static_cast<uint32_t>(kMaxFieldsInTag)) {
      Report.Stop(LoadStop::TooMany);
      return APEv2Result::Ok;
    }
    const auto item = ReadAPEItem(stream, footer, offset);
    if (!item && AreAPEItemsDone(stream, footer, offset)) break;
    wellFormed = wellFormed && item && item->IsWellFormed();
    if (!item || item->End() > footer.offset) {
      Report.Stop(LoadStop::Damaged);
      return item && item->End() > stream.Size() && wellFormed ? APEv2Result::Unexpected : APEv2Result::Damaged;
    }
    offset = item->End();
    LoadItem(stream, *item);
    Loaded = true;
  }
  // A size that claims more than the stream holds, or more items than the count says, which a save would drop.
  if (!AreAPEItemsDone(stream, footer, offset)) Report.Stop(LoadStop::Damaged);
  return APEv2Result::Ok;
}

void TAPEv2Tag::LoadItem(TStream& stream, const APEItem& item) {
  if (item.Type() == APEItemType::Reserved || item.Type() == APEItemType::Locator) {
    unlisted_.push_back(stream.BytesAt(item.offset, item.End() - item.offset));
    return;
  }
  Bytes value = stream.BytesAt(item.ValueOffset(), item.valueSize);
  TAPEv2Frame& frame = AddFrame(FromUTF8OrANSI(item.key));
  frame.Stream = std::move(value);
  frame.Format = item.Type() == APEItemType::Text ? TAPEv2FrameFormat::ffText : TAPEv2FrameFormat::ffBinary;
  if (Version == kAPEVersion1 && frame.IsText()) frame.SetAsText(frame.GetAsTextANSI());
  // An APEv1 tag is converted as a whole.
  if (Version == kAPEVersion2) frame.Stored = {APEItemHash(frame.Name, frame.Stream), item.valueSize, item.flags};
  if (item.IsReadOnly()) readOnlyNames_.insert(UpperCase(frame.Name));
}

}  // namespace quendra
