// The FLAC codec: the comments, pictures and audio attributes of a native FLAC or Ogg FLAC stream.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "streams/load_report.h"
#include "streams/named_frames.h"
#include "streams/save_target.h"
#include "vorbis/comment_list.h"
#include "vorbis/flac_blocks.h"
#include "vorbis/ogg_packets.h"
#include "vorbis/picture_block.h"

namespace quendra {

enum class FlacResult : int32_t {
  Ok = 0,
  // STREAMINFO is the only metadata block.
  NoTag = 1,
  // Also for an empty stream.
  CannotOpen = 4,
  // The new file cannot be created, or cannot take the place of the old one.
  WriteFailed = 6,
  UnsupportedVersion = 7,
  NotFlac = 8,
  NeedsExclusiveAccess = 9,
  // Known to the translation; this codec gives none of them.
  NoComments = 2,
  CommentsEmpty = 3,
  ReadFailed = 5,
  Unexpected = 0xFFFF,
};

enum TVorbisCommentFormat : int32_t { vcfUnknown, vcfText, vcfBinary };
enum TFlacStreamType : int32_t { fstUnknown, fstNativeFlac, fstOggFlac };

class TFlacTag;

class TVorbisComment : public VorbisCommentFrame<TFlacTag, TVorbisComment> {
 public:
  using VorbisCommentFrame::VorbisCommentFrame;

  bool IsText() const { return Format == vcfText; }
  // The value as it is shown and written: control characters other than CR and LF are blanks. Empty unless it is text.
  Bytes PrintableValue() const;
  static Bytes PrintableValue(ByteView value);
  std::u16string GetAsText() const;
  // The empty text deletes the comment, which is gone afterwards.
  bool SetAsText(std::u16string_view text);
  StringList GetAsList() const;
  bool SetAsList(const StringList& list);

  void Clear();
  void Assign(const TVorbisComment& source);
  int64_t CalculateTotalFrameSize() const { return std::ssize(Name) + 1 + std::ssize(Stream); }

  TVorbisCommentFormat Format = vcfUnknown;
};

// A metadata block that is kept for the next save.
struct TMetaData {
  TMetaDataBlockHeader MetaDataBlockHeader;
  Bytes Data;
  int32_t BlockType = 0;
  // Of a picture that was loaded or set. Its PictureData lies in Data.
  TFlacTagCoverArtInfo CoverArtInfo;
};

class TFlacTag : public NamedFrames<TFlacTag, TVorbisComment> {
 public:
  // The options stay.
  void Clear();
  // The layout is what was learnt of the stream, with aMetaBlockOther; the tag is the vendor, comments and pictures.
  void ResetData(bool clearLayout, bool clearTag);
  // Copies the file name, the comments and the bodies of the pictures.
  void Assign(const TFlacTag& source);

  ItemList<TVorbisComment>& Tags() { return Frames; }
  const ItemList<TVorbisComment>& Tags() const { return Frames; }
  TVorbisComment& AddTag(std::u16string_view name) { return AddFrame(name); }
  // These two add nothing for the empty text, and give -1 then.
  int AddTextTag(std::u16string_view name, std::u16string_view text);
  int AddTextFrame(std::u16string_view name, std::u16string_view text) { return AddTextTag(name, text); }
  // Unlike the other operations by name, this one heeds the case.
  int FrameExists(std::u16string_view name) const;
  StringList GetMultipleValues(std::u16string_view name) const;
  void SetMultipleValues(std::u16string_view name, const StringList& values);

  int CoverArtCount() const { return MetaBlocksCoverArts.Count(); }
  // These two return the new block's index.
  int AddMetaDataCoverArt(Bytes body = {});
  int AddMetaDataOther(TMetaDataBlockHeader header, Bytes body, int32_t blockType);
  // These three give nothing for a bad index or a damaged block.
  std::optional<VorbisCoverArt> GetCoverArt(int index) const;
  std::optional<TFlacTagCoverArtInfo> GetCoverArtInfo(int index) const;
  // With PictureData, which is valid until the block changes.
  std::optional<TFlacTagCoverArtInfo> GetCoverArtInfoPointer(int index) const;
  // A picture too large for a block is accepted here, and refused by the save.
  bool SetCoverArt(int index, ByteView picture, const TFlacTagCoverArtInfo& info);
  bool DeleteCoverArt(int index) { return MetaBlocksCoverArts.Delete(index); }
  void DeleteAllCoverArts() { MetaBlocksCoverArts.Clear(); }

  // Ok without Loaded says that the walk stopped early, at an unknown block type or the end of the stream, and read no
  // field in front of it.
  FlacResult LoadFromFile(std::u16string_view fileName, bool buffered);
  FlacResult LoadFromStream(TStream& stream, bool buffered);
  // Reads the layout and the vendor string, and with `readTagData` adds the comments and pictures.
  FlacResult ParseStream(TStream& stream, bool buffered, bool readTagData);

  // A save reads the target's layout and other blocks anew, and takes its vendor string unless that is empty.
  FlacResult SaveToFile(std::u16string_view fileName, bool buffered);
  FlacResult SaveToStream(TStream& stream, bool buffered);

  // Leaves out the comments that are empty or not text.
  Bytes BuildVorbisCommentBlock() const;
  int64_t CalculateVorbisCommentsSize() const;
  int64_t CalculateMetaBlocksSize(bool includePadding) const;
  int64_t CalculateTagSize(bool includePadding) const;

  int Channels() const { return layout_.info.channels; }
  int SampleRate() const { return layout_.info.sampleRate; }
  int BitsPerSample() const { return layout_.info.bitsPerSample; }
  int64_t SampleCount() const { return layout_.info.samples; }
  int64_t FileSize() const { return layout_.fileSize; }
  int64_t AudioOffset() const { return layout_.audioOffset; }
  int64_t AudioPosition() const { return layout_.audioOffset; }
  // In Ogg FLAC this counts within the joined header packets.
  int64_t VCOffset() const { return layout_.comments.body; }
  // The comment block has a field, or the last save succeeded.
  bool Exists() const { return exists_; }

  // Unless the stream is valid, the attributes below are 0 or empty.
  bool Valid() const { return SampleRate() > 0 && SampleCount() > 0; }
  int64_t AudioSize() const;
  // In seconds.
  double Playtime() const;
  // In percent of the uncompressed size.
  double Ratio() const;
  // A view of a literal.
  std::u16string_view ChannelMode() const;
  // In kbit/s.
  int32_t Bitrate() const;

  // Loading does not set it.
  std::u16string FileName;
  std::u16string VendorString;
  bool Loaded = false;
  // Whether the load read all that the tag holds.
  LoadReport Report;
  TFlacStreamType StreamType = fstUnknown;
  ItemList<TMetaData> MetaBlocksCoverArts;
  // All blocks but STREAMINFO, the comments, the pictures and the first PADDING block.
  ItemList<TMetaData> aMetaBlockOther;

  bool PreserveDate = false;
  // For a save that does not fit the old metadata.
  uint32_t PaddingSizeToWrite = 4092;
  bool UpperCaseFieldNamesToWrite = true;
  bool ForceReWrite = false;

 private:
  struct Layout {
    FlacStreamInfo info;
    int64_t fileSize = 0;
    // Behind a leading ID3v2 tag.
    int64_t start = 0;
    int64_t audioOffset = 0;
    // The last comment block and the first PADDING block; of size 0 where there is none.
    FlacBlock comments;
    FlacBlock padding;
    std::vector<FlacBlock> pictures;
    // Of all other blocks behind STREAMINFO, with their headers.
    int64_t metaBlocksSize = 0;
    bool paddingFragments = false;
    bool severalCommentBlocks = false;
    // Comments, pictures and other blocks that the load holds.
    int fields = 0;
    // Whether every block is whole, up to the last one; only then is it certain where the audio begins.
    bool isCertain = true;
    // Where the walk took the last header, or stopped in front of one.
    int64_t walkEnd = 0;
    // Whether blocks beyond the limit of the tag's fields were left out, which a save would lose.
    bool leftOut = false;
    OggPageRun oggPages;
  };

  FlacResult ParseNativeFlac(TStream& stream, bool readTagData);
  FlacResult ParseOggFlac(TStream& stream, bool readTagData);
  std::optional<int64_t> WalkBlocks(FlacBlockSource& source, int64_t offset, bool readTagData);
  void ReadBlock(FlacBlockSource& source, const FlacBlock& block, bool readTagData);
  void ReadVorbisComments(ByteView body, bool readTagData);
  void ReadPicture(Bytes body);
  bool TakesField();

  FlacResult Save(std::u16string_view fileName, bool buffered);
  FlacResult Save(SaveTarget& target, bool buffered);
  bool ReadTarget(TStream& stream, bool buffered);
  bool FindAudioForRemoval(TStream& stream);
  Splice PlanSave(TStream& source) const;
  Splice PlanNativeFlac(TStream& source, ByteView comments) const;
  Splice PlanOggFlac(TStream& source, ByteView comments) const;
  bool FitsInPlace(ByteView comments) const;
  bool OnlyCommentsChange(TStream& source) const;
  std::vector<const TMetaData*> BlocksToWrite() const;

  Layout layout_;
  bool exists_ = false;
};

// These drop the comments and pictures, keep the vendor string and the other blocks, and always rewrite.
FlacResult RemoveFlacTagFromFile(std::u16string_view fileName, uint32_t paddingSize);
FlacResult RemoveFlacTagFromStream(TStream& stream, uint32_t paddingSize);

}  // namespace quendra
