// The frames that a save writes: a tag's own, with the target's pictures standing in for its placeholders.
#pragma once

#include <vector>

#include "id3/frame_writer.h"
#include "id3/id3v2_tag.h"

namespace quendra {

class ID3v2OutgoingFrames {
 public:
  explicit ID3v2OutgoingFrames(TID3v2Tag& tag);

  // Reads the target's tag only when there is a placeholder. Raises ID3v2Refusal when that fails.
  void FetchSkippedPictures(TStream& target);
  int64_t Size() const;
  void Write(ByteWriter& out) const;

 private:
  ID3v2FrameWriter writer_;
  std::vector<TID3v2Frame*> frames_;
  TID3v2Tag targetTag_;
};

}  // namespace quendra
