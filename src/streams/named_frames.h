// What the tags made of freely named values have in common: APEv2, FLAC and Ogg comments, RIFF INFO and WMA.
#pragma once

#include <string>
#include <string_view>

#include "streams/item_list.h"
#include "streams/text.h"

namespace quendra {

// The base of one such value. The derived class adds `Format` and its conversions to and from text.
template <class Tag, class Frame>
class NamedFrame {
 public:
  NamedFrame(Tag& parent, std::u16string_view name) : Name(name), Parent(&parent) {}

  int Index() const { return Parent->Frames.IndexOf(static_cast<const Frame&>(*this)); }
  // The frame is gone afterwards.
  bool Delete() { return Parent->DeleteFrame(Index()); }
  // A format that compares names in another way hides this.
  bool HasName(std::u16string_view name) const { return SameText(Name, name); }

  std::u16string Name;
  // The value as it is stored.
  Bytes Stream;
  Tag* Parent;
  mutable bool AlreadyParsed = false;
};

// The base of such a tag. An operation by name works on the first frame that has it. A format whose rule differs
// hides the operation with its own.
//
// A Frame has IsText(), GetAsText(), SetAsText(), GetAsList(), SetAsList() and, for the picture operations,
// IsCoverArt().
template <class Tag, class Frame>
class NamedFrames {
 public:
  NamedFrames() = default;
  NamedFrames(const NamedFrames&) = delete;
  NamedFrames& operator=(const NamedFrames&) = delete;

  int Count() const { return Frames.Count(); }
  int FrameExists(std::u16string_view name) const { return Frames.FindIndex(Named(name)); }
  int FrameTypeCount(std::u16string_view name) const { return Frames.CountIf(Named(name)); }
  Frame* FindFrame(std::u16string_view name) { return Frames.Find(Named(name)); }
  const Frame* FindFrame(std::u16string_view name) const { return Frames.Find(Named(name)); }

  Frame& AddFrame(std::u16string_view name) { return Frames.Add(static_cast<Tag&>(*this), name); }
  Frame& FindOrAddFrame(std::u16string_view name) {
    Frame* frame = FindFrame(name);
    return frame != nullptr ? *frame : AddFrame(name);
  }
  int AddTextFrame(std::u16string_view name, std::u16string_view text) {
    AddFrame(name).SetAsText(text);
    return Count() - 1;
  }

  void SetTextFrameText(std::u16string_view name, std::u16string_view text) { FindOrAddFrame(name).SetAsText(text); }
  void SetListFrameText(std::u16string_view name, const StringList& list) { FindOrAddFrame(name).SetAsList(list); }

  // These two give nothing for a frame that is not text.
  std::u16string ReadFrameByNameAsText(std::u16string_view name) const {
    const Frame* frame = FindFrame(name);
    return frame != nullptr && frame->IsText() ? frame->GetAsText() : std::u16string();
  }
  StringList ReadFrameByNameAsList(std::u16string_view name) const {
    const Frame* frame = FindFrame(name);
    return frame != nullptr && frame->IsText() ? frame->GetAsList() : StringList();
  }

  bool DeleteFrame(int index) { return Frames.Delete(index); }
  bool DeleteFrameByName(std::u16string_view name) { return Frames.Delete(Frames.FindIndex(Named(name))); }
  void DeleteAllFrames() { Frames.Clear(); }
  void RemoveEmptyFrames() {
    Frames.DeleteIf([](const Frame& frame) { return frame.Stream.empty(); });
  }

  void ReSetAlreadyParsedState() {
    for (const Frame& frame : Frames) frame.AlreadyParsed = false;
  }

  int CoverArtCount() const { return Frames.CountIf(&Frame::IsCoverArt); }
  int GetFrameIndexOfCoverArtIndex(int coverArtIndex) const {
    return Frames.FindIndex(&Frame::IsCoverArt, coverArtIndex);
  }
  void DeleteAllCoverArts() { Frames.DeleteIf(&Frame::IsCoverArt); }

  ItemList<Frame> Frames;

 protected:
  static auto Named(std::u16string_view name) {
    return [name](const Frame& frame) { return frame.HasName(name); };
  }
};

}  // namespace quendra
