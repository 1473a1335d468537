/*
 * Moves pictures between the one unified list and the formats, which are reached only through
 * callbacks. On load, each format that holds pictures replaces the list and becomes its source. On
 * save, the list is compared with its state after the merge, and that decides whether the format
 * keeps its own pictures, is rewritten from the list, or only gains what it lacks. Pictures that
 * could not be decoded travel as opaque items, which only their own format can take back.
 */
#include "model/bridges/pictures.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string_view>
#include <tuple>

namespace quendra {
namespace {

// Once the caller gives the picture other bytes, the opaque item no longer counts and the picture
// is written like any other.
bool IsOpaque(const TCoverArt& picture) { return picture.Opaque && picture.Opaque->shown == picture.Stream; }

void StorePicture(const TCoverArt& picture, TTagType format, const PictureAccess& access) {
  if (!IsOpaque(picture)) {
    access.add(picture);
  } else if (picture.Opaque->format == format) {
    // An opaque item of another format is left out without an error: one from MP4 adds nothing to
    // an Ogg tag.
    access.restore(picture.Opaque->item);
  }
}

// Whether the unified list has had the chance to show the format's pictures.
bool SpeaksFor(const TTags& tags, TTagType format) {
  // True for a format that was loaded but that the priority does not name, unless the list came
  // from it.
  const bool leftOutOfMerge =
      tags.WasLoaded(format) && tags.CoverArtsSource != format && std::ranges::count(tags.TagLoadPriority, format) == 0;
  return tags.ParseCoverArts && !tags.CoverArtsSkipped && !leftOutOfMerge;
}

void AddMissingPictures(const TTags& tags, TTagType format, const PictureAccess& access) {
  if (tags.CoverArts.IsEmpty()) return;
  // Must outlive the set below, whose views point into these streams.
  const Pictures held = access.read();
  std::set<std::string_view> heldBytes;
  for (const TCoverArt& picture : held) heldBytes.insert(AsChars(picture.Stream));
  for (const TCoverArt& picture : tags.CoverArts)
    if (!heldBytes.contains(AsChars(picture.Stream))) StorePicture(picture, format, access);
}

}  // namespace

std::u16string NumberedPictureName(int index) { return u"Cover art " + ToDecimal(index + 1); }

TCoverArt PictureOfBlock(const TFlacTagCoverArtInfo& block, Bytes data) {
  const TTagPictureFormat format = PictureFormatOf(data);
  return {.Stream = std::move(data),
          .Description = block.Description,
          .CoverType = block.PictureType,
          .MIMEType = block.MIMEType,
          .PictureFormat = format,
          .Width = block.Width,
          .Height = block.Height,
          .ColorDepth = block.ColorDepth,
          .NoOfColors = block.NoOfColors};
}

TFlacTagCoverArtInfo BlockOfPicture(const TCoverArt& picture) {
  // Filled by position, so the order must follow the fields of TFlacTagCoverArtInfo.
  return {picture.CoverType, picture.MIMEType,   picture.Description, picture.Width,
          picture.Height,    picture.ColorDepth, picture.NoOfColors};
}

void RefusePicture() { throw EStreamError("The picture does not fit the format."); }

bool AppendPictures(TTags& tags, Pictures pictures) {
  const bool any = !pictures.empty();
  for (; !pictures.empty(); pictures.pop_front()) {
    TCoverArt& picture = pictures.front();
    // The count grows with each picture added, so a nameless one that follows two others becomes
    // "Cover art 3".
    if (picture.Name.empty()) picture.Name = NumberedPictureName(tags.CoverArtCount());
    picture.Parent = &tags;
    tags.CoverArts.Add(std::move(picture));
  }
  return any;
}

void MergePictures(TTags& tags, TTagType format, bool holdsAny, const std::function<Pictures()>& read) {
  if (!holdsAny) return;
  // Has to come before the source is overwritten below.
  if (tags.CoverArtsSource != ttNone && tags.CoverArtsSource != format) tags.CoverArtsElsewhere = true;
  tags.DeleteAllCoverArts();
  tags.CoverArtsSource = format;
  tags.CoverArtsSkipped = !tags.ParseCoverArts;
  if (tags.ParseCoverArts) AppendPictures(tags, read());
}

bool IsAsMerged(const ItemList<TCoverArt>& pictures, const std::vector<TCoverArt>& merged) {
  const auto fields = [](const TCoverArt& picture) {
    return std::tie(picture.Name, picture.Stream, picture.Description, picture.CoverType, picture.MIMEType,
                    picture.PictureFormat, picture.Width, picture.Height, picture.ColorDepth, picture.NoOfColors,
                    picture.APEv2ItemName);
  };
  // Order and length count too, so moving a picture is a change.
  return std::ranges::equal(pictures, merged, {}, fields, fields);
}

void StorePictures(const TTags& tags, TTagType format, const PictureAccess& access) {
  // The unified list shows the pictures of one format only. Left alone, it speaks for no other format that has any.
  if (tags.CoverArtsSource != format && IsAsMerged(tags.CoverArts, tags.MergedCoverArts)) {
    const Pictures own = access.read();
    // Written anew as the unified ones would be, so that the frames keep their order from one save to the next.
    if (own.empty()) {
      for (const TCoverArt& picture : tags.CoverArts) StorePicture(picture, format, access);
    } else {
      access.deleteAll();
      for (const TCoverArt& picture : own) StorePicture(picture, format, access);
    }
    return;
  }
  if (!SpeaksFor(tags, format)) return AddMissingPictures(tags, format, access);

  // Read before deleteAll removes them. If the list came from this format, its opaque pictures are
  // in the list already, and reading them here would store them twice.
  const Pictures unlisted = tags.CoverArtsSource == format ? Pictures() : access.read();
  access.deleteAll();
  for (const TCoverArt& picture : unlisted)
    if (IsOpaque(picture)) StorePicture(picture, format, access);
  for (const TCoverArt& picture : tags.CoverArts) StorePicture(picture, format, access);
}

}  // namespace quendra
