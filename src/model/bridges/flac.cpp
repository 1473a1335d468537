// The FLAC bridge.
#include "model/bridges/bridges.h"
#include "model/bridges/comments.h"
#include "model/bridges/pictures.h"

namespace quendra {
namespace {

Pictures ReadPictures(const TFlacTag& codec) {
  Pictures pictures;
  for (int index = 0; index < codec.CoverArtCount(); ++index) {
    auto stored = codec.GetCoverArt(index);
    // A block that GetCoverArt cannot read still yields an entry, with its raw bytes in Opaque and
    // no other field set, so that a save can put the block back.
    pictures.push_back(stored ? PictureOfBlock(stored->Info, std::move(stored->Data))
                              : TCoverArt{.Opaque = MakeOpaque({ttFlac, codec.MetaBlocksCoverArts[index].Data})});
  }
  return pictures;
}

void LoadFlacTags(TTags& tags) {
  const TFlacTag& codec = tags.FlacTag;
  LoadComments(tags, codec);
  MergePictures(tags, ttFlac, codec.CoverArtCount() > 0, [&] { return ReadPictures(codec); });
}

void AddPicture(TFlacTag& codec, const TCoverArt& picture) {
  // The block is added first, because SetCoverArt needs its index. A picture that it does not
  // accept ends in RefusePicture.
  if (!codec.SetCoverArt(codec.AddMetaDataCoverArt(), picture.Stream, BlockOfPicture(picture))) RefusePicture();
}

void SaveFlacTag(TTags& tags) {
  TFlacTag& codec = tags.FlacTag;
  StoreVorbisComments(tags, codec);
  // What restore gets is what ReadPictures put into Opaque, a block's Data. The two types must
  // stay the same, or any_cast throws.
  StorePictures(tags, ttFlac,
                {.read = [&] { return ReadPictures(codec); },
                 .deleteAll = [&] { codec.DeleteAllCoverArts(); },
                 .add = [&](const TCoverArt& picture) { AddPicture(codec, picture); },
                 .restore = [&](const std::any& body) { codec.AddMetaDataCoverArt(std::any_cast<Bytes>(body)); }});
}

}  // namespace

bool LoadFlacCoverArts(TTags& tags, const TFlacTag& from) { return AppendPictures(tags, ReadPictures(from)); }

// In the order of Bridge's fields: load, store, deleteTag, deleteTotal.
const Bridge kFlacBridge = {LoadFlacTags, SaveFlacTag, DeleteComment<&TTags::FlacTag>,
                            DeleteCommentTotal<&TTags::FlacTag>};

}  // namespace quendra
