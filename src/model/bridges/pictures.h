// How a format's pictures join the unified list, and how that list goes back into a format.
#pragma once

#include <any>
#include <deque>
#include <functional>
#include <vector>

#include "model/tags.h"

namespace quendra {

// A deque, so that a load can hand its pictures on to the unified list one by one, and free each as it goes.
using Pictures = std::deque<TCoverArt>;

// "Cover art 1" for the index 0.
std::u16string NumberedPictureName(int index);
// From and to the PICTURE block of FLAC, Ogg and BASS.
TCoverArt PictureOfBlock(const TFlacTagCoverArtInfo& block, Bytes data);
TFlacTagCoverArtInfo BlockOfPicture(const TCoverArt& picture);
// Ends a save when a codec has not taken a picture.
[[noreturn]] void RefusePicture();

// A picture without a name is named for its place in the list. Tells whether there were any.
bool AppendPictures(TTags& tags, Pictures pictures);

// A format that holds any pictures replaces all the unified ones; with ParseCoverArts off, by none.
void MergePictures(TTags& tags, TTagType format, bool holdsAny, const std::function<Pictures()>& read);

struct PictureAccess {
  std::function<Pictures()> read;
  std::function<void()> deleteAll;
  std::function<void(const TCoverArt&)> add;
  // Adds an OpaquePicture's item.
  std::function<void(const std::any&)> restore;
};

// PictureAccess::restore for a codec that keeps its pictures among its frames.
template <class Codec>
void RestoreFrame(Codec& codec, const std::any& item) {
  using Frame = std::remove_reference_t<decltype(codec.Frames[0])>;
  codec.Frames.Add(std::any_cast<const Frame&>(item)).Parent = &codec;
}

// Whether the caller has changed any field of the list since the merge that left `merged`.
bool IsAsMerged(const ItemList<TCoverArt>& pictures, const std::vector<TCoverArt>& merged);

// Replaces the format's pictures by the unified ones, once the caller has changed them; until then a format keeps
// those that it holds, and one without any takes the unified ones. Those that the caller was never shown, because
// pictures are not parsed, because the priority leaves the format out or because they do not decode, stay.
void StorePictures(const TTags& tags, TTagType format, const PictureAccess& access);

}  // namespace quendra
