/*
 * Finds an APE tag at the end of a stream or before its ID3v1 tag, steps through its items, and
 * writes the parts of a new one. FindAPEPlace comes first: the offset and size in its footer place
 * the items, and ReadAPEItem reads them one by one, the next at the End() of the last.
 * IsAPETagSizeConfirmed checks the claimed size before a save or removal cuts the tag off. The
 * writers are called in the order header, items, footer, with the same size and count for header
 * and footer.
 */
#include "ape/apev2_layout.h"

#include <algorithm>

#include "streams/buffered_stream.h"
#include "streams/byte_reader.h"
#include "streams/text.h"

namespace quendra {
namespace {

constexpr uint32_t kIsHeaderFlag = 1U << 29;
// The value's size and the item's flags.
constexpr int64_t kItemHeadSize = 8;

std::optional<APEFooter> ReadHeaderOrFooter(TStream& stream, int64_t offset) {
  HeaderReader<kAPEFooterSize> in(stream, offset);
  if (!in.Accept(kAPEPreamble)) return std::nullopt;
  // Only a stream shorter than a footer cuts one short, and APEPlace::IsCutShort tells that.
  if (!in.Whole()) return APEFooter{.offset = offset};
  // Braces evaluate from left to right, so the reads must stay in the order of the fields:
  // version, size, item count, flags, reserved.
  return APEFooter{offset, in.U32LE(), in.U32LE(), in.U32LE(), in.U32LE(), in.U64LE()};
}

void WriteHeaderOrFooter(ByteWriter& out, uint64_t itemsSize, uint64_t itemCount, uint32_t flags) {
  out.Put(kAPEPreamble).U32LE(kAPEVersion2).U32LE(itemsSize + kAPEFooterSize).U32LE(itemCount).U32LE(flags).U64LE(0);
}

// The bytes before the next zero byte; nothing when there is none before `end`.
std::optional<Bytes> ReadKey(TStream& stream, int64_t offset, int64_t end) {
  constexpr int64_t kPieceSize = 32;
  ByteWriter key;
  for (; offset < end; offset += kPieceSize) {
    const Bytes piece = stream.BytesAt(offset, std::min(kPieceSize, end - offset));
    const ByteView part = UpToZero(piece);
    key.Put(part);
    // A key of 40 bytes gives a full piece of 32, then 8 bytes before the zero. With exactly 32,
    // the second piece starts with the zero and adds nothing.
    if (part.size() < piece.size()) return key.Finish();
  }
  return std::nullopt;
}

bool IsPadding(TStream& stream, int64_t offset, int64_t size) {
  return size <= kLargestAPEPadding && IsAPEPadding(stream, offset, size);
}

// Silent audio reads as items without a key, or as padding without items, so neither of them counts.
bool ItemsFillTag(TStream& source, const APEFooter& footer) {
  TBufferedStream stream(source);
  int64_t offset = footer.ItemsStart();
  for (uint32_t i = 0; i < footer.itemCount; ++i) {
    const auto item = ReadAPEItem(stream, footer, offset);
    // An accepted item has at least 10 bytes, 9 of overhead and one of key, so the footer ends the
    // loop however large the count is.
    if (!item || item->key.empty() || item->End() > footer.offset) return false;
    offset = item->End();
  }
  return offset == footer.offset || (footer.itemCount > 0 && IsPadding(stream, offset, footer.offset - offset));
}

}  // namespace

APEPlace FindAPEPlace(TStream& stream) {
  const int64_t end = stream.Size() - (HasID3v1Tag(stream) ? kID3v1Size : 0);
  return {end, ReadHeaderOrFooter(stream, std::max<int64_t>(end - kAPEFooterSize, 0))};
}

std::optional<APEItem> ReadAPEItem(TStream& stream, const APEFooter& footer, int64_t offset) {
  if (offset < 0 || offset + kItemHeadSize > footer.offset) return std::nullopt;
  HeaderReader<kItemHeadSize> in(stream, offset);
  const uint32_t valueSize = in.U32LE();
  const uint32_t flags = in.U32LE();
  // The item may still end behind the footer. Callers check End() themselves, and LoadItems needs
  // the item to tell the failures apart.
  if (valueSize > footer.size) return std::nullopt;
  auto key = ReadKey(stream, offset + in.Position(), footer.offset);
  if (!key) return std::nullopt;
  return APEItem{offset, valueSize, flags, std::move(*key)};
}

bool IsAPEPadding(TStream& stream, int64_t offset, int64_t size) {
  constexpr int64_t kPieceSize = 64 << 10;
  for (int64_t end = offset + size; offset < end; offset += kPieceSize) {
    const Bytes piece = stream.BytesAt(offset, std::min(kPieceSize, end - offset));
    if (std::ranges::count(piece, 0) != std::ssize(piece)) return false;
  }
  return true;
}

bool AreAPEItemsDone(TStream& stream, const APEFooter& footer, int64_t offset) {
  // The order is checked first, since a negative size would pass as padding.
  return offset >= 0 && offset <= footer.offset && IsAPEPadding(stream, offset, footer.offset - offset);
}

bool IsAPETagSizeConfirmed(TStream& stream, const APEFooter& footer) {
  // With a footer at 1000 and a size of 232, the items start at 1000 + 32 - 232 = 800 and a header
  // at 768. A size below 32 would put the items behind the footer's own start.
  if (footer.size < kAPEFooterSize || footer.TagStart() < 0) return false;
  if (!footer.HasHeader()) return ItemsFillTag(stream, footer);
  // A header that agrees is proof enough, so a tag with damaged items can still be replaced or removed.
  const auto header = ReadHeaderOrFooter(stream, footer.TagStart());
  return header && (header->size == footer.size || ItemsFillTag(stream, footer));
}

void WriteAPEHeader(ByteWriter& out, uint64_t itemsSize, uint64_t itemCount) {
  WriteHeaderOrFooter(out, itemsSize, itemCount, kAPEHasHeaderFlag | kIsHeaderFlag);
}

uint32_t APEItemFlags(APEItemType type, bool readOnly) {
  // A read-only binary item gets 1 << 1 | 1 = 3.
  return static_cast<uint32_t>(type) << 1 | (readOnly ? kAPEReadOnlyFlag : 0);
}

void WriteAPEItem(ByteWriter& out, ByteView key, uint32_t flags, ByteView value) {
  out.U32LE(value.size()).U32LE(flags).Put(key).U8(0).Put(value);
}

uint64_t APEItemHash(std::u16string_view name, ByteView value) {
  constexpr uint64_t kOddMultiplier = 0x9E3779B97F4A7C15;
  const uint64_t nameHash = std::hash<std::u16string>()(UpperCase(name));
  // Without the multiplier, equal hashes of name and value would cancel out to 0. std::hash
  // promises equal results only within one run of the program, so the fingerprint must not be
  // written to a file.
  return std::hash<std::string_view>()(AsChars(value)) ^ nameHash * kOddMultiplier;
}

void WriteAPEFooter(ByteWriter& out, uint64_t itemsSize, uint64_t itemCount) {
  WriteHeaderOrFooter(out, itemsSize, itemCount, kAPEHasHeaderFlag);
}

}  // namespace quendra
