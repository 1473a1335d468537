// The APEv2 bridge.
#include <set>
#include <tuple>
#include <unordered_map>

#include "model/bridges/bridges.h"
#include "model/bridges/comments.h"
#include "model/bridges/groups.h"
#include "model/bridges/pictures.h"

namespace quendra {
namespace {

// What follows the description.
ByteView PicturePart(const TAPEv2Frame& item) {
  return ByteView(item.Stream).subspan(std::min(UpToZero(item.Stream).size() + 1, item.Stream.size()));
}

TCoverArt ReadPicture(const TAPEv2Tag& codec, int index) {
  const TAPEv2Frame& frame = codec.Frames[index];
  const uint32_t type = APEv2CoverArtType(frame.Name).value_or(PictureTypeFromDescription(frame.Name));
  TCoverArt picture{.Name = frame.Name, .CoverType = type, .APEv2ItemName = frame.Name};
  if (auto stored = codec.GetCoverArtFromFrame(index)) {
    picture.Stream = std::move(stored->Data);
    picture.Description = std::move(stored->Description);
    // Also the formats whose signatures the codec does not look for.
    picture.PictureFormat = PictureFormatOf(picture.Stream);
    picture.MIMEType = MIMETypeOf(picture.PictureFormat);
  }
  // A signature that does not follow the description directly is a chance match inside other data.
  if (picture.Stream.empty() || picture.Stream.size() != PicturePart(frame).size())
    picture.Opaque = MakeOpaque({ttAPEv2, frame, picture.Stream});
  return picture;
}

Pictures ReadPictures(const TAPEv2Tag& codec) {
  Pictures pictures;
  for (int index = 0; index < codec.Count(); ++index)
    if (codec.Frames[index].IsCoverArt()) pictures.push_back(ReadPicture(codec, index));
  return pictures;
}

// For a save, an item that has a picture's key is a picture, also an empty one. Kept as foreign data, it would stand
// beside its own copy, and every save would add another.
Pictures ReadPicturesForSave(const TAPEv2Tag& codec) {
  Pictures pictures = ReadPictures(codec);
  for (TCoverArt& picture : pictures)
    if (APEv2CoverArtType(picture.APEv2ItemName)) picture.Opaque.reset();
  return pictures;
}

// The values that zero bytes separate in an item are values of their own.
void LoadTexts(TTags& tags, const TAPEv2Tag& codec) {
  Merge merge(codec.Count());
  for (const TAPEv2Frame& frame : codec.Frames) {
    if (!frame.IsText()) continue;
    const StringList values = IsListName(frame.Name) ? StringList{ShownValue(frame, frame.Name)} : frame.GetValues();
    for (const std::u16string& value : values) {
      if (kTracks.IsNumber(frame.Name) && HasTotal(value)) {
        merge.Displace(frame.Name);
        merge.AddNumberAndTotal(kTracks, value);
      } else {
        merge.Add(frame.Name, value);
      }
    }
  }
  merge.Into(tags);
}

void LoadAPEv2Tags(TTags& tags) {
  const TAPEv2Tag& codec = tags.APEv2Tag;
  LoadTexts(tags, codec);
  MergePictures(tags, ttAPEv2, codec.CoverArtCount() > 0, [&] { return ReadPictures(codec); });
}

// Keys are unique, so the values of a name that the unified list has several times go into one item. One that holds
// the same values keeps its bytes. `isWritten` picks the values, of names that have several.
void StoreSeveralValues(const TTags& tags, TAPEv2Tag& codec, const std::function<bool(const TTag&)>& isWritten) {
  const auto keyOf = [&](const TTag& tag) { return isWritten(tag) ? tag.Name() : u""; };
  std::vector<TagGroup> groups = GroupTags(tags, keyOf);
  std::erase_if(groups, [](const TagGroup& group) { return group.tags.size() < 2; });
  NameMap<std::vector<int>> oldItems;
  for (const TagGroup& group : groups) oldItems.try_emplace(group.key);
  for (int index = 0; index < codec.Count(); ++index)
    if (const auto old = oldItems.find(codec.Frames[index].Name); old != oldItems.end() && codec.Frames[index].IsText())
      old->second.push_back(index);

  ItemRewrite rewrite(codec.Frames);
  for (const TagGroup& group : groups) {
    const std::u16string& name = group.tags.front()->Name();
    const StringList values = group.Values();
    const std::vector<int>& named = oldItems[name];
    const auto same = std::ranges::find_if(named, [&](int index) { return codec.Frames[index].GetValues() == values; });
    if (same != named.end()) {
      rewrite.Take(*same);
    } else {
      codec.AddFrame(name).SetValues(values);
    }
  }
  rewrite.Finish([&](const TAPEv2Frame& frame, int) { return oldItems.contains(frame.Name); });
}

void DeleteAPEv2Text(TTags& tags, const TTag& tag) {
  for (TAPEv2Frame& frame : tags.APEv2Tag.Frames) {
    if (!frame.IsText() || !frame.HasName(tag.Name())) continue;
    StringList values = frame.GetValues();
    if (values.size() > 1 && std::erase_if(values, [&](const auto& value) { return SameText(value, tag.Value); }) > 0)
      frame.SetValues(values);
  }
  DeleteComment<&TTags::APEv2Tag>(tags, tag);
}

// The picture items as they were before a save, so that a picture keeps its item also after a way through another
// format, which has no place for the item's name.
class OldPictureItems {
 public:
  explicit OldPictureItems(TAPEv2Tag& codec) : codec_(codec) {}

  void TakeAll() {
    codec_.Frames.DeleteIf([this](TAPEv2Frame& frame) {
      if (!frame.IsCoverArt()) return false;
      items_.push_back(std::move(frame));
      return true;
    });
    for (size_t place = 0; place < items_.size(); ++place)
      for (Key& key : KeysOf(place)) keys_.insert(std::move(key));
  }

  void Add(const TCoverArt& picture) {
    const std::u16string name = ItemNameOf(picture);
    const auto old = Find(picture);
    if (!old) {
      codec_.AddCoverArtFrame(name, picture.Stream, picture.Description);
      return;
    }
    for (const Key& key : KeysOf(*old)) keys_.erase(key);
    TAPEv2Frame& item = codec_.Frames.Add(std::move(items_[*old]));
    if (!item.HasName(name)) item.Name = name;
    const int index = codec_.Count() - 1;
    const auto stored = codec_.GetCoverArtInfo(index);
    if (!stored || stored->Description != picture.Description)
      codec_.SetCoverArtFrame(index, picture.Stream, picture.Description);
  }

 private:
  // A picture from an item of another name goes back to it. Any other takes the key of its type, or, when a picture
  // of that type has it already, the key with its number: that keeps every picture and its type.
  std::u16string ItemNameOf(const TCoverArt& picture) {
    const std::u16string& stored = picture.APEv2ItemName;
    if (!stored.empty() && !APEv2CoverArtType(stored)) return stored;
    std::u16string key = APEv2CoverArtName(picture.CoverType);
    const int number = ++picturesOfKey_[key];
    return number == 1 ? key : APEv2CoverArtName(picture.CoverType, number);
  }

  // The picture's bytes, the item's name in capitals or none for a picture that has no such name, and the item's place.
  using Key = std::tuple<std::string_view, std::u16string, size_t>;

  std::vector<Key> KeysOf(size_t place) const {
    const std::string_view value = AsChars(items_[place].Stream);
    const size_t zero = value.find('\0');
    if (zero == std::string_view::npos) return {};
    return {{value.substr(zero + 1), u"", place}, {value.substr(zero + 1), UpperCase(items_[place].Name), place}};
  }

  std::optional<size_t> Find(const TCoverArt& picture) const {
    const std::u16string wanted = UpperCase(picture.APEv2ItemName);
    const auto first = keys_.lower_bound({AsChars(picture.Stream), wanted, 0});
    if (first == keys_.end()) return std::nullopt;
    const auto& [bytes, name, place] = *first;
    return bytes == AsChars(picture.Stream) && name == wanted ? std::optional(place) : std::nullopt;
  }

  TAPEv2Tag& codec_;
  std::vector<TAPEv2Frame> items_;
  // Of the items that no picture has taken yet.
  std::set<Key> keys_;
  NameMap<int> picturesOfKey_;
};

void SaveAPEv2Tag(TTags& tags) {
  TAPEv2Tag& codec = tags.APEv2Tag;
  NameSet binaryNames;
  for (const TAPEv2Frame& frame : codec.Frames)
    if (frame.IsBinary()) binaryNames.insert(frame.Name);
  // The text by which a binary item is shown must not take its place, and a name that no key can be is not written.
  const auto isWritten = [&](const TTag& tag) {
    if (IsMisnamedIn(tag, {}) || !IsAPEv2ItemName(tag.Name())) return false;
    return !(tag.Value.starts_with(u"BINARY") && binaryNames.contains(tag.Name()));
  };
  // An empty value is no value, and a list has its own form.
  const auto isValue = [&](const TTag& tag) { return isWritten(tag) && !tag.Value.empty() && !IsListName(tag.Name()); };
  std::unordered_map<std::u16string_view, int, NameHash, NameEqual> valueCounts;
  for (const TTag& tag : tags.Tags())
    if (isValue(tag)) ++valueCounts[tag.Name()];
  const auto hasSeveral = [&](const TTag& tag) { return valueCounts[tag.Name()] > 1; };
  codec.UpperCaseFieldNamesToWrite = tags.UpperCaseFieldNamesToWrite;
  StoreSeveralValues(tags, codec, [&](const TTag& tag) { return isValue(tag) && hasSeveral(tag); });
  StoreComments(tags, codec, [&](const TTag& tag) { return isWritten(tag) && !hasSeveral(tag); });

  OldPictureItems old(codec);
  StorePictures(tags, ttAPEv2,
                {.read = [&] { return ReadPicturesForSave(codec); },
                 .deleteAll = [&] { old.TakeAll(); },
                 .add = [&](const TCoverArt& picture) { old.Add(picture); },
                 .restore = [&](const std::any& item) { RestoreFrame(codec, item); }});
}

}  // namespace

bool LoadAPEv2CoverArts(TTags& tags, const TAPEv2Tag& from) { return AppendPictures(tags, ReadPictures(from)); }

const Bridge kAPEv2Bridge = {LoadAPEv2Tags, SaveAPEv2Tag, DeleteAPEv2Text, DeleteCommentTotal<&TTags::APEv2Tag>};

}  // namespace quendra
