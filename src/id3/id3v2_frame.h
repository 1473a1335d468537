// One frame of an ID3v2 tag: its header fields and its unparsed body.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "id3/frame_id.h"
#include "platform/bytes.h"

namespace quendra {

class ID3v2Inflater;
class TID3v2Tag;

// How a save finds the picture that a placeholder stands for.
struct ID3v2SkippedPicture {
  // Among the pictures of the tag that was loaded.
  int place = 0;
  // Of the bodies that earlier saves wrote for it, and may have moved to another place. A vector, since every frame
  // has room for this record, and there are few saves.
  std::vector<uint32_t> checksums;
};

// The compressed form of a plain body, which a save writes in its place while the body is still the one it holds.
struct ID3v2DeflatedBody {
  Bytes bytes;
  uint32_t plainSize = 0;
  uint32_t plainChecksum = 0;
};

class TID3v2Frame {
 public:
  explicit TID3v2Frame(TID3v2Tag* parent, TFrameID id = {}) : ID(id), Parent(parent) {}

  void Clear() { *this = TID3v2Frame(Parent); }
  // Null only clears.
  bool Assign(const TID3v2Frame* source);
  // Takes a plain body, and drops the flags that told how the old one was stored.
  void SetBody(Bytes body);

  // -1 when the parent does not list this frame.
  int Index() const;
  bool WasUnsynchronised() const { return wasUnsynchronised_; }
  // Whether this stands for a picture that the load passed over.
  bool IsPlaceholder() const { return SkippedPicture && Stream.empty(); }

  // Between Flags and the Booleans, by the layouts of ID3v2.3 and ID3v2.4.
  void DecodeFlags3();
  void DecodeFlags4();
  void EncodeFlags3();
  void EncodeFlags4();

  // These two change the body whatever the flag says.
  bool RemoveUnsynchronisation();
  bool ApplyUnsynchronisation();
  // A failure changes nothing.
  bool Compress();
  bool DeCompress();
  bool DeCompress(ID3v2Inflater& inflater);
  // Gives a plain body a compressed form for saving, and leaves the body as it is; false when it cannot be had.
  bool DeflateForSaving();
  // The compressed form that the load found or DeflateForSaving made; null once the body is another.
  const Bytes* DeflatedBody() const;

  TFrameID ID;
  TID3v2Tag* Parent;
  // Of the body as it was read.
  uint32_t Size = 0;
  // The size field's bytes as a big-endian number.
  uint32_t CodedSize = 0;
  Bytes Stream;
  // The two flag bytes as a big-endian number.
  uint16_t Flags = 0;
  bool TagAlterPreservation = false;
  bool FileAlterPreservation = false;
  bool ReadOnly = false;
  bool Compressed = false;
  bool Encrypted = false;
  bool GroupingIdentity = false;
  bool Unsynchronised = false;
  bool DataLengthIndicator = false;
  uint8_t GroupIdentifier = 0;
  uint8_t EncryptionMethod = 0;
  uint32_t DataLengthIndicatorValue = 0;
  mutable bool AlreadyParsed = false;
  std::optional<ID3v2SkippedPicture> SkippedPicture;
  std::optional<ID3v2DeflatedBody> Deflated;

 private:
  bool wasUnsynchronised_ = false;
};

// The bits of a frame's flags that the version leaves undefined; none in ID3v2.2, which has no flags.
constexpr uint16_t UndefinedFrameFlags(uint8_t version) {
  if (version == 3) return 0x1F1F;
  return version == 4 ? 0x8FB0 : 0;
}

}  // namespace quendra
