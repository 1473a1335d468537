// The Ogg codec: the comments, pictures and audio attributes of an Ogg Vorbis, Opus or Theora stream.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "streams/load_report.h"
#include "streams/named_frames.h"
#include "streams/save_target.h"
#include "vorbis/comment_list.h"
#include "vorbis/ogg_headers.h"
#include "vorbis/ogg_packets.h"
#include "vorbis/picture_block.h"

namespace quendra {

enum class OggResult : int32_t {
  Ok = 0,
  CannotOpen = 4,
  // A new file cannot be created, or cannot take the place of the old one.
  WriteFailed = 6,
  // The comment packet is damaged.
  Corrupt = 7,
  // The target of a save has no Vorbis, Opus or Theora comment header.
  UnsupportedFormat = 9,
  CannotOpenForWriting = 10,
  // Known to the translation; this codec gives none of them.
  NoTag = 1,
  NoComments = 2,
  CommentsEmpty = 3,
  ReadFailed = 5,
  UnsupportedVersion = 8,
  // Also what a load gives for a stream of another format.
  Unexpected = 0xFFFF,
};

enum TOpusTagFrameFormat : int32_t { otffUnknown, otffText, otffCoverArt, otffBinary };

inline constexpr std::u16string_view kOggPictureName = u"METADATA_BLOCK_PICTURE";

class TOpusTag;

// The stored value is UTF-8 text, or Base64 text for a picture or a binary value.
class TOpusTagFrame : public VorbisCommentFrame<TOpusTag, TOpusTagFrame> {
 public:
  using VorbisCommentFrame::VorbisCommentFrame;

  bool IsText() const { return Format == otffText; }
  bool IsCoverArt() const { return Format == otffCoverArt; }
  // For a picture or a binary value, a text that gives its stored size.
  std::u16string GetAsText() const;
  bool SetAsText(std::u16string_view text);
  StringList GetAsList() const;
  bool SetAsList(const StringList& list);

  void Clear();
  // The name is not copied.
  void Assign(const TOpusTagFrame& source);
  // Without its length field.
  int64_t CalculateTotalFrameSize() const;

  TOpusTagFrameFormat Format = otffUnknown;
};

// What a load has learnt of the stream.
struct TFileInfo {
  TOpusHeader OpusParameters;
  TVorbisHeader VorbisParameters;
  // The number of fields that the comment packet declares.
  int32_t TagCount = 0;
  int64_t FileSize = 0;
  int64_t ID3v2Size = 0;
  // From the start of the comment packet's first page to the end of its last one.
  int64_t SPagePos = 0;
  int64_t TagEndPos = 0;
  // All pages up to there.
  int64_t HeaderOggPageCount = 0;
  // These three need ParsePlayTime. The first is the granule position of the last page.
  int64_t SampleCount = 0;
  // In seconds.
  double PlayTime = 0;
  // In kbit/s.
  int32_t BitRate = 0;
};

class TOpusTag : public NamedFrames<TOpusTag, TOpusTagFrame> {
 public:
  // What a new object's DeepOpusBitRateScan starts as, for the whole library.
  static inline std::atomic<ByteBool> DefaultDeepOpusBitRateScan = false;

  // The options stay.
  void Clear();
  // Copies FileName, Format, Loaded and the fields.
  void Assign(const TOpusTag& source);

  // Whatever the field's format is.
  std::u16string ReadFrameByNameAsText(std::u16string_view name) const;
  bool AddBinaryFrame(std::u16string_view name, ByteView bytes);
  bool SetBinaryFrame(int index, ByteView bytes);
  std::optional<Bytes> ReadBinaryFrame(int index) const;
  std::optional<Bytes> ReadBinaryFrame(std::u16string_view name) const { return ReadBinaryFrame(FrameExists(name)); }
  // Adds a field from its stored bytes. One without '=' has no name, and is kept for the save alone.
  void SetTagItem(ByteView field);

  // The indices here are those of fields; GetFrameIndexOfCoverArtIndex gives them.
  int AddCoverArtFrame(ByteView picture, const TOpusVorbisCoverArtInfo& info);
  bool SetCoverArtFrame(int index, ByteView picture, const TOpusVorbisCoverArtInfo& info);
  // These two give nothing for a bad index, or a value that is no whole PICTURE block.
  std::optional<VorbisCoverArt> GetCoverArtFromFrame(int index) const;
  std::optional<TOpusVorbisCoverArtInfo> GetCoverArtInfo(int index) const;

  // After Corrupt, Format is set and the fields before the damage are there.
  OggResult LoadFromFile(std::u16string_view fileName);
  OggResult LoadFromStream(TStream& stream);
  // The steps of a load. They raise when the stream cannot be read.
  OggResult GetInfo(TStream& stream);
  OggResult ReadTag(ByteView packet);
  void ReadOpusIdHeader(TStream& stream);
  void ReadVorbisIdHeader(TStream& stream);
  static int64_t FindLastOggPageGranule(TStream& stream);
  double CalculatePlayTime() const;

  // A save takes the target's format, and its vendor string unless that is empty. A missing file or an empty stream
  // becomes an Opus stream of headers alone.
  OggResult SaveToFile(std::u16string_view fileName);
  OggResult SaveToStream(TStream& stream);

  // The comment packet for Format, followed by that many zeros.
  Bytes BuildTag(int64_t paddingSize = 0) const;
  // Resizes or deletes the "PADDING" field, and says whether the pages of an Opus packet then take `tagSize` bytes.
  bool AdjustPadding(int64_t tagSize);
  int64_t CalculateTotalFramesSize() const;
  int64_t CalculateTagSize(bool includePadding) const;

  int64_t FileSize() const { return Info.FileSize; }

  std::u16string FileName;
  bool Loaded = false;
  // Whether the load read all that the tag holds.
  LoadReport Report;
  TOggFormat Format = ofUnknown;
  TFileInfo Info;
  std::u16string VendorString;
  // The body of the first page.
  Bytes FirstOGGPage;
  // What follows the comment packet on its last page.
  OggCarriedData VorbisData;

  // Pads Opus with a "PADDING" field and Vorbis with zeros, so that later saves can stay in place.
  bool WritePadding = false;
  int32_t PaddingSizeToWrite = 2048;
  bool UpperCaseFieldNamesToWrite = true;
  ByteBool ParsePlayTime = false;
  // Takes the bit rate from the bodies of all pages, in place of the file's size.
  ByteBool DeepOpusBitRateScan = DefaultDeepOpusBitRateScan;

 private:
  void AddField(const VorbisField& field);
  VorbisCommentList AdoptPacket(ByteView packet);
  int32_t CalculateBitRate(TStream& stream) const;

  OggResult Save(SaveTarget& target);
  Splice PlanNewStream();
  OggPageWriter PackComments(const OggPageRun& old);
  int64_t VorbisPadding(int64_t tagSize) const;
  bool UsesPadding() const { return WritePadding && PaddingSizeToWrite != 0; }

  // What the comment packet holds behind its fields, unless that is padding.
  Bytes packetTrailer_;
};

// These keep the vendor string and the "ENCODER" fields.
OggResult RemoveOpusTagFromFile(std::u16string_view fileName, int32_t paddingSize);
OggResult RemoveOpusTagFromStream(TStream& stream, int32_t paddingSize);

}  // namespace quendra
