// The tag's life cycle and frame list.
#include "id3/id3v2_tag.h"

#include "id3/frame_text.h"
#include "id3/frame_transforms.h"

namespace quendra {
namespace {

auto HasID(TFrameID id) {
  return [id](const TID3v2Frame& frame) { return frame.ID == id; };
}

}  // namespace

void TID3v2Tag::Clear() {
  Report.Reset();
  DeleteAllFrames();
  SourceFileName.clear();
  Loaded = false;
  MajorVersion = 3;
  MinorVersion = Flags = 0;
  Unsynchronised = Compressed = ExtendedHeader = Experimental = FooterPresent = false;
  Size = CodedSize = PaddingSize = 0;
  PaddingToWrite = kDefaultPadding;
  ExtendedHeader3 = {};
  ExtendedHeader4 = {};
  position_ = fileSize_ = 0;
  wasUnsynchronised_ = false;

  sourceFileType_ = sftUnknown;
  MPEGInfo = {};
  WAVInfo = {};
  AIFFInfo = {};
  DSFInfo.Clear();
  DFFInfo.ResetData();
  BitRate = 0;
  playTime_ = 0;
  sampleCount_ = 0;
}

void TID3v2Tag::Assign(const TID3v2Tag& source) {
  // Without this test Clear would empty the source before anything is copied.
  if (&source == this) return;
  // What is not copied below then stands at its default, not at this tag's old value.
  Clear();
  SourceFileName = source.SourceFileName;
  Loaded = source.Loaded;
  MajorVersion = source.MajorVersion;
  MinorVersion = source.MinorVersion;
  Flags = source.Flags;
  Unsynchronised = source.Unsynchronised;
  ExtendedHeader = source.ExtendedHeader;
  Experimental = source.Experimental;
  FooterPresent = source.FooterPresent;
  Size = source.Size;
  PaddingSize = source.PaddingSize;
  PaddingToWrite = source.PaddingToWrite;
  // Each frame is made for this tag and then filled, so that it does not point to the source.
  for (const TID3v2Frame& frame : source.Frames) Frames.Add(this).Assign(&frame);

  sourceFileType_ = source.sourceFileType_;
  WAVInfo = source.WAVInfo;
  DSFInfo.Assign(source.DSFInfo);
  BitRate = source.BitRate;
  // Asks the getter and not the field: the source may have to work out its playing time first,
  // which can open its file.
  playTime_ = source.PlayTime();
  sampleCount_ = source.SampleCount();
}

int TID3v2Tag::AddFrame(TFrameID id) { return Frames.Add(this, id).Index(); }

int TID3v2Tag::FrameExists(TFrameID id) const { return Frames.FindIndex(HasID(id)); }

int TID3v2Tag::FrameTypeCount(TFrameID id) const { return Frames.CountIf(HasID(id)); }

void TID3v2Tag::DeleteAllCoverArts() { Frames.DeleteIf(HasID("APIC")); }

// Counts only the APIC frames, from 0: in a list of TIT2, APIC, TALB, APIC the cover art index 1
// gives frame index 3.
int TID3v2Tag::GetFrameIndexOfCoverArtIndex(int coverArtIndex) const {
  return Frames.FindIndex(HasID("APIC"), coverArtIndex);
}

void TID3v2Tag::ReSetAlreadyParsedState() {
  for (TID3v2Frame& frame : Frames) frame.AlreadyParsed = false;
}

// The view points into the frame's Stream, so it holds only until that body changes or the frame
// goes. An ID without a frame arrives as index -1, for which At gives null.
ByteView TID3v2Tag::Body(FrameSelector frame) const {
  const TID3v2Frame* found = Frames.At(IndexOf(frame));
  return found != nullptr ? ByteView(found->Stream) : ByteView();
}

// Only an ID can add a frame. An index passes through unchecked, and the null test in SetBody
// turns away one outside the list.
int TID3v2Tag::IndexToSet(FrameSelector frame) {
  return frame.id ? FoundOrAdded(FrameExists(*frame.id), *frame.id) : frame.index;
}

bool TID3v2Tag::SetBody(FrameSelector frame, Bytes body) {
  TID3v2Frame* found = Frames.At(IndexToSet(frame));
  if (found == nullptr) return false;
  found->SetBody(std::move(body));
  return true;
}

TID3v2FrameErrors TID3v2Tag::CheckValidFrame(int index) const {
  if (!Frames.HasIndex(index)) return 0;
  const TID3v2Frame& frame = Frames[index];
  // The size field of an ID3v2.2 frame has three bytes; other versions are held to the largest
  // sync-safe number.
  const uint32_t largestSize = MajorVersion == 2 ? 0xFFFFFF : kMaxSyncSafe;
  const bool hasText = frame.ID.bytes[0] == 'T' && !frame.Stream.empty();

  TID3v2FrameErrors errors = 0;
  // Errors add up as bits: an empty body, ordinal 3, sets 1 << 3, which is 8, and an invalid ID as
  // well makes it 9.
  const auto note = [&](TID3v2FrameError error, bool found) { errors |= found ? 1 << error : 0; };
  note(id3v2feInvalidFrameID, MajorVersion != 2 && !IsValidFrameID(frame.ID));
  note(id3v2feInvalidTextEncoding, hasText && ID3v2Encoding{frame.Stream.front()} > ID3v2Encoding::UTF8);
  note(id3v2feInvalidFlags, (frame.Flags & UndefinedFrameFlags(MajorVersion)) != 0);
  note(id3v2feNoContent, frame.Stream.empty());
  note(id3v2feContentToLarge, frame.Stream.size() > largestSize);
  note(id3v2feSizeSpecifiedToLarge, frame.Size > largestSize);
  return errors;
}

// The frames' own flags decide in every version: a body that was set after the load is plain already.
bool TID3v2Tag::RemoveUnsynchronisationOnAllFrames() {
  for (TID3v2Frame& frame : Frames)
    if (frame.Unsynchronised) frame.RemoveUnsynchronisation();
  Unsynchronised = false;
  return true;
}

bool TID3v2Tag::ApplyUnsynchronisationOnAllFrames() {
  if (MajorVersion != 3 && MajorVersion != 4) return true;
  // A second pass over the same body would put in another zero: FF 00 E0 would become FF 00 00 E0,
  // and one removal would not bring back FF E0.
  for (TID3v2Frame& frame : Frames)
    if (!frame.Unsynchronised) frame.ApplyUnsynchronisation();
  Unsynchronised = true;
  return true;
}

bool TID3v2Tag::RemoveExtendedHeaderUnsynchronisation() {
  RemoveUnsynchronisationInPlace(ExtendedHeader3.Data);
  return true;
}

bool TID3v2Tag::DeCompressAllFrames() {
  // Both live outside the loop, so that a limit holds for the frames of its kind together and not
  // for each one alone.
  ID3v2Inflater text(kMaxInflatedID3v2TextBytes);
  ID3v2Inflater binary;
  for (TID3v2Frame& frame : Frames)
    if (frame.Compressed) frame.DeCompress(GetID3v2FrameType(frame.ID) == id3v2fkBinary ? binary : text);
  return true;
}

}  // namespace quendra
