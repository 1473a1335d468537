/*
 * Moves a tag's frames in and out of a file through a WMAEditor. Loading clears the tag, takes the
 * attributes by index and notes in Report when the file could not be read or is damaged. Saving
 * deletes the attributes the editor lets go, adds the frames and then flushes; the file changes
 * only in that last step, so a failure before it leaves the file as it was. Shared user ratings
 * can be converted to another scale on the way in and back on the way out.
 */
#include <algorithm>
#include <set>

#include "platform/file.h"
#include "streams/integers.h"
#include "wma/wma_tag.h"

namespace quendra {
namespace {

constexpr double kFileRatingScale = 99;
constexpr double kNormalizedRatingScale = 255;

// The runtime computes these, so a refusal to change one is expected whatever reason it gives.
constexpr std::u16string_view kComputedNames[] = {u"Bitrate",
                                                  u"Broadcast",
                                                  u"Can_Skip_Backward",
                                                  u"Can_Skip_Forward",
                                                  u"CurrentBitrate",
                                                  u"Duration",
                                                  u"FileSize",
                                                  u"HasArbitraryDataStream",
                                                  u"HasAttachedImages",
                                                  u"HasAudio",
                                                  u"HasFileTransferStream",
                                                  u"HasImage",
                                                  u"HasScript",
                                                  u"HasVideo",
                                                  u"Is_Protected",
                                                  u"Is_Trusted",
                                                  u"NumberOfFrames",
                                                  u"OptimalBitrate",
                                                  u"Seekable",
                                                  u"Signature_Name",
                                                  u"Stridable",
                                                  u"WM/ContainerFormat"};

// ReadOnly is no failure for whatever name; Refused is forgiven only for the names above.
bool IsFailure(WMAEdit edit, std::u16string_view name) {
  return edit == WMAEdit::Refused && std::ranges::count(kComputedNames, name) == 0;
}

// Gives the names of the read-only attributes, which stay; nothing when another one cannot be deleted.
std::optional<std::set<std::u16string>> DeleteAttributes(WMAEditor& editor) {
  const auto count = editor.GetAttributeCount();
  if (!count) return std::nullopt;
  std::set<std::u16string> readOnly;
  // Backwards, because a deletion moves the attributes behind it down by one. With three
  // attributes the order is 2, 1, 0, and the indices still to come stay right whether or not one
  // is deleted.
  for (int index = *count - 1; index >= 0; --index) {
    const WMAEdit edit = editor.DeleteAttribute(index);
    if (edit == WMAEdit::Done) continue;
    // The deletion did not happen, so the index still belongs to this attribute.
    const std::u16string name = editor.GetAttributeName(index);
    if (IsFailure(edit, name)) return std::nullopt;
    readOnly.insert(name);
  }
  return readOnly;
}

// Strings go out without their zeros at the end, so one that consists of zeros alone becomes
// empty, and AddToEditor passes over it.
ByteView ValueToWrite(const TWMATagFrame& frame) { return frame.IsText() ? TrimWMAString(frame.Stream) : frame.Stream; }

// Maps one range onto the other from zero up: on loading, 99 becomes 99 / 99 * 255 = 255. The
// result keeps the frame's integer type and so its size.
Bytes Rescale(const TWMATagFrame& rating, double from, double to) {
  return ToWMAInteger(Truncate(Quotient(rating.GetAsInteger(), from) * to), rating.Format);
}

}  // namespace

int64_t TWMATag::GetFileSizeByName(std::u16string_view fileName) { return FileSizeByName(fileName).value_or(-1); }

// The first match when there are several, -1 when there is none.
int TWMATag::GetAttribIndex(WMAEditor& editor, std::u16string_view attrib) {
  const std::vector<int> indices = editor.GetAttributeIndices(attrib);
  return indices.empty() ? -1 : indices.front();
}

// A rating stored as a string or another type that is no integer stays as it is in both
// directions.
bool TWMATag::IsScaledRating(const TWMATagFrame& frame) const {
  return NormalizeRatingTo255 && frame.Name == u"WM/SharedUserRating" && WMAIntegerSize(frame.Format) > 0;
}

WMAResult TWMATag::LoadFromFile(std::u16string_view fileName) {
  // The argument may be a view of FileName, which the load clears.
  std::u16string name(fileName);
  Clear();
  fileSize_ = GetFileSizeByName(name);
  const WMAResult result = fileSize_ < 0 ? WMAResult::FileNotFound : Load(name);
  // Set last, since the load clears the tag, and set even when the load failed. LoadFromOpenFile,
  // in contrast, sets the name only on success.
  FileName = std::move(name);
  return result;
}

bool TWMATag::LoadFromOpenFile(std::u16string_view fileName, TStream& file) {
  const auto editor = OpenWMAEditor(file);
  if (!editor || LoadFromEditor(*editor) != WMAResult::Ok) return false;
  fileSize_ = file.Size();
  FileName = fileName;
  return true;
}

WMAResult TWMATag::LoadTags(std::u16string_view fileName) {
  const std::u16string name(fileName);
  Clear();
  const WMAResult result = Load(name);
  // A missing runtime is reported whether or not the file exists; otherwise a missing file
  // overrides what the load returned.
  return result == WMAResult::NoRuntime || FileExists(name) ? result : WMAResult::FileNotFound;
}

// The handlers belong to the whole function, so the editor has been destroyed, and the file
// closed, before one of them runs.
WMAResult TWMATag::Load(std::u16string_view fileName) try {
  const auto [result, editor] = CreateWMAEditor();
  if (!editor) return result;
  if (editor->Open(fileName, WMAAccess::Read)) return LoadFromEditor(*editor);
  // A damaged header is no failed read: the file is there, and a save over it would lose what it holds.
  Report.Stop(editor->FoundDamage() ? LoadStop::Damaged : LoadStop::ReadFailed);
  return WMAResult::ReadFailed;
} catch (const std::bad_alloc&) {
  // Running out of memory is no property of the file, and the handle tells it apart.
  throw;
} catch (const std::exception&) {
  // The exception may have come after some frames were added; a partial tag must not remain.
  Clear();
  Report.Stop(LoadStop::Damaged);
  return WMAResult::Unexpected;
}

WMAResult TWMATag::LoadFromEditor(WMAEditor& editor) {
  Clear();
  const auto count = editor.GetAttributeCount();
  if (!count) {
    Report.Stop(LoadStop::ReadFailed);
    return WMAResult::ReadFailed;
  }
  // Depends on what the editor counts, so it is true even if all the values turn out empty and no
  // frame is added.
  Loaded = *count > 0;
  // An attribute that cannot be taken, or that has no value, is passed over without failing the
  // load. Each index is taken once, as the editor may give its buffer away.
  for (int index = 0; index < *count; ++index)
    if (auto attribute = editor.TakeAttribute(index); attribute && !attribute->value.empty())
      AddLoadedFrame(std::move(*attribute));
  codec_ = editor.GetCodecInfo();
  // The frames that could be read stay and the result is still Ok, so a caller learns of the
  // damage from Report.
  if (editor.FoundDamage()) Report.Stop(LoadStop::Damaged);
  return WMAResult::Ok;
}

void TWMATag::AddLoadedFrame(WMAAttribute attribute) {
  TWMATagFrame& frame = AddFrame({});
  frame.Name = std::move(attribute.name);
  frame.Format = attribute.type;
  frame.Stream = std::move(attribute.value);
  // This must come after the other fields are set, because the test looks at the name and the
  // type, and the conversion at the value.
  if (IsScaledRating(frame)) frame.Stream = Rescale(frame, kFileRatingScale, kNormalizedRatingScale);
}

WMAResult TWMATag::SaveToFile(std::u16string_view fileName) try {
  if (!FileExists(fileName)) return WMAResult::FileNotFound;
  const auto [result, editor] = CreateWMAEditor();
  if (!editor) return result;
  return editor->Open(fileName, WMAAccess::Update) ? SaveToEditor(*editor) : WMAResult::Unexpected;
} catch (const std::exception&) {
  return WMAResult::Unexpected;
}

WMAResult TWMATag::SaveToEditor(WMAEditor& editor) {
  const auto readOnly = DeleteAttributes(editor);
  if (!readOnly) return WMAResult::Unexpected;
  // Two passes put the pictures behind all other attributes; within each pass the order of Frames
  // is kept.
  for (const bool pictures : {false, true}) {
    for (TWMATagFrame& frame : Frames) {
      // The editor still holds the attributes that could not be deleted, so their frames are not
      // added a second time.
      if (frame.IsCoverArt() != pictures || readOnly->contains(frame.Name)) continue;
      // Returning here skips Flush, so the deletions above do not reach the file.
      if (IsFailure(AddToEditor(editor, frame), frame.Name)) return WMAResult::Unexpected;
    }
  }
  return editor.Flush() ? WMAResult::Ok : WMAResult::Unexpected;
}

WMAEdit TWMATag::AddToEditor(WMAEditor& editor, TWMATagFrame& frame) const {
  // Nothing to write counts as done. As the old attributes have been deleted by now, such a frame
  // is simply absent from the saved file.
  if (frame.Format == WMT_TYPE_UNKNOWN || ValueToWrite(frame).empty()) return WMAEdit::Done;
  // The runtime follows a picture's addresses, so it must never see one that cannot be given valid ones.
  if (frame.IsCoverArt() && (frame.Format != WMT_TYPE_BINARY || !RenewWMAPictureAddresses(frame.Stream)))
    return WMAEdit::Refused;
  // The conversion works on a copy, so the frame keeps its value on the 255 scale after the save.
  if (IsScaledRating(frame))
    return editor.AddAttribute(frame.Name, frame.Format, Rescale(frame, kNormalizedRatingScale, kFileRatingScale));
  return editor.AddAttribute(frame.Name, frame.Format, ValueToWrite(frame));
}

}  // namespace quendra
