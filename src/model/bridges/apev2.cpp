// The APEv2 bridge.
#include <set>
#include <tuple>

#include "model/bridges/bridges.h"
#include "model/bridges/comments.h"
#include "model/bridges/pictures.h"

namespace quendra {
namespace {

// What follows the description.
ByteView PicturePart(const TAPEv2Frame& item) {
  return ByteView(item.Stream).subspan(std::min(UpToZero(item.Stream).size() + 1, item.Stream.size()));
}

TCoverArt ReadPicture(const TAPEv2Tag& codec, int index) {
  const TAPEv2Frame& frame = codec.Frames[index];
  TCoverArt picture{
      .Name = frame.Name, .CoverType = PictureTypeFromDescription(frame.Name), .APEv2ItemName = frame.Name};
  if (auto stored = codec.GetCoverArtFromFrame(index)) {
    picture.Stream = std::move(stored->Data);
    picture.Description = std::move(stored->Description);
    picture.PictureFormat = static_cast<TTagPictureFormat>(stored->PictureFormat);
    picture.MIMEType = MIMETypeOf(picture.PictureFormat);
  }
  // A signature that does not follow the description directly is a chance match inside other data.
  if (picture.Stream.empty() || picture.Stream.size() != PicturePart(frame).size())
    picture.Opaque = {ttAPEv2, frame, picture.Stream};
  return picture;
}

Pictures ReadPictures(const TAPEv2Tag& codec) {
  Pictures pictures;
  for (int index = 0; index < codec.Count(); ++index)
    if (codec.Frames[index].IsCoverArt()) pictures.push_back(ReadPicture(codec, index));
  return pictures;
}

// For a save, an item that is named as a cover is one, also when its picture (TIFF, WebP) has no signature that the
// codec knows. Kept as foreign data, it would stand beside its own copy, and every save would add another.
Pictures ReadPicturesForSave(const TAPEv2Tag& codec) {
  Pictures pictures = ReadPictures(codec);
  for (TCoverArt& picture : pictures) {
    if (!picture.Opaque || !UpperCase(picture.Name).starts_with(u"COVER ART (")) continue;
    picture.Stream = ToBytes(PicturePart(std::any_cast<const TAPEv2Frame&>(picture.Opaque->item)));
    picture.Opaque.reset();
  }
  return pictures;
}

void LoadAPEv2Tags(TTags& tags) {
  const TAPEv2Tag& codec = tags.APEv2Tag;
  LoadComments(tags, codec);
  MergePictures(tags, ttAPEv2, codec.CoverArtCount() > 0, [&] { return ReadPictures(codec); });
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
    const auto old = Find(picture);
    if (!old) {
      const std::u16string_view name = picture.APEv2ItemName.empty() ? kAPEv2FrontCoverName : picture.APEv2ItemName;
      codec_.AddCoverArtFrame(name, picture.Stream, picture.Description);
      return;
    }
    for (const Key& key : KeysOf(*old)) keys_.erase(key);
    codec_.Frames.Add(std::move(items_[*old]));
    const int index = codec_.Count() - 1;
    const auto stored = codec_.GetCoverArtInfo(index);
    if (!stored || stored->Description != picture.Description)
      codec_.SetCoverArtFrame(index, picture.Stream, picture.Description);
  }

 private:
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
};

void SaveAPEv2Tag(TTags& tags) {
  TAPEv2Tag& codec = tags.APEv2Tag;
  NameSet binaryNames;
  for (const TAPEv2Frame& frame : codec.Frames)
    if (frame.IsBinary()) binaryNames.insert(frame.Name);
  // The text by which a binary item is shown must not take its place, and the format has no empty key.
  StoreComments(tags, codec, [&](const TTag& tag) {
    if (IsMisnamedIn(tag, {})) return false;
    return !tag.Name().empty() && !(tag.Value.starts_with(u"BINARY") && binaryNames.contains(tag.Name()));
  });

  OldPictureItems old(codec);
  StorePictures(tags, ttAPEv2,
                {.read = [&] { return ReadPicturesForSave(codec); },
                 .deleteAll = [&] { old.TakeAll(); },
                 .add = [&](const TCoverArt& picture) { old.Add(picture); },
                 .restore = [&](const std::any& item) { RestoreFrame(codec, item); }});
}

}  // namespace

bool LoadAPEv2CoverArts(TTags& tags, const TAPEv2Tag& from) { return AppendPictures(tags, ReadPictures(from)); }

const Bridge kAPEv2Bridge = {LoadAPEv2Tags, SaveAPEv2Tag, DeleteComment<&TTags::APEv2Tag>,
                             DeleteCommentTotal<&TTags::APEv2Tag>};

}  // namespace quendra
