#include "model/bridges/bridges.h"

#include "model/bridges/pictures.h"

namespace quendra {

const Bridge& BridgeOf(TTagType format) {
  static constexpr const Bridge* kBridges[] = {&kAPEv2Bridge, &kFlacBridge, &kID3v1Bridge, &kID3v2Bridge,
                                               &kMP4Bridge,   &kOggBridge,  &kWAVBridge,   &kWMABridge};
  return *kBridges[format - ttAPEv2];
}

void RefuseNumber() { throw EStreamError("A number does not fit its field."); }

bool DeleteTagAndItems(TTags& tags, int index) {
  if (const TTag* tag = tags.Tag(index))
    for (const TTagType format : kFormats) BridgeOf(format).deleteTag(tags, *tag);
  return tags.Remove(index);
}

bool TTags::Delete(int index) {
  const TTag* tag = Tag(index);
  for (const Numbering* numbering : kNumberings)
    if (tag != nullptr && SameText(tag->Name(), numbering->total))
      for (const TTagType format : kFormats) BridgeOf(format).deleteTotal(*this, *numbering);
  return DeleteTagAndItems(*this, index);
}

void TTags::LoadFormatTags(TTagType format) {
  MergeFormat(format);
  NoteMergedCoverArts();
}

void TTags::MergeFormat(TTagType format) {
  if (IsFormat(format)) BridgeOf(format).load(*this);
}

// Once a merge, and only where another format keeps pictures of its own. A copy costs less than a digest of the
// pictures' bytes, and compares exactly.
void TTags::NoteMergedCoverArts() {
  MergedCoverArts.clear();
  if (CoverArtsElsewhere) MergedCoverArts.assign(CoverArts.begin(), CoverArts.end());
}

Result TTags::SaveFormatTag(TTagType format, const Destination& destination) {
  // The unified values stay out of a codec object whose save would be refused.
  if (const Result refusal = RefusalToSave(format, destination); refusal != Result::Ok) return refusal;
  if (IsFormat(format)) BridgeOf(format).store(*this);
  return SaveCodec(format, destination);
}

}  // namespace quendra
