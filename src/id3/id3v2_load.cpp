// Finding a tag and reading its frames.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#include "id3/frame_transforms.h"
#include "id3/id3v2_tag.h"
#include "streams/buffered_stream.h"
#include "streams/byte_reader.h"
#include "streams/limits.h"
#include "streams/tag_markers.h"

namespace quendra {
namespace {

constexpr int64_t kFrameHeaderSize = 10;
constexpr int64_t kFrameHeaderSize22 = 6;

struct FrameHeader {
  int64_t End() const { return content + size; }

  TFrameID id;
  uint32_t codedSize = 0;
  // Of the content: the fields that the flags announce, and the body.
  uint32_t size = 0;
  uint16_t flags = 0;
  int64_t content = 0;
};

// Some writers fill up an ID of ID3v2.2 with a zero or a blank. A picture's body would differ too.
TFrameID CurrentID(TFrameID id) {
  if (id.bytes[3] == ' ') id.bytes[3] = 0;
  if (id.bytes[3] != 0) return id;
  const TFrameID successor = ConvertFrameID22To23(id);
  return successor == "APIC" ? id : successor;
}

// Whether only zeros stand from `offset` to `end`, which the stream holds.
bool IsZeros(TStream& stream, int64_t offset, int64_t end) {
  constexpr int64_t kBlockSize = 64 << 10;
  if (offset < end && !stream.Holds(offset, end - offset)) return false;
  for (; offset < end; offset += kBlockSize) {
    const Bytes block = stream.BytesAt(offset, std::min(kBlockSize, end - offset));
    // All bytes are zero when the first is and each equals the next, which memcmp tells fast.
    if (!block.empty() && (block[0] != 0 || std::memcmp(block.data(), block.data() + 1, block.size() - 1) != 0))
      return false;
  }
  return true;
}

// The size of the content that a frame header at the start of `bytes` announces, where a reader would take it for a
// frame: an ID of the version, flags that the version defines, and a size that fits into `room` behind the header.
// Sizes are read syncsafe here, the smaller of the readings that writers of ID3v2.3 and 2.4 use.
std::optional<uint32_t> FittingFrameSize(ByteView bytes, uint8_t version, int64_t room) {
  const int64_t headerSize = version == 2 ? kFrameHeaderSize22 : kFrameHeaderSize;
  if (std::ssize(bytes) < headerSize) return std::nullopt;
  ByteReader in(bytes);
  TFrameID id;
  uint32_t size = 0;
  uint16_t flags = 0;
  if (version == 2) {
    std::ranges::copy(in.Take(3), id.bytes.begin());
    size = in.U24BE();
  } else {
    id = in.ID();
    size = in.SyncSafe();
    flags = in.U16BE();
  }
  // The ID last, as a scan meets most bytes here, and an ID of version 2.2 may have to be looked up.
  if ((flags & UndefinedFrameFlags(version)) != 0 || size > room - headerSize) return std::nullopt;
  const bool isFrame = version == 2 ? IsValidFrameID22(id) : IsValidFrameID(CurrentID(id));
  return isFrame ? std::optional(size) : std::nullopt;
}

enum class Landing { Garbage, Padding, Frame };

// What a frame that ends at `offset` would be followed by. The end of the tag counts as padding, and so does a run of
// zeros, of 0xFF or of blanks, which some writers pad with.
Landing LandingAt(TStream& stream, int64_t offset, int64_t end, uint8_t version) {
  if (offset > end) return Landing::Garbage;
  HeaderReader<kFrameHeaderSize> in(stream, offset);
  const ByteView next = in.Peek().first(std::min<int64_t>(in.Left(), end - offset));
  const auto isFiller = [&](uint8_t filler) { return std::ranges::count(next, filler) == std::ssize(next); };
  if (isFiller(0) || isFiller(0xFF) || isFiller(' ')) return Landing::Padding;
  return FittingFrameSize(next, version, end - offset) ? Landing::Frame : Landing::Garbage;
}

// Some writers of ID3v2.4 store plain sizes, as ID3v2.3 has them. That shows in where the frame would end.
bool HasPlainSize(TStream& stream, const FrameHeader& header, int64_t end) {
  if (header.codedSize == header.size) return false;
  const Landing plain = LandingAt(stream, header.content + header.codedSize, end, 4);
  return plain != Landing::Garbage &&
         (!IsSyncSafe(header.codedSize) || plain > LandingAt(stream, header.End(), end, 4));
}

// And some writers of ID3v2.3 store syncsafe sizes, as ID3v2.4 has them. Read plainly, such a size runs over the
// frames behind it, past the tag's end, or over nothing but the zeros of the padding.
bool HasSyncSafeSize(TStream& stream, const FrameHeader& header, uint32_t syncSafeSize, int64_t end) {
  if (!IsSyncSafe(header.codedSize) || syncSafeSize == header.size) return false;
  const int64_t syncSafeEnd = header.content + syncSafeSize;
  const Landing syncSafe = LandingAt(stream, syncSafeEnd, end, 3);
  const Landing plain = LandingAt(stream, header.End(), end, 3);
  if (syncSafe == Landing::Garbage || syncSafe < plain) return false;
  return syncSafe > plain ||
         (syncSafe == Landing::Padding && IsZeros(stream, syncSafeEnd, std::min(header.End(), end)));
}

// Nothing at padding, at garbage and at the end, also where the stream's end cuts the header short.
std::optional<FrameHeader> ReadFrameHeader(TStream& stream, int64_t offset, int64_t end, uint8_t version) {
  if (offset >= end) return std::nullopt;
  HeaderReader<kFrameHeaderSize> in(stream, offset);
  if (std::ssize(in.Peek()) < (version == 2 ? kFrameHeaderSize22 : kFrameHeaderSize)) return std::nullopt;
  FrameHeader header;
  uint32_t syncSafeSize = 0;
  if (version == 2) {
    std::ranges::copy(in.Take(3), header.id.bytes.begin());
    header.size = header.codedSize = in.U24BE();
  } else {
    header.id = CurrentID(in.ID());
    syncSafeSize = DecodeSyncSafeInteger(in.Peek().first(4));
    header.codedSize = in.U32BE();
    header.size = version == 4 ? syncSafeSize : header.codedSize;
    header.flags = in.U16BE();
  }
  header.content = offset + in.Position();
  if (version == 2 ? !IsValidFrameID22(header.id) : !IsValidFrameID(header.id)) return std::nullopt;
  if (version == 4 && HasPlainSize(stream, header, end)) header.size = header.codedSize;
  if (version == 3 && HasSyncSafeSize(stream, header, syncSafeSize, end)) header.size = syncSafeSize;
  return header;
}

// How many bytes the fields that the flags announce take in front of the body.
size_t FlagFieldsSize(const TID3v2Frame& frame, uint8_t version) {
  const size_t length = version == 3 ? (frame.Compressed ? 4 : 0) : (frame.DataLengthIndicator ? 4 : 0);
  return length + (frame.Encrypted ? 1 : 0) + (frame.GroupingIdentity ? 1 : 0);
}

// Decodes the flags and reads the fields that they announce; nothing when they take more than the content has.
std::optional<size_t> ReadFlagFields(TID3v2Frame& frame, TStream& stream, const FrameHeader& header, uint8_t version) {
  if (frame.Flags == 0) return 0;
  version == 3 ? frame.DecodeFlags3() : frame.DecodeFlags4();
  const size_t size = FlagFieldsSize(frame, version);
  if (size > header.size) return std::nullopt;
  // The stream holds the whole content, so these bytes are there.
  HeaderReader<6> in(stream, header.content);
  if (version == 3) {
    if (frame.Compressed) frame.DataLengthIndicatorValue = in.U32BE();
    if (frame.Encrypted) frame.EncryptionMethod = in.U8();
    if (frame.GroupingIdentity) frame.GroupIdentifier = in.U8();
  } else {
    if (frame.GroupingIdentity) frame.GroupIdentifier = in.U8();
    if (frame.Encrypted) frame.EncryptionMethod = in.U8();
    if (frame.DataLengthIndicator) frame.DataLengthIndicatorValue = in.SyncSafe();
  }
  return size;
}

// Fills in all but the body, which is the last `frame.Size` bytes of the content. False for a corrupt frame.
bool DescribeFrame(TID3v2Frame& frame, const FrameHeader& header, TStream& stream, uint8_t version) {
  frame.Size = header.size;
  frame.CodedSize = header.codedSize;
  frame.Flags = header.flags;
  if (header.size == 0) return true;
  if (!stream.Holds(header.content, header.size)) return false;
  const auto fields = ReadFlagFields(frame, stream, header, version);
  if (!fields) return false;
  frame.Size -= *fields;
  return true;
}

// Whether the frames stop at a header of printable characters whose size fits, one that holds something, or behind
// headers of size 0: a reader that takes any such header for a frame finds one there.
bool StopsAtPrintableHeader(TStream& stream, int64_t offset, int64_t end, uint8_t version) {
  const size_t idSize = version == 2 ? 3 : 4;
  const int64_t headerSize = version == 2 ? kFrameHeaderSize22 : kFrameHeaderSize;
  const auto isPrintable = [](uint8_t byte) { return byte >= ' ' && byte <= '~'; };
  for (; end - offset >= headerSize; offset += headerSize) {
    HeaderReader<kFrameHeaderSize> in(stream, offset);
    if (std::ssize(in.Peek()) < headerSize) return false;
    const ByteView id = in.Take(idSize);
    if (id[0] == ' ' || !std::ranges::all_of(id, isPrintable)) return false;
    const uint32_t size = version == 2   ? in.U24BE()
                          : version == 4 ? DecodeSyncSafeInteger(in.Peek().first(4))
                                         : in.U32BE();
    if (size > end - offset - headerSize) return false;
    if (size > 0) return true;
  }
  return false;
}

// Whether a header that a reader looking for the next frame would take, one that holds something, stands anywhere
// from `offset` to `end`. A stop at an ID of zeros is where the padding begins, and what stands behind it is the
// remains of an older tag.
bool HoldsFrameHeader(TStream& stream, int64_t offset, int64_t end, uint8_t version) {
  const int64_t idSize = version == 2 ? 3 : 4;
  if (end - offset < idSize || IsZeros(stream, offset, offset + idSize)) return false;
  // Each block takes in the headers that begin in it, and so overlaps the next by a header less a byte.
  constexpr int64_t kBlockSize = 64 << 10;
  for (int64_t block = offset; block < end; block += kBlockSize) {
    const Bytes bytes = stream.BytesUpTo(block, std::min(kBlockSize + kFrameHeaderSize - 1, end - block));
    for (int64_t at = 0; at < std::min<int64_t>(kBlockSize, std::ssize(bytes)); ++at) {
      const auto size = FittingFrameSize(ByteView(bytes).subspan(at), version, end - block - at);
      if (size.value_or(0) > 0) return true;
    }
  }
  return false;
}

// Whether the frames stop where a frame may still stand. Zeros, blanks, 0xFF and text in which no frame header stands
// are padding. Behind a frame of size 0 only zeros may follow: anything else is the body that the frame has lost its
// size to.
bool StopsAtFrame(TStream& stream, int64_t offset, int64_t end, uint8_t version, bool behindEmptyFrame) {
  if (behindEmptyFrame) return !IsZeros(stream, offset, end);
  return StopsAtPrintableHeader(stream, offset, end, version) || HoldsFrameHeader(stream, offset, end, version);
}

// Where the text of a frame begins, behind its encoding and language, and whether it is in the encoding that the
// first byte names. Nothing for a frame that holds more than text.
std::optional<std::pair<size_t, bool>> TextOf(TID3v2FrameKind kind) {
  switch (kind) {
    case id3v2fkText:
    case id3v2fkUserDefinedText:
    case id3v2fkList:
      return std::pair(1, true);
    case id3v2fkContent:
      return std::pair(4, true);
    case id3v2fkUserDefinedURL:
      // The link behind the description is ISO-8859-1.
      return std::pair(1, false);
    case id3v2fkURL:
      return std::pair(0, false);
    default:
      return std::nullopt;
  }
}

// A last frame that runs past the tag's end is whole where it holds text followed by zeros, in which no frame header
// stands: the zeros are the padding that its size took in. Its size is then that of the content up to the last whole
// character; nothing for any other frame, and for text that the tag's end may have cut.
std::optional<uint32_t> ClippedTextSize(TStream& stream, const FrameHeader& header, int64_t end, uint8_t version,
                                        bool unsynchronised) {
  // Unsynchronisation, compression and the like make zeros at the end a part of the body.
  const bool hasFormatFlags = (header.flags & 0xFF) != 0 || unsynchronised;
  const auto text = TextOf(GetID3v2FrameType(version == 2 ? ConvertFrameID22To23(header.id) : header.id));
  if (header.content >= end || hasFormatFlags || !text) return std::nullopt;
  const Bytes content = stream.BytesUpTo(header.content, end - header.content);
  const auto [start, isEncoded] = *text;
  if (content.size() <= start || (start > 0 && content[0] > 3)) return std::nullopt;
  const size_t unitSize = isEncoded && (content[0] == 1 || content[0] == 2) ? 2 : 1;

  const auto last = std::ranges::find_if(content.rbegin(), content.rend(), [](uint8_t byte) { return byte != 0; });
  size_t size = std::max<size_t>(content.rend() - last, start);
  size += (size - start) % unitSize;
  if (size + unitSize > content.size()) return std::nullopt;
  for (size_t at = 0; at < size; ++at) {
    const int64_t room = end - header.content - static_cast<int64_t>(at);
    if (FittingFrameSize(ByteView(content).subspan(at), version, room).value_or(0) > 0) return std::nullopt;
  }
  return static_cast<uint32_t>(size);
}

// Some writers set the flag and write no extended header.
bool StartsWithFrame(TStream& stream, int64_t offset) {
  HeaderReader<4> in(stream, offset);
  return in.Whole() && IsValidFrameID(in.ID());
}

// How well the bytes behind a tag's header read as frames, the weightiest sign first: whether only padding is left,
// the number of frames, and whether the last one is a picture that does not end in a zero, which may be padding.
std::tuple<bool, int, bool> RateReading(ByteView bytes, uint8_t version, bool extendedHeader) {
  TReadMemoryStream stream(bytes);
  int64_t offset = 0;
  if (extendedHeader && !StartsWithFrame(stream, 0)) offset = TID3v2ExtendedHeader3().Load(stream, 0, stream.Size());
  int frames = 0;
  bool endsWithPicture = false;
  while (const auto header = ReadFrameHeader(stream, offset, stream.Size(), version)) {
    offset = header->End();
    ++frames;
    endsWithPicture = header->id == (version == 2 ? TFrameID(u"PIC") : TFrameID("APIC"));
  }
  if (offset > stream.Size()) return {false, frames, false};
  return {AsChars(bytes).find_first_not_of('\0', offset) == std::string_view::npos, frames,
          endsWithPicture && bytes[offset - 1] != 0};
}

}  // namespace

ID3v2Result TID3v2Tag::LoadFromFile(Text fileName, bool buffered) {
  std::u16string name(fileName);  // It may be a view of SourceFileName.
  auto file = OpenForReading(name);
  if (!file) {
    Clear();
    return ID3v2Result::CannotOpen;
  }
  const ID3v2Result result = LoadFromStream(*file, buffered);
  if (result < ID3v2Result::CannotOpen) SourceFileName = std::move(name);
  return result;
}

ID3v2Result TID3v2Tag::LoadFromMemory(const void* address) {
  const uint32_t size = address != nullptr ? GetID3v2TagSizeFromMemory(address) : 0;
  TReadMemoryStream stream(ByteView(static_cast<const uint8_t*>(address), size));
  return LoadFromStream(stream, false);
}

ID3v2Result TID3v2Tag::LoadFromStream(TStream& stream, bool buffered) try {
  Clear();
  MaybeBuffered source(stream, buffered);
  fileSize_ = source->Size();
  ContainerChunks chunks;
  const auto space = LocateTag(*source, source->Position(), chunks);
  const ID3v2Result result = space ? LoadTagFromStream(*source, space->offset, space->end) : ID3v2Result::NoTag;
  if (result == ID3v2Result::Ok && space->isCut) Report.Stop(LoadStop::Damaged);
  wasUnsynchronised_ = Unsynchronised;
  if (AutoRemoveUnsynchronisation) RemoveUnsynchronisationOnAllFrames();

  if (sourceFileType_ == sftUnknown) {
    ReadMPEGAttributes(*source);
  } else if (ParseAudioAttributes) {
    ReadContainerAttributes(*source, chunks);
  }
  return result;
} catch (const std::bad_alloc&) {
  // Running out of memory is no property of the file, and the handle tells it apart.
  throw;
} catch (const std::exception&) {
  Clear();
  Report.Stop(LoadStop::Damaged);
  return ID3v2Result::Unexpected;
}

// A tag that stands alone may take the rest of the stream. The walk of a form also gathers its attributes' chunks.
std::optional<ID3v2TagSpace> TID3v2Tag::LocateTag(TStream& stream, int64_t start, ContainerChunks& chunks) {
  const auto alone = [&](int64_t offset) { return ID3v2TagSpace{.offset = offset, .end = stream.Size()}; };
  if (IsID3v2Header(stream, start)) return alone(start);
  if (start == 0) sourceFileType_ = DetectID3v2Container(stream);
  if (sourceFileType_ != sftUnknown) return ID3v2Location(stream, sourceFileType_, chunks.Note(stream)).Space();
  const auto found = SearchID3v2Header(stream, start, BeginningSearchLength);
  return found ? std::optional(alone(*found)) : std::nullopt;
}

ID3v2Result TID3v2Tag::LoadTagFromStream(TStream& stream, int64_t offset, int64_t end) {
  end = std::min(end, stream.Size());
  HeaderReader<kID3v2HeaderSize> in(stream, offset);
  if (!in.Accept("ID3")) return ID3v2Result::NoTag;
  if (!in.Whole() || end - offset < kID3v2HeaderSize) {
    Report.Stop(LoadStop::Damaged);
    return ID3v2Result::NoTag;
  }
  MajorVersion = in.U8();
  MinorVersion = in.U8();
  if (MajorVersion < 2 || MajorVersion > 4) return ID3v2Result::UnsupportedVersion;
  Flags = in.U8();
  DecodeFlags();
  Size = DecodeSyncSafeInteger(in.Peek()) + kID3v2HeaderSize;
  CodedSize = in.U32BE();
  position_ = offset;
  // A size with a high bit set is no syncsafe number, and so no size; nor is one that runs past what holds the tag.
  if (!IsSyncSafe(CodedSize) || offset + Size > end) Report.Stop(LoadStop::Damaged);
  end = std::min<int64_t>(end, offset + Size);

  if (Unsynchronised && MajorVersion < 4) {
    LoadUnsynchronisedFrames(stream, end);
  } else {
    LoadFrames(stream, offset + kID3v2HeaderSize, end, Unsynchronised);
  }
  Loaded = true;
  return ID3v2Result::Ok;
}

void TID3v2Tag::DecodeFlags() {
  const auto isSet = [&](uint8_t flag) { return (Flags & flag) != 0; };
  Unsynchronised = isSet(kID3v2UnsynchronisedFlag);
  Compressed = MajorVersion == 2 && isSet(kID3v2ExtendedHeaderFlag);
  ExtendedHeader = MajorVersion > 2 && isSet(kID3v2ExtendedHeaderFlag);
  Experimental = MajorVersion > 2 && isSet(kID3v2ExperimentalFlag);
  FooterPresent = MajorVersion > 2 && isSet(kID3v2FooterFlag);
}

// Before ID3v2.4 unsynchronisation covers the whole tag, and sizes count the bytes without it. Some writers count the
// stored bytes all the same; their tags show by reading better that way.
void TID3v2Tag::LoadUnsynchronisedFrames(TStream& stream, int64_t end) {
  const int64_t start = position_ + kID3v2HeaderSize;
  const Bytes stored = stream.BytesUpTo(start, end - start);
  Bytes plain = stored;
  RemoveUnsynchronisationInPlace(plain);
  const bool countsStored =
      RateReading(stored, MajorVersion, ExtendedHeader) > RateReading(plain, MajorVersion, ExtendedHeader);

  TReadMemoryStream frames(countsStored ? ByteView(stored) : ByteView(plain));
  LoadFrames(frames, 0, frames.Size(), countsStored);
  if (countsStored) RemoveExtendedHeaderUnsynchronisation();
  // Either way the bodies are held as the header's flag says.
  for (TID3v2Frame& frame : Frames)
    if (!frame.Unsynchronised) frame.ApplyUnsynchronisation();
}

int64_t TID3v2Tag::LoadExtendedHeader(TStream& stream, int64_t offset, int64_t end) {
  ExtendedHeader = ExtendedHeader && !StartsWithFrame(stream, offset);
  if (!ExtendedHeader) return offset;
  return MajorVersion == 3 ? ExtendedHeader3.Load(stream, offset, end) : ExtendedHeader4.Load(stream, offset);
}

// A corrupt frame stays in the list without a body, and is the last one. A frame of size 0 holds nothing, stays in the
// list, and the writer drops it. What stands where the frames stop is damage only where it may be a frame.
void TID3v2Tag::LoadFrames(TStream& stream, int64_t offset, int64_t end, bool unsynchronised) {
  offset = LoadExtendedHeader(stream, offset, end);
  int pictures = 0;
  bool behindEmptyFrame = false;
  while (auto header = ReadFrameHeader(stream, offset, end, MajorVersion)) {
    if (Frames.Count() >= kMaxFieldsInTag) return Report.Stop(LoadStop::TooMany);
    bool fits = header->End() <= end;
    // Text behind the frames may read as an ID whose size does not fit; its flags then are none that the version has.
    if (!fits && (header->flags & UndefinedFrameFlags(MajorVersion)) != 0) break;
    if (!fits) {
      const auto clipped = ClippedTextSize(stream, *header, end, MajorVersion, unsynchronised);
      fits = clipped.has_value();
      header->size = clipped.value_or(header->size);
    }
    TID3v2Frame& frame = Frames.Add(this, MajorVersion == 2 ? ConvertFrameID22To23(header->id) : header->id);
    if (!fits || !DescribeFrame(frame, *header, stream, MajorVersion)) return Report.Stop(LoadStop::Damaged);
    frame.Unsynchronised = frame.Unsynchronised || unsynchronised;
    offset = header->End();
    behindEmptyFrame = header->size == 0;

    if (frame.ID == "APIC" && !ParseCoverArts) {
      frame.SkippedPicture = ID3v2SkippedPicture{pictures++};
    } else {
      frame.Stream = stream.BytesAt(offset - frame.Size, frame.Size);
      if (frame.ID == "APIC" && MajorVersion == 2) ConvertPICToAPIC(frame.Index());
    }
  }
  if (StopsAtFrame(stream, offset, end, MajorVersion, behindEmptyFrame)) Report.Stop(LoadStop::Damaged);
}

}  // namespace quendra
