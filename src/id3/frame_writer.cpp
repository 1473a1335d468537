/*
 * Turns a frame into bytes for a tag of version 3 or 4, and computes the same sizes without
 * writing. Both paths first replace the frame by a recoded copy where needed, its deflated form or
 * one that agrees with the header's unsynchronisation, and call themselves on that copy. The
 * caller's body stays as it is, and only its Flags take over what was written. A change to the
 * recoding steps must be made in ContentSize and Write alike, or announced sizes will differ from
 * the output.
 */
#include "id3/frame_writer.h"

#include <algorithm>
#include <optional>

namespace quendra {
namespace {

// Four bytes of ID, four of size and two of flags.
constexpr int64_t kFrameHeaderSize = 10;

// The parameter is a copy, so the caller's frame keeps its body.
TID3v2Frame WithUnsynchronisationToggled(TID3v2Frame frame) {
  if (frame.Unsynchronised) {
    frame.RemoveUnsynchronisation();
  } else {
    frame.ApplyUnsynchronisation();
  }
  return frame;
}

// A plain body that still holds what its compressed form held is written in that form, as it was found or made.
std::optional<TID3v2Frame> AsDeflated(const TID3v2Frame& frame) {
  const Bytes* deflated = frame.DeflatedBody();
  if (deflated == nullptr) return std::nullopt;
  // The stored frame is built afresh and not copied, as the recursion in ContentSize and Write
  // relies on it having no deflated form of its own.
  TID3v2Frame stored(frame.Parent, frame.ID);
  stored.Stream = *deflated;
  stored.Flags = frame.Flags;
  stored.TagAlterPreservation = frame.TagAlterPreservation;
  stored.FileAlterPreservation = frame.FileAlterPreservation;
  stored.ReadOnly = frame.ReadOnly;
  stored.GroupingIdentity = frame.GroupingIdentity;
  stored.GroupIdentifier = frame.GroupIdentifier;
  // Both are set because version 3 writes the plain size for Compressed, and version 4 for
  // DataLengthIndicator.
  stored.Compressed = stored.DataLengthIndicator = true;
  stored.DataLengthIndicatorValue = frame.Deflated->plainSize;
  return stored;
}

// The size of the body with every coding undone. Where that can be seen, a stored value is not relied on.
uint64_t DataLength(const TID3v2Frame& frame) {
  // Compression and encryption hide the plain size from this code, so the stored value has to
  // serve.
  if (frame.Compressed || frame.Encrypted) return frame.DataLengthIndicatorValue;
  return frame.Unsynchronised ? WithUnsynchronisationToggled(frame).Stream.size() : frame.Stream.size();
}

}  // namespace

bool ID3v2FrameWriter::Writes(const TID3v2Frame& frame) const {
  return (version_ == 3 || version_ == 4) && IsValidFrameID(frame.ID) && !frame.Stream.empty();
}

// The header's flag speaks for every frame; only in ID3v2.4 can a frame be unsynchronised by itself.
bool ID3v2FrameWriter::ContradictsHeader(const TID3v2Frame& frame) const {
  return frame.Unsynchronised != unsynchronised_ && (unsynchronised_ || version_ == 3);
}

// These bytes stand between header and body, and count in the size field. The two versions order
// them differently: the size comes first in version 3 and last in version 4.
Bytes ID3v2FrameWriter::FlagFields(const TID3v2Frame& frame) const {
  ByteWriter out;
  if (version_ == 3) {
    if (frame.Compressed) out.U32BE(DataLength(frame));
    if (frame.Encrypted) out.U8(frame.EncryptionMethod);
    if (frame.GroupingIdentity) out.U8(frame.GroupIdentifier);
  } else if (version_ == 4) {
    if (frame.GroupingIdentity) out.U8(frame.GroupIdentifier);
    if (frame.Encrypted) out.U8(frame.EncryptionMethod);
    if (frame.DataLengthIndicator) out.SyncSafe(std::min<uint64_t>(DataLength(frame), kMaxSyncSafe));
  }
  return out.Finish();
}

// A version 4 frame with a group, a data length and a body of 100 bytes gives 1 + 4 + 100 = 105,
// and WrittenSize adds 10 to make 115.
int64_t ID3v2FrameWriter::ContentSize(const TID3v2Frame& frame) const {
  if (const auto stored = AsDeflated(frame)) return ContentSize(*stored);
  if (ContradictsHeader(frame)) return ContentSize(WithUnsynchronisationToggled(frame));
  return std::ssize(FlagFields(frame)) + std::ssize(frame.Stream);
}

int64_t ID3v2FrameWriter::WrittenSize(const TID3v2Frame& frame) const {
  return Writes(frame) ? kFrameHeaderSize + ContentSize(frame) : 0;
}

void ID3v2FrameWriter::Write(TID3v2Frame& frame, ByteWriter& out) const {
  if (!Writes(frame)) return;
  if (auto stored = AsDeflated(frame)) {
    Write(*stored, out);
    // The flags were encoded on the copy, so they are handed back to the caller's frame.
    frame.Flags = stored->Flags;
    return;
  }
  if (ContradictsHeader(frame)) {
    TID3v2Frame recoded = WithUnsynchronisationToggled(frame);
    Write(recoded, out);
    frame.Flags = recoded.Flags;
    return;
  }
  out.ID(frame.ID);
  if (version_ == 3) {
    // Flags are encoded before the header is put out, since the flag field below is taken from
    // frame.Flags.
    frame.EncodeFlags3();
    // Neither form of recoding applies any more at this point, so ContentSize measures this very
    // frame.
    out.U32BE(ContentSize(frame));
  } else {
    frame.EncodeFlags4();
    out.SyncSafe(ContentSize(frame));
  }
  out.U16BE(frame.Flags).Put(FlagFields(frame)).Put(frame.Stream);
}

}  // namespace quendra
