// What the APEv2, FLAC and Ogg bridges share: text items whose own names are the unified ones.
#pragma once

#include <optional>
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
// Items are found by a hash of their name and shown value, and each find is checked: a map of those strings would cost
// more than a tag of tiny items holds.
template <class Codec>
class ItemsByShownValue {
 public:
  ItemsByShownValue(const TTags& tags, const Codec& codec) : codec_(codec) {
    // Few items show another value than they store, so the list of all tags is made only for one of them.
    std::optional<std::unordered_set<std::u16string>> listed;
    const auto isListed = [&](std::u16string_view name, std::u16string_view value) {
      if (!listed) {
        listed.emplace();
        for (const TTag& tag : tags.Tags()) listed->insert(NameAndValue(tag.Name(), tag.Value));
      }
      return listed->contains(NameAndValue(name, value));
    };
    for (int index = codec.Count() - 1; index >= 0; --index) {
      const auto& frame = codec.Frames[index];
      if (!frame.IsText()) continue;
      const std::u16string shown = ShownValue(frame, frame.Name);
      const std::u16string stored = FromUTF8(frame.Stream);
      if (stored == shown || !isListed(frame.Name, stored)) items_[Hash(frame.Name, shown)].push_back(index);
    }
  }

  // The first item left that shows this value under this name.
  std::optional<int> Take(std::u16string_view name, std::u16string_view value) {
    const auto found = items_.find(Hash(name, value));
    if (found == items_.end()) return std::nullopt;
    std::vector<int>& indices = found->second;
    const std::u16string wanted = NameAndValue(name, value);
    for (auto index = indices.end(); index != indices.begin();) {
      const auto& frame = codec_.Frames[*--index];
      if (NameAndValue(frame.Name, ShownValue(frame, frame.Name)) != wanted) continue;
      const int taken = *index;
      indices.erase(index);
      return taken;
    }
    return std::nullopt;
  }

 private:
  static size_t Hash(std::u16string_view name, std::u16string_view value) {
    return std::hash<std::u16string>()(NameAndValue(name, value));
  }

  const Codec& codec_;
  std::unordered_map<size_t, std::vector<int>> items_;
};

template <class Frame>
bool IsNameless(const Frame& frame) {
  return frame.Name.empty() && !frame.IsText();
}

inline bool IsTotalName(std::u16string_view name) {
  return SameText(name, kTracks.total) || SameText(name, kTracks.totalAlias);
}

// The item of a track number with its total that the load split into the first unified number and the total, where
// both still show what it holds.
template <class Codec>
std::optional<int> UnchangedTrackWithTotal(const TTags& tags, const Codec& codec) {
  const TTag* number = nullptr;
  for (const TTag& tag : tags.Tags())
    if (kTracks.IsNumber(tag.Name()) && number == nullptr) number = &tag;
  if (number == nullptr) return std::nullopt;
  const std::u16string_view total = kTracks.TotalIn(tags);
  const int index = codec.Frames.FindIndex([&](const auto& frame) {
    if (!IsTrackWithTotal(frame)) return false;
    const std::u16string text = frame.GetAsText();
    return NumberPart(text) == number->Value && TotalPart(text) == total;
  });
  return index >= 0 ? std::optional(index) : std::nullopt;
}

// Every unified tag for which `isWritten` holds becomes one item, in place of the old items of its name. A value that
// the caller left alone keeps its bytes, which need not be valid UTF-8; so does a track number with its total that
// the load split in two.
template <class Codec, class Predicate>
void StoreComments(const TTags& tags, Codec& codec, Predicate isWritten) {
  codec.UpperCaseFieldNamesToWrite = tags.UpperCaseFieldNamesToWrite;
  ItemsByShownValue oldItems(tags, codec);
  const std::optional<int> track = UnchangedTrackWithTotal(tags, codec);
  bool trackTaken = false;
  ItemRewrite rewrite(codec.Frames);

  // A field without a name stays behind the item in front of it, where that item stays.
  const auto take = [&](int index) -> auto& {
    auto& item = rewrite.Take(index);
    for (int next = index + 1; next < rewrite.OldCount() && IsNameless(codec.Frames[next]); ++next) rewrite.Take(next);
    return item;
  };
  std::unordered_set<std::u16string_view, NameHash, NameEqual> names;
  for (const TTag& tag : tags.Tags()) {
    if (!isWritten(tag)) continue;
    names.insert(tag.Name());
    if (track && kTracks.IsNumber(tag.Name()) && !trackTaken) {
      take(*track);
      trackTaken = true;
    } else if (const auto old = oldItems.Take(tag.Name(), tag.Value)) {
      // An item that keeps its value keeps its name, in the case that it has.
      take(*old);
    } else if (!track || !IsTotalName(tag.Name()) || tag.Value != kTracks.TotalIn(tags)) {
      StoreValue(codec.AddFrame(tag.Name()), tag.Name(), tag.Value);
    }
  }
  rewrite.Finish([&](const auto& frame, int) {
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
