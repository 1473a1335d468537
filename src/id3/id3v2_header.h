// The header of an ID3v2 tag, its extended headers and its footer.
#pragma once

#include <cstdint>
#include <optional>

#include "streams/stream.h"

namespace quendra {

inline constexpr uint8_t kID3v2UnsynchronisedFlag = 0x80;
// In ID3v2.2 this bit stands for compression.
inline constexpr uint8_t kID3v2ExtendedHeaderFlag = 0x40;
inline constexpr uint8_t kID3v2ExperimentalFlag = 0x20;
inline constexpr uint8_t kID3v2FooterFlag = 0x10;

inline bool IsID3v2Header(TStream& stream, int64_t offset = 0) { return stream.Matches(offset, "ID3"); }
// Reads 10 bytes; 0 when they are no header.
uint32_t GetID3v2TagSizeFromMemory(const void* address);
// The extent of a tag whose header is cut short or whose size is no syncsafe number: there is no telling where such a
// tag ends, so it counts as more than any stream holds, and whoever checks it against the stream refuses it.
inline constexpr int64_t kUnknownID3v2Extent = int64_t{1} << 60;
// The declared size of the tag at `offset`, plus its footer when one is really there; 0 when there is no tag.
int64_t ReadID3v2TagExtent(TStream& stream, int64_t offset);
// The offset of the first "ID3" within `length` bytes from `offset` on.
std::optional<int64_t> SearchID3v2Header(TStream& stream, int64_t offset, uint32_t length);

struct TID3v2ExtendedHeader3 {
  // Returns the offset behind what was read, which is never more than the tag holds.
  int64_t Load(TStream& stream, int64_t offset, int64_t tagEnd);

  // Without the size field itself.
  uint32_t Size = 0;
  uint32_t CodedSize = 0;
  uint16_t Flags = 0;
  bool CRCPresent = false;
  Bytes Data;
};

enum TID3v2ExtendedHeader4TagSizeRestriction : int32_t {
  NoMoreThan128FramesAnd1MBTotalTagSize,
  NoMoreThan64FramesAnd128KBTotalTagSize,
  NoMoreThan32FramesAnd40KBTotalTagSize,
  NoMoreThan32FramesAnd4KBTotalTagSize,
};
enum TID3v2ExtendedHeader4TextEncodingRestriction : int32_t {
  NoTextEncodingRestrictions,
  OnlyEncodedWithISO88591OrUTF8,
};
enum TID3v2ExtendedHeader4TextFieldsSizeRestriction : int32_t {
  NoTextFieldsSizeRestrictions,
  NoStringIsLongerThan1024Characters,
  NoStringIsLongerThan128Characters,
  NoStringIsLongerThan30Characters,
};
enum TID3v2ExtendedHeader4ImageEncodingRestriction : int32_t {
  NoImageEncodingRestrictions,
  ImagesAreEncodedOnlyWithPNGOrJPEG,
};
enum TID3v2ExtendedHeader4ImageSizeRestriction : int32_t {
  NoImageSizeRestrictions,
  AllImagesAre256x256PixelsOrSmaller,
  AllImagesAre64x64PixelsOrSmaller,
  AllImagesAreExactly64x64PixelsUnlessRequiredOtherwise,
};

struct TID3v2ExtendedHeader4 {
  // Returns the offset behind what was read.
  int64_t Load(TStream& stream, int64_t offset);

  uint32_t Size = 0;
  uint32_t CodedSize = 0;
  uint8_t FlagBytes = 0;
  uint8_t Flags = 0;
  uint32_t ExtendedFlagsDataSize = 0;
  Bytes ExtendedFlagsData;
  bool TagIsAnUpdate = false;
  bool CRCPresent = false;
  bool TagRestrictions = false;
  // A load does not decode the flag data into these.
  TID3v2ExtendedHeader4TagSizeRestriction TagRestrictionsData{};
  TID3v2ExtendedHeader4TextEncodingRestriction TextEncodingRestrictions{};
  TID3v2ExtendedHeader4TextFieldsSizeRestriction TextFieldsSizeRestriction{};
  TID3v2ExtendedHeader4ImageEncodingRestriction ImageEncodingRestriction{};
  TID3v2ExtendedHeader4ImageSizeRestriction ImageSizeRestriction{};
};

}  // namespace quendra
