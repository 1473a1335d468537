// What the APEv2, FLAC and Ogg bridges share: text items whose own names are the unified ones.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "model/bridges/groups.h"
#include "model/bridges/merge.h"
#include "vorbis/comment_list.h"

namespace quendra {

// "TRACKNUMBER" or "TRACK" with a value such as "3/12".
template <class Frame>
bool IsTrackWithTotal(const Frame& frame) {
  return frame.IsText() && kTracks.IsNumber(frame.Name) && HasTotal(frame.GetAsText());
}

template <class Codec>
void LoadComments(TTags& tags, const Codec& codec) {
  Merge merge(codec.Count());
  for (const auto& frame : codec.Frames) {
    if (IsTrackWithTotal(frame)) {
      merge.Displace(frame.Name);
      merge.AddNumberAndTotal(kTracks, frame.GetAsText());
    } else if (frame.IsText()) {
      merge.Add(frame.Name, ShownValue(frame, frame.Name));
    }
  }
  merge.Into(tags);
}

// The description of an ID3v2 frame may be any text. Stored under a name that loads as another one, its tag would be
// listed beside the frame's, and every save would add one more.
inline bool IsMisnamedIn(const TTag& tag, std::u16string_view forbidden) {
  const std::u16string& name = tag.Name();
  return tag.ExtTagType != ettUnknown && (name.find_first_of(forbidden) != name.npos || FromUTF8(ToUTF8(name)) != name);
}

// Different bytes may show as the same value, so each item serves one tag, in turn; the next one stands last. An item
// that was written for a tag but shows another value, say a trimmed one, must not serve a tag that has that value.
template <class Codec>
auto ItemsByShownValue(const TTags& tags, const Codec& codec) {
  std::unordered_set<std::u16string> listed;
  for (const TTag& tag : tags.Tags()) listed.insert(NameAndValue(tag.Name(), tag.Value));
  std::unordered_map<std::u16string, std::vector<int>> items;
  for (int index = codec.Count() - 1; index >= 0; --index) {
    const auto& frame = codec.Frames[index];
    if (!frame.IsText()) continue;
    const std::u16string shown = ShownValue(frame, frame.Name);
    const std::u16string stored = FromUTF8(frame.Stream);
    if (stored == shown || !listed.contains(NameAndValue(frame.Name, stored)))
      items[NameAndValue(frame.Name, shown)].push_back(index);
  }
  return items;
}

// Every unified tag for which `isWritten` holds becomes one item, in place of the old items of its name. A value that
// the caller left alone keeps its bytes, which need not be valid UTF-8.
template <class Codec, class Predicate>
void StoreComments(const TTags& tags, Codec& codec, Predicate isWritten) {
  codec.UpperCaseFieldNamesToWrite = tags.UpperCaseFieldNamesToWrite;
  auto oldItems = ItemsByShownValue(tags, codec);
  ItemRewrite rewrite(codec.Frames);

  std::unordered_set<std::u16string_view, NameHash, NameEqual> names;
  for (const TTag& tag : tags.Tags()) {
    if (!isWritten(tag)) continue;
    names.insert(tag.Name());
    if (const auto old = oldItems.find(NameAndValue(tag.Name(), tag.Value));
        old != oldItems.end() && !old->second.empty()) {
      rewrite.Take(old->second.back()).Name = tag.Name();
      old->second.pop_back();
    } else {
      StoreValue(codec.AddFrame(tag.Name()), tag.Name(), tag.Value);
    }
  }
  rewrite.Finish([&](const auto& frame) {
    return names.contains(frame.Name) || (names.contains(kTracks.number) && IsTrackWithTotal(frame));
  });
}

// A name that the format cannot hold would be written as another one, or spoil the file.
template <class Codec>
void StoreVorbisComments(const TTags& tags, Codec& codec) {
  StoreComments(tags, codec, [](const TTag& tag) { return IsVorbisFieldName(tag.Name()); });
}

template <auto Codec>
void DeleteComment(TTags& tags, const TTag& tag) {
  (tags.*Codec).Frames.DeleteIf([&](const auto& frame) {
    if (kTracks.IsNumber(tag.Name()) && IsTrackWithTotal(frame) && NumberPart(frame.GetAsText()) == tag.Value)
      return true;
    return frame.HasName(tag.Name()) &&
           (SameText(frame.GetAsText(), tag.Value) || SameText(ShownValue(frame, frame.Name), tag.Value));
  });
}

template <auto Codec>
void DeleteCommentTotal(TTags& tags, const Numbering& numbering) {
  // Disc numbers are not split in these formats.
  if (&numbering != &kTracks) return;
  for (auto& frame : (tags.*Codec).Frames) {
    if (!IsTrackWithTotal(frame)) continue;
    // As the unified list calls it, so that a save replaces it.
    frame.Name = kTracks.number;
    frame.Stream = ToUTF8(NumberPart(frame.GetAsText()));
  }
}

}  // namespace quendra
