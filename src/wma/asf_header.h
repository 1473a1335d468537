// The Header object of an Advanced Systems Format file: the objects in it, and its replacement by a changed one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "streams/byte_reader.h"
#include "streams/guid.h"
#include "streams/splice.h"

namespace quendra {

inline constexpr Guid kAsfFileProperties = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE4'00C00C205365);
inline constexpr Guid kAsfContentDescription = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C);
inline constexpr Guid kAsfExtendedContentDescription = MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F0'00A0C95EA850);
inline constexpr Guid kAsfMetadata = MakeGuid(0xC5F8CBEA, 0x5BAF, 0x4877, 0x8467'AA8C44FA4CCA);
inline constexpr Guid kAsfMetadataLibrary = MakeGuid(0x44231C94, 0x9498, 0x49D1, 0xA141'1D134E457054);
// In the order in which their attributes are listed.
inline constexpr Guid kAsfAttributeObjects[] = {kAsfContentDescription, kAsfExtendedContentDescription, kAsfMetadata,
                                                kAsfMetadataLibrary};

struct AsfRange {
  int64_t End() const { return offset + size; }

  int64_t offset = 0;
  int64_t size = 0;
};

// Reads the fields of a range straight from the stream, so that a large value can go into its final buffer.
// Reading beyond the range raises EStreamError.
class AsfReader {
 public:
  AsfReader(TStream& stream, AsfRange range) : stream_(stream), rest_(range) {}

  AsfRange Rest() const { return rest_; }
  AsfRange Skip(uint64_t count);
  // Leaves `room` zeros in front of the bytes.
  Bytes Take(uint64_t count, size_t room = 0);

  Guid ID() { return Field<sizeof(Guid)>().Array<sizeof(Guid)>(); }
  uint16_t U16LE() { return Field<2>().U16LE(); }
  uint32_t U32LE() { return Field<4>().U32LE(); }
  uint64_t U64LE() { return Field<8>().U64LE(); }

 private:
  template <size_t Size>
  ZeroFilledHeaderReader<Size> Field() {
    return {stream_, Skip(Size).offset};
  }

  TStream& stream_;
  AsfRange rest_;
};

struct AsfObject {
  Guid id{};
  // What follows the identifier and the size.
  AsfRange body;
  bool inExtension = false;
};

struct AsfFileProperties {
  // The size and the duration of a broadcast are not known, and their fields mean nothing.
  bool broadcast = false;
  bool seekable = false;
  uint64_t fileSize = 0;
  // In units of 100 ns, the preroll included.
  uint64_t playDuration = 0;
  // In milliseconds.
  uint64_t preroll = 0;
  uint32_t maximumBitrate = 0;
};

struct AsfHeader {
  const AsfObject* Find(const Guid& id) const;

  int64_t size = 0;
  // The objects of the Header Extension follow those of the header itself.
  std::vector<AsfObject> objects;
  AsfFileProperties properties;
};

// Looks at the first 16 bytes only.
bool IsAsf(TStream& stream);
// Raises unless the objects fill the header exactly and the Data object follows it.
AsfHeader ReadAsfHeader(TStream& stream);

struct AsfNewObject {
  Guid id{};
  Bytes body;
};

// The change that puts these objects in place of the header's attribute objects. It keeps the header's size where
// padding can make up the difference. Nothing in the file counts from its start, so the rest may simply move.
Splice ReplaceAsfAttributeObjects(TStream& stream, const AsfHeader& header, std::vector<AsfNewObject> objects);

}  // namespace quendra
