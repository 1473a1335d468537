// The Vorbis comment list that FLAC blocks and Ogg comment packets share: a vendor string and "name=value" fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "streams/byte_writer.h"
#include "streams/limits.h"
#include "streams/load_report.h"

namespace quendra {

struct VorbisField {
  // Splits at the first '='; nothing when there is none.
  static std::optional<VorbisField> Split(ByteView field);

  ByteView name;
  ByteView value;
};

// Views into the bytes that were parsed.
struct VorbisCommentList {
  // What a length with its highest bit set stands for.
  enum class NegativeLength { Empty, Damage };

  // Takes no more than `maxFields` fields: what the limit of the tag leaves to this list.
  static VorbisCommentList Parse(ByteView bytes, NegativeLength negativeLength, int maxFields = kMaxFieldsInTag);

  // Whether what follows the counted fields begins with one more whole field, which a reader that goes by the lengths
  // takes, and a save would drop.
  bool CountsTooFew() const;

  ByteView vendor;
  int32_t declaredCount = 0;
  // Without those that have no '='.
  std::vector<VorbisField> fields;
  // What follows the last field.
  ByteView rest;
  // Damaged where a length runs past the end, TooMany at the limit of fields. What stands before has been read. A count
  // larger than the fields, with too few bytes behind them for one more, loses nothing.
  LoadStop stop = LoadStop::None;
};

// The rule of the Vorbis comment format and RFC 7845: at least one byte, each from 0x20 to 0x7D, and no '='.
bool IsVorbisFieldName(std::u16string_view name);

// A list is written as its head, followed by as many fields as that announces.
void PutVorbisListHead(ByteWriter& out, std::u16string_view vendor, size_t fieldCount);
void PutVorbisField(ByteWriter& out, std::u16string_view name, bool upperCaseName, ByteView value);

// The bytes that these two write.
int64_t VorbisListHeadSize(std::u16string_view vendor);
int64_t VorbisFieldSize(std::u16string_view name, ByteView value);

}  // namespace quendra
