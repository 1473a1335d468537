/*
 * Collects pointers to the frames a save will write and swaps placeholders for pictures that the
 * target already holds. The constructor lists the tag's own frames in order, and
 * FetchSkippedPictures loads the target's tag into targetTag_ and points placeholders' entries at
 * its frames. Size and Write walk that same list, so fetching has to come before both. The entries
 * point into the source tag and targetTag_, whose frame lists must stay put until writing ends.
 */
#include "id3/outgoing_frames.h"

#include <algorithm>
#include <map>
#include <set>

#include "id3/frame_transforms.h"

namespace quendra {
namespace {

struct StoredPicture {
  TID3v2Frame* frame;
  uint32_t checksum;
};

class StoredPictures {
 public:
  explicit StoredPictures(TID3v2Tag& tag) {
    for (TID3v2Frame& frame : tag.Frames) {
      if (frame.ID != "APIC") continue;
      inOrder_.push_back({&frame, CalculateStreamCRC32(frame.Stream)});
      // emplace keeps the first of several pictures with equal checksums.
      byChecksum_.emplace(inOrder_.back().checksum, inOrder_.back());
    }
  }

  const StoredPicture* Find(const ID3v2SkippedPicture& skipped) const {
    for (const uint32_t checksum : skipped.checksums)
      if (const auto found = byChecksum_.find(checksum); found != byChecksum_.end()) return &found->second;
    // The place counts APIC frames only, from 0: with two stored pictures, place 2 finds nothing.
    return skipped.place < std::ssize(inOrder_) ? &inOrder_[skipped.place] : nullptr;
  }

 private:
  std::vector<StoredPicture> inOrder_;
  std::map<uint32_t, StoredPicture> byChecksum_;
};

std::set<uint32_t> PictureChecksums(const std::vector<TID3v2Frame*>& frames) {
  std::set<uint32_t> checksums;
  for (const TID3v2Frame* frame : frames)
    if (frame->ID == "APIC" && !frame->Stream.empty()) checksums.insert(CalculateStreamCRC32(frame->Stream));
  return checksums;
}

}  // namespace

ID3v2OutgoingFrames::ID3v2OutgoingFrames(TID3v2Tag& tag) : writer_(tag.MajorVersion, tag.Unsynchronised) {
  frames_.reserve(tag.Frames.Count());
  for (TID3v2Frame& frame : tag.Frames) frames_.push_back(&frame);
  targetTag_.ParseAudioAttributes = false;
  targetTag_.BeginningSearchLength = tag.BeginningSearchLength;
}

void ID3v2OutgoingFrames::FetchSkippedPictures(TStream& target) {
  if (std::ranges::none_of(frames_, &TID3v2Frame::IsPlaceholder)) return;
  target.SetPosition(0);
  if (targetTag_.LoadFromStream(target, false) == ID3v2Result::Unexpected) throw ID3v2Refusal(ID3v2Result::ReadFailed);

  const StoredPictures stored(targetTag_);
  // An earlier save may have put one of the tag's own pictures at a placeholder's place.
  const std::set<uint32_t> own = PictureChecksums(frames_);
  for (TID3v2Frame*& frame : frames_) {
    if (!frame->IsPlaceholder()) continue;
    const StoredPicture* picture = stored.Find(*frame->SkippedPicture);
    // A picture that the tag itself already carries is not taken again; the entry keeps pointing
    // at the placeholder.
    if (picture == nullptr || own.contains(picture->checksum)) continue;
    std::vector<uint32_t>& checksums = frame->SkippedPicture->checksums;
    // The checksum is kept in the tag's own placeholder, so a later save can match by content
    // after the picture has moved.
    if (std::ranges::find(checksums, picture->checksum) == checksums.end()) checksums.push_back(picture->checksum);
    frame = picture->frame;
  }
}

int64_t ID3v2OutgoingFrames::Size() const {
  int64_t size = 0;
  for (const TID3v2Frame* frame : frames_) size += writer_.WrittenSize(*frame);
  return size;
}

void ID3v2OutgoingFrames::Write(ByteWriter& out) const {
  for (TID3v2Frame* frame : frames_) writer_.Write(*frame, out);
}

}  // namespace quendra
