/*
 * Edits and reads a list of named, typed frames in memory. Reads by name share one search that
 * ignores case, take the first match and fall back to 0, an empty text or an empty list. Writes by
 * name reuse a match or append a frame, and a text with several values spreads over several
 * frames. The picture methods work on a frame's index instead and parse its stream anew on each
 * call.
 */
#include "wma/wma_tag.h"

#include <algorithm>

#include "platform/user_locale.h"
#include "streams/integers.h"

namespace quendra {

void TWMATag::Clear() {
  Report.Reset();
  DeleteAllFrames();
  FileName.clear();
  codec_ = {};
  Loaded = false;
}

void TWMATag::Assign(const TWMATag& source) {
  // Without this, Clear would delete the frames that are about to be copied.
  if (&source == this) return;
  Clear();
  FileName = source.FileName;
  Loaded = source.Loaded;
  for (const TWMATagFrame& frame : source.Frames) AddFrame(frame.Name).Assign(&frame);
}

StringList TWMATag::ValuesOf(std::u16string_view text) {
  StringList values;
  // For "A", zero, zero, "B" the rounds start at 0, 2 and 3: the second finds an empty stretch and
  // adds nothing, and the third ends at the text's size, 4, since no zero follows.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(u'\0', start), text.size());
    if (end > start) values.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

int TWMATag::FindInAnyCase(std::u16string_view name, int from) const {
  const std::u16string upper = UpperCaseUnicode(name);
  for (int index = std::max(from, 0); index < Count(); ++index) {
    const std::u16string& frameName = Frames[index].Name;
    if (frameName.size() == upper.size() && UpperCaseUnicode(frameName) == upper) return index;
  }
  return -1;
}

TWMATagFrame& TWMATag::FindOrAddInAnyCase(std::u16string_view name) {
  TWMATagFrame* frame = Frames.At(FindInAnyCase(name));
  return frame != nullptr ? *frame : AddFrame(name);
}

int64_t TWMATag::ReadAsInteger(std::u16string_view name) const {
  const TWMATagFrame* frame = Frames.At(FindInAnyCase(name));
  return frame != nullptr ? frame->GetAsInteger() : 0;
}

std::u16string TWMATag::ReadFrameByNameAsText(std::u16string_view name) const {
  const TWMATagFrame* frame = Frames.At(FindInAnyCase(name));
  if (frame == nullptr) return {};
  return frame->IsText() ? frame->GetAsText() : ToDecimal(frame->GetAsInteger());
}

StringList TWMATag::ReadFrameByNameAsList(std::u16string_view name) const {
  const TWMATagFrame* frame = Frames.At(FindInAnyCase(name));
  return frame != nullptr ? frame->GetAsList() : StringList();
}

void TWMATag::SetTextFrameText(std::u16string_view name, std::u16string_view text) {
  const StringList values = ValuesOf(text);
  if (values.empty()) {
    DeleteFrame(FindInAnyCase(name));
    return;
  }
  // With -1 the first search begins at frame 0. Each later one begins behind the frame just
  // filled, so two values never land in the same frame, and once a frame has been appended the
  // next value finds none and appends another.
  int index = -1;
  for (const std::u16string& value : values) {
    index = FindInAnyCase(name, index + 1);
    if (index < 0) {
      AddFrame(name);
      index = Count() - 1;
    }
    Frames[index].SetAsText(value);
  }
}

int TWMATag::AddTextFrame(std::u16string_view name, std::u16string_view text) {
  const int index = Count();
  const StringList values = ValuesOf(text);
  // A text without values still makes one frame, so the index given back is that of a real frame.
  if (values.empty()) AddFrame(name).SetAsText(text);
  for (const std::u16string& value : values) AddFrame(name).SetAsText(value);
  return index;
}

void TWMATag::SetAsInteger(std::u16string_view name, int64_t value, WMT_ATTR_DATATYPE format) {
  FindOrAddInAnyCase(name).SetAsInteger(value, format);
}

void TWMATag::SetListFrameText(std::u16string_view name, const StringList& list) {
  FindOrAddInAnyCase(name).SetAsList(list);
}

int TWMATag::AddCoverArtFrame(ByteView picture, std::u16string_view mimeType, uint8_t pictureType,
                              std::u16string_view description) {
  const int index = AddFrame(kWMAPictureName).Index();
  if (SetCoverArtFrame(index, picture, mimeType, pictureType, description)) return index;
  DeleteFrame(index);
  return -1;
}

bool TWMATag::SetCoverArtFrame(int index, ByteView picture, std::u16string_view mimeType, uint8_t pictureType,
                               std::u16string_view description) try {
  TWMATagFrame* frame = Frames.At(index);
  if (frame == nullptr) return false;
  // The new value is complete before it replaces the old one, so when building raises, the frame
  // keeps its stream and format.
  frame->Stream = BuildWMAPicture(picture, mimeType, pictureType, description);
  frame->Format = WMT_TYPE_BINARY;
  return true;
} catch (const std::exception&) {
  return false;
}

std::optional<WMACoverArt> TWMATag::GetCoverArtFromFrame(int index) const {
  auto info = GetCoverArtInfo(index);
  if (!info) return std::nullopt;
  // The info came from the same unchanged frame, so the second parse finds the parts too and needs
  // no check.
  return WMACoverArt{std::move(*info), ToBytes(GetCoverArtInfoPointer(index)->Data)};
}

std::optional<WMACoverArtInfo> TWMATag::GetCoverArtInfo(int index) const {
  const auto parts = GetCoverArtInfoPointer(index);
  if (!parts) return std::nullopt;
  return WMACoverArtInfo{FromUTF16(parts->MIMEType), parts->PictureType, FromUTF16(parts->Description),
                         static_cast<uint32_t>(parts->Data.size())};
}

std::optional<WMACoverArtPointer> TWMATag::GetCoverArtInfoPointer(int index) const {
  const TWMATagFrame* frame = Frames.At(index);
  if (frame == nullptr || frame->Format != WMT_TYPE_BINARY) return std::nullopt;
  return ParseWMAPicture(frame->Stream);
}

bool TWMATag::ValidatePictureFrame(int index) {
  // The first check rules out a bad index and a frame that is not binary, so Frames[index] is
  // reached only for a frame that holds a picture.
  return GetCoverArtInfoPointer(index) && RenewWMAPictureAddresses(Frames[index].Stream);
}

// A name of 5 characters with a stream of 4 bytes counts as 2 * 5 + 4 + 7 = 21.
int64_t TWMATag::CalculateTagSize() const {
  constexpr int64_t kFrameOverhead = 7;
  int64_t size = 0;
  for (const TWMATagFrame& frame : Frames)
    size += 2 * std::ssize(frame.Name) + std::ssize(frame.Stream) + kFrameOverhead;
  return size;
}

int64_t TWMATag::Duration() const {
  // The attribute counts units of 100 ns.
  return ReadAsInteger(u"Duration") / 10'000;
}

int32_t TWMATag::BitRate() const { return Round<int32_t>(Quotient(ReadAsInteger(u"Bitrate"), 1024)); }

}  // namespace quendra
