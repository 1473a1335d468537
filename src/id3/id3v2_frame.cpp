/*
 * Converts a frame's flag word to and from its Booleans, and its body between stored and plain
 * form. Two tables pair the Booleans with their bits in each version, and one loop each way serves
 * both. Compressing and decompressing change the body, its flags and its recorded sizes together,
 * and return before touching them on failure. Deflated keeps compressed bytes beside the size and
 * checksum of their plain body, so that a save can use them while the body still matches.
 */
#include "id3/id3v2_frame.h"

#include <span>
#include <utility>

#include "id3/frame_transforms.h"
#include "id3/id3v2_tag.h"

namespace quendra {
namespace {

struct FlagBit {
  bool TID3v2Frame::*member;
  uint16_t bit;
};

// ID3v2.3 has no bits for Unsynchronised and DataLengthIndicator: decoding by this table leaves
// both as they are, and encoding leaves them out.
constexpr FlagBit kFlags3[] = {
    {&TID3v2Frame::TagAlterPreservation, 0x8000},
    {&TID3v2Frame::FileAlterPreservation, 0x4000},
    {&TID3v2Frame::ReadOnly, 0x2000},
    {&TID3v2Frame::Compressed, 0x0080},
    {&TID3v2Frame::Encrypted, 0x0040},
    {&TID3v2Frame::GroupingIdentity, 0x0020},
};

constexpr FlagBit kFlags4[] = {
    {&TID3v2Frame::TagAlterPreservation, 0x4000},
    {&TID3v2Frame::FileAlterPreservation, 0x2000},
    {&TID3v2Frame::ReadOnly, 0x1000},
    {&TID3v2Frame::GroupingIdentity, 0x0040},
    {&TID3v2Frame::Compressed, 0x0008},
    {&TID3v2Frame::Encrypted, 0x0004},
    {&TID3v2Frame::Unsynchronised, 0x0002},
    {&TID3v2Frame::DataLengthIndicator, 0x0001},
};

void DecodeFlags(TID3v2Frame& frame, std::span<const FlagBit> layout) {
  for (const auto& [member, bit] : layout) frame.*member = (frame.Flags & bit) != 0;
}

void EncodeFlags(TID3v2Frame& frame, std::span<const FlagBit> layout) {
  // Starting from zero drops the bits that the layout does not name.
  frame.Flags = 0;
  for (const auto& [member, bit] : layout)
    if (frame.*member) frame.Flags |= bit;
}

}  // namespace

bool TID3v2Frame::Assign(const TID3v2Frame* source) {
  // Works on a copy, so `source` may be this very frame. The parent and AlreadyParsed stay this
  // frame's own.
  TID3v2Frame copy = source != nullptr ? *source : TID3v2Frame(Parent);
  copy.Parent = Parent;
  copy.AlreadyParsed = AlreadyParsed;
  copy.wasUnsynchronised_ = false;
  *this = std::move(copy);
  return true;
}

void TID3v2Frame::SetBody(Bytes body) {
  Stream = std::move(body);
  Compressed = Encrypted = Unsynchronised = DataLengthIndicator = false;
  EncryptionMethod = 0;
  DataLengthIndicatorValue = 0;
  SkippedPicture.reset();
  Deflated.reset();
}

int TID3v2Frame::Index() const { return Parent != nullptr ? Parent->Frames.IndexOf(*this) : -1; }

void TID3v2Frame::DecodeFlags3() {
  DecodeFlags(*this, kFlags3);
  // A compressed ID3v2.3 frame stores its plain size in front of the body, which serves as the
  // length indicator.
  DataLengthIndicator = Compressed;
}

void TID3v2Frame::DecodeFlags4() { DecodeFlags(*this, kFlags4); }
void TID3v2Frame::EncodeFlags3() { EncodeFlags(*this, kFlags3); }
void TID3v2Frame::EncodeFlags4() { EncodeFlags(*this, kFlags4); }

bool TID3v2Frame::RemoveUnsynchronisation() {
  RemoveUnsynchronisationInPlace(Stream);
  wasUnsynchronised_ = std::exchange(Unsynchronised, false);
  return true;
}

bool TID3v2Frame::ApplyUnsynchronisation() {
  ApplyUnsynchronisationInPlace(Stream);
  Unsynchronised = true;
  return true;
}

bool TID3v2Frame::Compress() {
  if (Stream.empty()) return false;
  auto compressed = DeflateID3v2Body(Stream);
  if (!compressed) return false;
  // The plain size must be taken before the next line replaces the body.
  DataLengthIndicatorValue = Stream.size();
  Stream = std::move(*compressed);
  Compressed = DataLengthIndicator = true;
  return true;
}

bool TID3v2Frame::DeCompress() {
  ID3v2Inflater inflater;
  return DeCompress(inflater);
}

bool TID3v2Frame::DeCompress(ID3v2Inflater& inflater) {
  auto plain = inflater.Inflate(Stream);
  if (!plain) return false;
  // Size and checksum are taken while `plain` still holds the body; the exchange then moves it
  // into Stream and the compressed bytes into Deflated.
  Deflated = {{}, static_cast<uint32_t>(plain->size()), CalculateStreamCRC32(*plain)};
  Deflated->bytes = std::exchange(Stream, std::move(*plain));
  Compressed = DataLengthIndicator = false;
  return true;
}

bool TID3v2Frame::DeflateForSaving() {
  // Only a plain body qualifies, as the checksum is later compared with a plain one.
  if (Stream.empty() || Compressed || Encrypted || Unsynchronised) return false;
  auto compressed = DeflateID3v2Body(Stream);
  if (!compressed) return false;
  Deflated = {std::move(*compressed), static_cast<uint32_t>(Stream.size()), CalculateStreamCRC32(Stream)};
  return true;
}

const Bytes* TID3v2Frame::DeflatedBody() const {
  // A body may be changed in place, past SetBody; its size and checksum tell.
  if (!Deflated || Compressed || Encrypted || Unsynchronised || Stream.size() != Deflated->plainSize) return nullptr;
  // Reads the whole body on each call, so the cheaper tests come first.
  return CalculateStreamCRC32(Stream) == Deflated->plainChecksum ? &Deflated->bytes : nullptr;
}

}  // namespace quendra
