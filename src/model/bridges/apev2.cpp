// The APEv2 bridge.
#include <algorithm>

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
  }

  void Add(const TCoverArt& picture) {
    const auto old = std::ranges::find_if(items_, [&](const TAPEv2Frame& item) { return Holds(item, picture); });
    if (old == items_.end()) {
      const std::u16string_view name = picture.APEv2ItemName.empty() ? kAPEv2FrontCoverName : picture.APEv2ItemName;
      codec_.AddCoverArtFrame(name, picture.Stream, picture.Description);
      return;
    }
    codec_.Frames.Add(std::move(*old));
    items_.erase(old);
    const int index = codec_.Count() - 1;
    const auto stored = codec_.GetCoverArtInfo(index);
    if (!stored || stored->Description != picture.Description)
      codec_.SetCoverArtFrame(index, picture.Stream, picture.Description);
  }

 private:
  static bool Holds(const TAPEv2Frame& item, const TCoverArt& picture) {
    if (!picture.APEv2ItemName.empty() && !item.HasName(picture.APEv2ItemName)) return false;
    return UpToZero(item.Stream).size() + 1 + picture.Stream.size() == item.Stream.size() &&
           AsChars(item.Stream).ends_with(AsChars(picture.Stream));
  }

  TAPEv2Tag& codec_;
  std::vector<TAPEv2Frame> items_;
};

void SaveAPEv2Tag(TTags& tags) {
  TAPEv2Tag& codec = tags.APEv2Tag;
  NameSet binaryNames;
  for (const TAPEv2Frame& frame : codec.Frames)
    if (frame.IsBinary()) binaryNames.insert(frame.Name);
  // The text by which a binary item is shown must not take its place, and the format has no empty key.
  StoreComments(tags, codec, [&](const TTag& tag) {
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
