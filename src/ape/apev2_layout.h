// How an APE tag lies in a stream: an optional header, the items, and a footer that has the header's layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "streams/byte_writer.h"
#include "streams/tag_markers.h"

namespace quendra {

inline constexpr uint32_t kAPEVersion1 = 1000;
inline constexpr uint32_t kAPEVersion2 = 2000;
inline constexpr uint32_t kAPEHasHeaderFlag = 1U << 31;
// Of a tag as well as of an item.
inline constexpr uint32_t kAPEReadOnlyFlag = 1;
// Zeros between the last item and the footer. More than this, behind a tag without a header, are taken for silence.
inline constexpr int64_t kLargestAPEPadding = 1 << 20;
// What an item takes besides its key and value: the value's size, the flags and the key's zero byte.
inline constexpr int64_t kAPEItemOverhead = 9;

struct APEFooter {
  int64_t ItemsStart() const { return offset + kAPEFooterSize - size; }
  bool HasHeader() const { return (flags & kAPEHasHeaderFlag) != 0; }
  int64_t TagStart() const { return HasHeader() ? ItemsStart() - kAPEFooterSize : ItemsStart(); }
  bool HasKnownVersion() const { return version == kAPEVersion1 || version == kAPEVersion2; }

  int64_t offset = 0;
  uint32_t version = 0;
  // The items and the footer, without the header.
  uint32_t size = 0;
  uint32_t itemCount = 0;
  uint32_t flags = 0;
  uint64_t reserved = 0;
};

// The place of a stream's tag.
struct APEPlace {
  // Whether the stream is shorter than the footer that it begins with.
  bool IsCutShort() const { return footer && end < kAPEFooterSize; }

  // Where the tag ends, or would: at the ID3v1 tag or the end of the stream.
  int64_t end = 0;
  std::optional<APEFooter> footer;
};

enum class APEItemType : uint32_t { Text, Binary, Locator, Reserved };

// An item without its value.
struct APEItem {
  int64_t ValueOffset() const { return offset + kAPEItemOverhead + std::ssize(key); }
  int64_t End() const { return ValueOffset() + valueSize; }
  APEItemType Type() const { return static_cast<APEItemType>(flags >> 1 & 3); }
  bool IsReadOnly() const { return (flags & kAPEReadOnlyFlag) != 0; }
  bool IsWellFormed() const { return flags >> 3 == 0 && Type() != APEItemType::Reserved; }

  int64_t offset = 0;
  uint32_t valueSize = 0;
  uint32_t flags = 0;
  Bytes key;
};

APEPlace FindAPEPlace(TStream& stream);
// Nothing when the key does not end before the footer, or the value is larger than the whole tag.
std::optional<APEItem> ReadAPEItem(TStream& stream, const APEFooter& footer, int64_t offset);
// Whether the bytes are zeros, which may stand between the last item and the footer.
bool IsAPEPadding(TStream& stream, int64_t offset, int64_t size);
// Whether no item can follow `offset`, where only the footer or padding stand. A count larger than the items is then
// no damage: nothing is behind them.
bool AreAPEItemsDone(TStream& stream, const APEFooter& footer, int64_t offset);
// Whether the bytes that the footer claims are a tag's, so that no audio goes with them.
bool IsAPETagSizeConfirmed(TStream& stream, const APEFooter& footer);

void WriteAPEHeader(ByteWriter& out, uint64_t itemsSize, uint64_t itemCount);
uint32_t APEItemFlags(APEItemType type, bool readOnly);
void WriteAPEItem(ByteWriter& out, ByteView key, uint32_t flags, ByteView value);
// A fingerprint of an item's name, in any case, and its value, which tells whether it still holds what it was loaded
// with.
uint64_t APEItemHash(std::u16string_view name, ByteView value);
void WriteAPEFooter(ByteWriter& out, uint64_t itemsSize, uint64_t itemCount);

}  // namespace quendra
