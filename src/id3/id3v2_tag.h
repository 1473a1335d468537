// The ID3v2 codec: reads ID3v2.2, 2.3 and 2.4 and writes the latter two, at the start of a file or inside a container.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "id3/container_info.h"
#include "id3/frame_values.h"
#include "id3/id3v2_containers.h"
#include "id3/id3v2_frame.h"
#include "id3/id3v2_header.h"
#include "id3/id3v2_removal.h"
#include "id3/id3v2_result.h"
#include "id3/mpeg_header.h"
#include "streams/integers.h"
#include "streams/item_list.h"
#include "streams/load_report.h"

namespace quendra {

// Names a frame by its index, or as the first one of an ID. A setter adds a frame of that ID when there is none.
struct FrameSelector {
  FrameSelector(int frameIndex) : index(frameIndex) {}
  FrameSelector(TFrameID frameID) : id(frameID) {}
  FrameSelector(const char (&frameID)[5]) : id(frameID) {}
  FrameSelector(std::u16string_view frameID) : id(frameID) {}
  FrameSelector(const char16_t* frameID) : id(frameID) {}
  FrameSelector(const std::u16string& frameID) : id(frameID) {}

  int index = -1;
  std::optional<TFrameID> id;
};

enum TID3v2FrameError : int32_t {
  id3v2feInvalidFrameID,
  id3v2feInvalidTextEncoding,
  id3v2feInvalidFlags,
  id3v2feNoContent,
  id3v2feContentToLarge,
  id3v2feSizeSpecifiedToLarge,
};
// Bit n stands for the error of ordinal n.
using TID3v2FrameErrors = uint8_t;

// Bodies are parsed on demand, as they are held. A getter gives its empty result for a missing frame or an empty body;
// a setter replaces the whole body, and fails only for an index outside the list. Setters with "Unicode" in their
// names write UTF-16, those with "UTF8" UTF-8, and the others one byte for each character.
class TID3v2Tag {
 public:
  using Text = std::u16string_view;

  static constexpr uint32_t kDefaultPadding = 4096;
  // What every new tag starts with.
  static inline std::atomic<ByteBool> DefaultParseAudioAttributes = true;

  TID3v2Tag() = default;
  // The frames point to their tag.
  TID3v2Tag(TID3v2Tag&&) = delete;

  // The options stay, except PaddingToWrite.
  void Clear();
  // Of the options only PaddingToWrite is copied, and of the records of attributes only WAVInfo and DSFInfo.
  void Assign(const TID3v2Tag& source);

  // Loading. The audio attributes are read even when there is no tag. A damaged frame ends the frame list, and the
  // load tells in Report where it stopped.
  ID3v2Result LoadFromFile(Text fileName, bool buffered = true);
  // Starts at the stream's position, and leaves it alone.
  ID3v2Result LoadFromStream(TStream& stream, bool buffered = true);
  // Reads as many bytes as the header at the address declares.
  ID3v2Result LoadFromMemory(const void* address);
  // Only the tag whose header is at `offset`; the frames are added to those in the list. Nothing is read from `end`
  // on, where what holds the tag ends, and a tag that claims more is damaged.
  ID3v2Result LoadTagFromStream(TStream& stream, int64_t offset, int64_t end = INT64_MAX);

  // Saving. Frames without a valid ID or a body are left out; a placeholder takes its picture from the target's tag.
  ID3v2Result SaveToFile(Text fileName, bool buffered = true);
  ID3v2Result SaveToStream(TStream& stream, bool buffered = true);
  ID3v2Result WriteDSFTag(TStream& stream);
  ID3v2Result WriteDFFTag(TStream& stream);
  // These four write at the stream's position, whatever stands there.
  ID3v2Result SaveTagToStream(TStream& stream, uint32_t padding);
  ID3v2Result WriteHeader(TStream& stream) const;
  ID3v2Result WriteFrames(TStream& stream);
  static ID3v2Result WritePadding(TStream& stream, uint32_t count);
  // Raises ID3v2Refusal for a tag that is too large for its size field.
  void EncodeSize();
  void EncodeFlags();
  // The padding with which this tag would fill the space of the stream's tag; nothing when that takes a rewrite.
  std::optional<uint32_t> CheckExistingTagSpace(TStream& stream) const;

  int64_t CalculateTotalFramesSize() const;
  // Frames count in versions 3 and 4 only.
  int64_t CalculateTagSize(uint32_t padding) const;
  // The value of the frame's size field.
  int64_t FullFrameSize(int index) const;
  // Of the frames as they are written, before unsynchronisation.
  uint32_t CalculateTagCRC32() const;

  bool RemoveUnsynchronisationOnAllFrames();
  bool ApplyUnsynchronisationOnAllFrames();
  bool RemoveExtendedHeaderUnsynchronisation();
  // A frame that cannot be inflated stays compressed, and so do all from the one that makes the tag too large.
  bool DeCompressAllFrames();

  // The frame list. Adding and FrameExists give an index, the latter -1 for none.
  int FrameCount() const { return Frames.Count(); }
  int AddFrame(TFrameID id);
  int AddFrame(Text id) { return AddFrame(TFrameID(id)); }
  int FrameExists(TFrameID id) const;
  int FrameExists(Text id) const { return FrameExists(TFrameID(id)); }
  int FrameTypeCount(TFrameID id) const;
  int FrameTypeCount(Text id) const { return FrameTypeCount(TFrameID(id)); }
  bool DeleteFrame(FrameSelector frame) { return Frames.Delete(IndexOf(frame)); }
  void DeleteAllFrames() { Frames.Clear(); }
  void ReSetAlreadyParsedState();
  TID3v2FrameErrors CheckValidFrame(int index) const;
  Bytes GetBytes(FrameSelector frame) const { return ToBytes(Body(frame)); }

  // Text frames. The values are joined with CR LF; `returnNativeText` reads UTF-8 in the ANSI code page.
  std::u16string GetUnicodeText(FrameSelector frame, bool returnNativeText = false) const;
  // One entry for each line.
  StringList GetUnicodeTextMultiple(FrameSelector frame) const { return SplitLines(GetUnicodeText(frame)); }
  // One entry for each value, with the line breaks inside it. Empty values at the end are left out.
  StringList GetUnicodeTextValues(FrameSelector frame) const;
  bool SetUnicodeText(FrameSelector frame, Text text);
  bool SetUnicodeTextMultiple(FrameSelector frame, const StringList& values);
  bool SetText(FrameSelector frame, Text text);
  bool SetRawText(FrameSelector frame, Text text) { return SetText(frame, text); }
  bool SetUTF8Text(FrameSelector frame, Text text);

  // TIPL and TMCL, as "name=value" lines.
  std::u16string GetUnicodeListFrameText(FrameSelector frame) const;
  StringList GetUnicodeListFrame(FrameSelector frame) const { return SplitLines(GetUnicodeListFrameText(frame)); }
  bool SetUnicodeListFrame(FrameSelector frame, const StringList& entries);

  // 0 when there is no frame of that ID.
  TDateTime GetTime(FrameSelector frame) const;
  bool SetTime(FrameSelector frame, TDateTime dateTime);
  bool SetTLEN(FrameSelector frame, int32_t length);

  // COMM and USLT. Descriptions are compared without regard to ASCII case.
  ID3v2Content GetUnicodeContent(FrameSelector frame) const;
  ID3v2Content GetUnicodeComment(FrameSelector frame) const { return GetUnicodeContent(frame); }
  ID3v2Content GetUnicodeLyrics(FrameSelector frame) const { return GetUnicodeContent(frame); }
  ID3v2Found<ID3v2Content> FindUnicodeCommentByDescription(Text description) const;
  bool SetUnicodeContent(FrameSelector frame, Text content, TLanguageID language, Text description);
  bool SetUnicodeComment(FrameSelector frame, Text comment, TLanguageID language, Text description);
  bool SetUnicodeLyrics(FrameSelector frame, Text lyrics, TLanguageID language, Text description);
  bool SetContent(FrameSelector frame, Text content, TLanguageID language, Text description);
  bool SetUTF8Content(FrameSelector frame, Text content, TLanguageID language, Text description);
  bool SetUnicodeCommentByDescription(Text description, TLanguageID language, Text comment);

  // TXXX, with values as in text frames. Only FindCustomFrame minds the case of a description.
  ID3v2DescribedText GetUnicodeUserDefinedTextInformation(FrameSelector frame) const;
  ID3v2DescribedValues GetUnicodeUserDefinedTextInformationMultiple(FrameSelector frame) const;
  ID3v2DescribedValues GetUnicodeUserDefinedTextInformationValues(FrameSelector frame) const;
  ID3v2Found<std::u16string> FindTXXXByDescription(Text description) const;
  ID3v2Found<StringList> FindTXXXByDescriptionMultiple(Text description) const;
  int FindCustomFrame(Text id, Text description) const;
  bool SetUserDefinedTextInformation(FrameSelector frame, Text description, Text text);
  bool SetUTF8UserDefinedTextInformation(FrameSelector frame, Text description, Text text);
  bool SetUnicodeUserDefinedTextInformation(FrameSelector frame, Text description, Text text);
  bool SetUnicodeUserDefinedTextInformationMultiple(FrameSelector frame, Text description, const StringList& values);
  bool SetUnicodeTXXX(int index, Text description, Text text);
  bool SetUnicodeTXXXByDescription(Text description, Text text);
  bool SetUnicodeTXXXByDescriptionMultiple(Text description, const StringList& values);

  // WXXX, whose descriptions are compared exactly, and the other URL frames.
  ID3v2DescribedText GetUnicodeUserDefinedURLLink(FrameSelector frame) const;
  ID3v2Found<std::u16string> FindUnicodeUserDefinedURLLinkByDescription(Text description) const;
  bool SetUserDefinedURLLink(FrameSelector frame, Text url, Text description);
  bool SetUTF8UserDefinedURLLink(FrameSelector frame, Text url, Text description);
  bool SetUnicodeUserDefinedURLLink(FrameSelector frame, Text url, Text description);
  bool SetUnicodeUserDefinedURLLinkByDescription(Text description, Text url);
  std::u16string GetURL(FrameSelector frame) const { return GetUnicodeText(frame); }
  bool SetURL(FrameSelector frame, Text url);

  // APIC.
  int CoverArtCount() const { return FrameTypeCount("APIC"); }
  void DeleteAllCoverArts();
  int GetFrameIndexOfCoverArtIndex(int coverArtIndex) const;
  std::optional<ID3v2Picture> GetUnicodeCoverPictureStream(FrameSelector frame) const;
  std::optional<ID3v2Picture> GetUnicodeCoverPictureInfo(FrameSelector frame, bool withData = false) const;
  std::optional<ID3v2PictureView> GetCoverPictureInfoPointer(FrameSelector frame) const;
  bool SetUnicodeCoverPictureFromStream(FrameSelector frame, Text description, ByteView picture, Text mimeType,
                                        int32_t coverType);
  // Also fails when the file cannot be read.
  bool SetUnicodeCoverPictureFromFile(FrameSelector frame, Text description, Text fileName, Text mimeType,
                                      int32_t coverType);

  // PCNT and POPM. A counter is written in four bytes, or in as many more as it needs; one beyond 64 bits reads as
  // UINT64_MAX.
  uint64_t GetPlayCount(FrameSelector frame) const;
  bool SetPlayCount(FrameSelector frame, uint64_t playCount);
  std::optional<ID3v2Popularimeter> GetPopularimeter(FrameSelector frame) const;
  ID3v2Found<ID3v2Popularimeter> FindPopularimeter(Text email) const;
  bool SetPopularimeter(FrameSelector frame, Text email, uint8_t rating, uint64_t playCounter);
  bool SetPopularimeterByEmail(Text email, uint8_t rating, uint64_t playCounter);

  // UFID. Owners are compared without regard to ASCII case.
  ID3v2FileIdentifier<Bytes> GetUFIDBytes(FrameSelector frame) const;
  ID3v2FileIdentifier<std::u16string> GetUFID(FrameSelector frame) const;
  ID3v2Found<std::u16string> FindUFIDByOwnerIdentifier(Text owner) const;
  bool SetUFID(FrameSelector frame, Text owner, Text identifier);
  bool SetUFIDByOwnerIdentifier(Text owner, Text identifier);

  ID3v2Object GetGEOB(FrameSelector frame) const;
  bool SetGEOB(FrameSelector frame, Text mimeType, Text fileName, Text description, ByteView object);
  std::optional<ID3v2Ownership> GetOWNE(FrameSelector frame) const;
  bool SetOWNE(FrameSelector frame, Text pricePaid, Text dateOfPurchase, Text seller);
  bool SetOWNE(FrameSelector frame, Text pricePaid, TDateTime dateOfPurchase, Text seller);
  ID3v2Content GetUSER(FrameSelector frame) const;
  bool SetUSER(FrameSelector frame, TLanguageID language, Text termsOfUse);
  ID3v2AudioEncryption GetAENC(FrameSelector frame) const;
  bool SetAENC(FrameSelector frame, Text owner, uint16_t previewStart, uint16_t previewLength, ByteView info);

  // The library's own frames: two colours, a bit rate (SEBR), a sample cache (SESC) and a count (SEFC).
  std::optional<ID3v2AlbumColors> GetAlbumColors(FrameSelector frame) const;
  bool SetAlbumColors(FrameSelector frame, uint32_t titleColor, uint32_t textColor);
  std::u16string GetSEBRString(FrameSelector frame) const;
  // The number behind a leading '~', in the user's format; 0 for any other text.
  double GetSEBR(FrameSelector frame) const;
  bool SetSEBR(FrameSelector frame, Text bitRate);
  // Leaves the frame inflated.
  std::optional<ID3v2Samples> GetSampleCache(int index, bool forceDecompression);
  bool SetSampleCache(int index, ByteView cache, int32_t channels);
  // -1 when there is no number.
  int64_t GetSEFC(int index) const;
  bool SetSEFC(int index, int64_t value);

  // Audio attributes.
  std::optional<int64_t> FindMPEGHeader(TStream& stream, int64_t offset) const;
  void ReadWAVInfo(TStream& stream);
  bool ReadDSFInfo(TStream& stream);
  TSourceFileType SourceFileType() const { return sourceFileType_; }
  // In seconds. An estimate from the bit rate opens SourceFileName, to leave an ID3v1 tag out.
  double PlayTime() const;
  int64_t SampleCount() const;
  double GetFramePlayTime() const;

  // Where the loaded tag starts.
  int64_t Position() const { return position_; }
  int64_t FileSize() const { return fileSize_; }
  // Whether the load met a damaged frame or header, which Report tells as well.
  bool Error() const { return Report.Why() == LoadStop::Damaged; }
  bool WasUnsynchronised() const { return wasUnsynchronised_; }

  std::u16string SourceFileName;
  bool Loaded = false;
  // Whether the load read all that the tag holds.
  LoadReport Report;
  uint8_t MajorVersion = 3;
  uint8_t MinorVersion = 0;
  uint8_t Flags = 0;
  bool Unsynchronised = false;
  bool Compressed = false;
  bool ExtendedHeader = false;
  bool Experimental = false;
  bool FooterPresent = false;
  // As loaded, with the header.
  uint32_t Size = 0;
  // The size field's bytes as a big-endian number.
  uint32_t CodedSize = 0;
  ItemList<TID3v2Frame> Frames;
  TID3v2ExtendedHeader3 ExtendedHeader3;
  TID3v2ExtendedHeader4 ExtendedHeader4;
  // Of the last save.
  uint32_t PaddingSize = 0;

  TMPEGHeader MPEGInfo;
  TWaveFmt WAVInfo;
  TAIFFInformation AIFFInfo;
  TDSFInfo DSFInfo;
  TDFFInfo DFFInfo;
  // In kbit/s.
  int32_t BitRate = 0;

  // The padding after a rewrite, and the most that a save in place may leave.
  uint32_t PaddingToWrite = kDefaultPadding;
  ByteBool ParseAudioAttributes = DefaultParseAudioAttributes;
  // When off, pictures are loaded as empty placeholders.
  ByteBool ParseCoverArts = true;
  bool TrimText = true;
  bool AutoRemoveUnsynchronisation = true;
  // How far a tag is looked for in a file that starts with neither a tag nor a container.
  uint32_t BeginningSearchLength = 0;
  int32_t MPEGSearchLength = 4096;

 private:
  int IndexOf(FrameSelector frame) const { return frame.id ? FrameExists(*frame.id) : frame.index; }
  // Empty when there is no such frame.
  ByteView Body(FrameSelector frame) const;
  int IndexToSet(FrameSelector frame);
  bool SetBody(FrameSelector frame, Bytes body);
  int FoundOrAdded(int index, TFrameID id) { return index >= 0 ? index : AddFrame(id); }
  // The first frame of the ID whose index passes the test.
  template <class Test>
  int FindFrame(TFrameID id, Test test) const {
    for (int index = 0; index < FrameCount(); ++index)
      if (Frames[index].ID == id && test(index)) return index;
    return -1;
  }

  void DecodeFlags();
  std::optional<ID3v2TagSpace> LocateTag(TStream& stream, int64_t start, ContainerChunks& chunks);
  void LoadUnsynchronisedFrames(TStream& stream, int64_t end);
  int64_t LoadExtendedHeader(TStream& stream, int64_t offset, int64_t end);
  void LoadFrames(TStream& stream, int64_t offset, int64_t end, bool unsynchronised);
  void ConvertPICToAPIC(int index);

  void ReadContainerAttributes(TStream& stream, const ContainerChunks& chunks);
  void TakeWAVInfo(const ID3v2WAVAttributes& wave);
  void ReadMPEGAttributes(TStream& stream);
  double EstimatePlayTime() const;

  void RequireContent() const;
  void RequireWritableVersion();
  void Save(SaveTarget& target, bool buffered);

  int64_t position_ = 0;
  int64_t fileSize_ = 0;
  TSourceFileType sourceFileType_ = sftUnknown;
  mutable double playTime_ = 0;
  int64_t sampleCount_ = 0;
  bool wasUnsynchronised_ = false;
};

}  // namespace quendra
