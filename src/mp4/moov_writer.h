// The change that puts a tag into a file: a new "moov" in the place of the old one and the "free" atoms behind it.
//
//   moov  its other children, then
//     udta  its other children, then
//       meta  its other children, then ilst and free
//       Xtra
#pragma once

#include "mp4/mp4_tag.h"
#include "streams/splice.h"

namespace quendra {

struct MP4Change {
  MP4Result result = MP4Result::Ok;
  Splice splice;
};

// Only reads. The stream is empty or an MP4 file; a damaged atom on the way to the old tag raises.
MP4Change PlanMP4Change(TStream& stream, const TMP4Tag& tag, bool keepPadding);

}  // namespace quendra
