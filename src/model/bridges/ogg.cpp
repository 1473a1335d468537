// The bridge for Ogg Vorbis, Opus and Theora.
#include "model/bridges/bridges.h"
#include "model/bridges/comments.h"
#include "model/bridges/pictures.h"

namespace quendra {
namespace {

// A cover frame that does not decode still gives a picture, with an empty Stream and the whole
// frame as its opaque item, so that a save can put it back unchanged. The index counts every
// frame, covers or not, since GetCoverArtFromFrame takes a frame index.
Pictures ReadPictures(const TOpusTag& codec) {
  Pictures pictures;
  for (int index = 0; index < codec.Count(); ++index) {
    const TOpusTagFrame& frame = codec.Frames[index];
    if (!frame.IsCoverArt()) continue;
    auto stored = codec.GetCoverArtFromFrame(index);
    pictures.push_back(stored ? PictureOfBlock(stored->Info, std::move(stored->Data))
                              : TCoverArt{.Opaque = MakeOpaque({ttOpusVorbis, frame})});
    // Set for both kinds of picture, because neither branch above fills it; AppendPictures numbers
    // those whose frame name is empty.
    pictures.back().Name = frame.Name;
  }
  return pictures;
}

void LoadOggVorbisAndOpusTags(TTags& tags) {
  const TOpusTag& codec = tags.OggVorbisAndOpusTag;
  LoadComments(tags, codec);
  MergePictures(tags, ttOpusVorbis, codec.CoverArtCount() > 0, [&] { return ReadPictures(codec); });
}

void AddPicture(TOpusTag& codec, const TCoverArt& picture) {
  // A negative result means that no frame was added, and the exception ends the save there.
  if (codec.AddCoverArtFrame(picture.Stream, BlockOfPicture(picture)) < 0) RefusePicture();
}

void SaveOggVorbisAndOpusTag(TTags& tags) {
  TOpusTag& codec = tags.OggVorbisAndOpusTag;
  StoreVorbisComments(tags, codec);
  // RestoreFrame casts the item to this codec's frame type. That holds because StorePicture
  // restores only items marked ttOpusVorbis, which ReadPictures made from such frames.
  StorePictures(tags, ttOpusVorbis,
                {.read = [&] { return ReadPictures(codec); },
                 .deleteAll = [&] { codec.DeleteAllCoverArts(); },
                 .add = [&](const TCoverArt& picture) { AddPicture(codec, picture); },
                 .restore = [&](const std::any& item) { RestoreFrame(codec, item); }});
}

}  // namespace

bool LoadOggVorbisAndOpusCoverArts(TTags& tags, const TOpusTag& from) {
  return AppendPictures(tags, ReadPictures(from));
}

const Bridge kOggBridge = {LoadOggVorbisAndOpusTags, SaveOggVorbisAndOpusTag,
                           DeleteComment<&TTags::OggVorbisAndOpusTag>, DeleteCommentTotal<&TTags::OggVorbisAndOpusTag>};

}  // namespace quendra
