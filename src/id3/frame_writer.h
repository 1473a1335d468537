// The written form of ID3v2.3 and ID3v2.4 frames.
#pragma once

#include <cstdint>

#include "id3/id3v2_frame.h"
#include "streams/byte_writer.h"

namespace quendra {

// The version and the unsynchronisation flag are those of the tag's header.
class ID3v2FrameWriter {
 public:
  ID3v2FrameWriter(uint8_t version, bool unsynchronised) : version_(version), unsynchronised_(unsynchronised) {}

  // A frame needs a version that can be written, a valid ID and a body.
  bool Writes(const TID3v2Frame& frame) const;
  // The value of the size field.
  int64_t ContentSize(const TID3v2Frame& frame) const;
  // With the header; 0 for a frame that is not written.
  int64_t WrittenSize(const TID3v2Frame& frame) const;
  // Also brings the frame's Flags up to date.
  void Write(TID3v2Frame& frame, ByteWriter& out) const;

 private:
  bool ContradictsHeader(const TID3v2Frame& frame) const;
  Bytes FlagFields(const TID3v2Frame& frame) const;

  uint8_t version_;
  bool unsynchronised_;
};

}  // namespace quendra
