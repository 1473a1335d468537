/*
 * Resets a tag, copies one into another and names the codec of the loaded audio. Loading and
 * Assign both begin with Clear, so nothing of the earlier content mixes with the new.
 */
#include "wav/wav_tag.h"

#include <map>

namespace quendra {
namespace {

constexpr struct {
  uint16_t formatTag;
  std::u16string_view name;
} kCodecs[] = {{1, u"Windows PCM"},
               {2, u"Microsoft ADPCM"},
               {3, u"PCM Float or IEEE Float"},
               {6, u"A-LAW"},
               {7, u"MU-LAW"},
               {17, u"DVI/IMA ADPCM"},
               {85, u"MPEG Layer III"},
               {kWaveFormatExtensible, u"EXTENSIBLE"}};

}  // namespace

void TWAVTag::Clear() {
  Report.Reset();
  DeleteAllFrames();
  FileName.clear();
  Loaded = false;
  Size = 0;
  BEXT = {};
  CART = {};
  ClearAudioAttributes();
  FixedOnSave = fwrFalse;
  fileSize_ = 0;
}

void TWAVTag::ClearAudioAttributes() {
  Attributes = {};
  PlayTime = 0;
  SampleCount = 0;
  BitRate = 0;
  SampleDataStartPosition = 0;
  SampleDataSize = 0;
}

void TWAVTag::Assign(const TWAVTag& source) {
  // Clear would otherwise wipe the source before it is read.
  if (&source == this) return;
  Clear();
  FileName = source.FileName;
  Loaded = source.Loaded;
  Size = source.Size;
  std::map<std::u16string_view, TWAVTagFrame*> textFrames;
  for (const TWAVTagFrame& frame : source.Frames) {
    if (frame.Format == TWAVTagFrameFormat::ffBinary) AddBinaryFrame(frame.Name, frame.Stream);
    if (!frame.IsText()) continue;
    // Text items "a" and then "b" under one name become one frame, at the place of the first and
    // with the value "b". The map holds pointers across later AddFrame calls, so adding a frame
    // must not move the earlier ones. Items of unknown format never get here and are dropped.
    TWAVTagFrame*& copy = textFrames[frame.Name];
    if (copy == nullptr) copy = &AddFrame(frame.Name);
    copy->Assign(frame);
  }
  BEXT.Assign(source.BEXT);
  CART.Assign(source.CART);
}

TWAVTagFrame& TWAVTag::AddBinaryFrame(std::u16string_view name, ByteView data) {
  // Taken before AddFrame, so that the value holds even if the data is a view of something which
  // that call changes.
  Bytes value = ToBytes(data);
  TWAVTagFrame& frame = AddFrame(name);
  frame.Stream = std::move(value);
  frame.Format = TWAVTagFrameFormat::ffBinary;
  return frame;
}

std::u16string_view TWAVTag::Codec() const {
  for (const auto& [formatTag, name] : kCodecs)
    if (formatTag == Attributes.FormatTag) return name;
  return u"Unknown";
}

}  // namespace quendra
