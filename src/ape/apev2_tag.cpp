/*
 * Holds a tag in memory between load and save: it resets and copies the tag, adds binary items,
 * and adds up the item sizes from which BuildTag works out the tag's size and padding.
 */
#include "ape/apev2_tag.h"

#include <map>

#include "ape/apev2_layout.h"

namespace quendra {

void TAPEv2Tag::Clear() {
  Report.Reset();
  DeleteAllFrames();
  FileName.clear();
  Loaded = false;
  Version = 0;
  Flags = 0;
  Size = 0;
  fileSize_ = 0;
  unlisted_.clear();
  readOnlyNames_.clear();
}

void TAPEv2Tag::Assign(const TAPEv2Tag& source) {
  if (&source == this) return;
  Clear();
  FileName = source.FileName;
  Loaded = source.Loaded;
  Version = source.Version;
  Flags = source.Flags;
  Size = source.Size;
  unlisted_ = source.unlisted_;
  readOnlyNames_ = source.readOnlyNames_;

  // Spares a search through the list for every item.
  std::map<std::u16string, int> firstOfName;
  for (const TAPEv2Frame& frame : source.Frames) {
    if (!frame.IsText() && !frame.IsBinary()) continue;
    // Count() is the index that the item added below will get. Text items A, B, A give A the index
    // 0, so the second A overwrites the text of the first.
    const auto [first, isNew] = firstOfName.try_emplace(UpperCase(frame.Name), Count());
    if (frame.IsBinary()) {
      AddBinaryFrame(frame.Name, frame.Stream);
    } else {
      (isNew ? AddFrame(frame.Name) : Frames[first->second]).SetAsText(frame.GetAsText());
    }
  }
}

int TAPEv2Tag::FrameExists(std::u16string_view name) const {
  return Frames.FindIndex([name](const TAPEv2Frame& frame) { return frame.Name == name; });
}

int TAPEv2Tag::AddBinaryFrame(std::u16string_view name, ByteView data) {
  // Copied before AddFrame, as `data` may be a view into an item of this list, which adding can
  // move.
  Bytes value = ToBytes(data);
  TAPEv2Frame& frame = AddFrame(name);
  frame.Stream = std::move(value);
  frame.Format = TAPEv2FrameFormat::ffBinary;
  return Count() - 1;
}

int64_t TAPEv2Tag::CalculateTotalFramesSize() const {
  int64_t size = 0;
  // A key "Title" with a value of 3 bytes takes 9 + 5 + 3 = 17 bytes.
  for (const TAPEv2Frame& frame : Frames) size += kAPEItemOverhead + ToUTF8(frame.Name).size() + frame.Stream.size();
  return size;
}

int64_t TAPEv2Tag::CalculateTagSize() const { return CalculateTotalFramesSize() + kAPEFooterSize; }

}  // namespace quendra
