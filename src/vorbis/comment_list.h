// The Vorbis comment list that FLAC blocks and Ogg comment packets share: a vendor string and "name=value" fields.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "streams/byte_writer.h"
#include "streams/limits.h"
#include "streams/load_report.h"
#include "streams/named_frames.h"

namespace quendra {

struct VorbisField {
  // Splits at the first '='. A field without one has no name, and all its bytes are its value.
  static VorbisField Split(ByteView field);

  ByteView bytes;
  ByteView name;
  ByteView value;
  bool named = false;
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
  // Without those of no bytes, which hold nothing.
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

// A comment of FLAC or Ogg. Its name is the stored one in upper case, and its value the stored bytes. Where a save
// would write other bytes for them (a name in another case, or not in UTF-8, a value that the format writes otherwise,
// a field without '='), the comment keeps the bytes that it was read from, and a save writes these back for as long as
// the comment still has the name and the value that the load made of them. A change writes it anew.
template <class Tag, class Frame>
class VorbisCommentFrame : public NamedFrame<Tag, Frame> {
 public:
  using NamedFrame<Tag, Frame>::NamedFrame;

  // Takes the value of a field that was read, where a save writes `written` for it. A field without a name has an empty
  // one, and is no text.
  void Adopt(const VorbisField& field, ByteView written) {
    this->Stream = ToBytes(field.value);
    const bool same =
        field.named && std::ranges::equal(ToUTF8(this->Name), field.name) && std::ranges::equal(written, field.value);
    if (!same) storedField_ = ToBytes(field.bytes);
  }

  // What a save writes for the comment: `value` under its name, or the stored bytes while they still apply.
  void Put(ByteWriter& out, bool upperCaseName, ByteView value) const {
    if (const ByteView stored = StoredField(); !stored.empty()) {
      out.U32LE(stored.size()).Put(stored);
    } else {
      PutVorbisField(out, this->Name, upperCaseName, value);
    }
  }
  int64_t WrittenSize() const {
    const ByteView stored = StoredField();
    return stored.empty() ? VorbisFieldSize(this->Name, this->Stream) : 4 + std::ssize(stored);
  }
  // Empty unless the save writes the stored bytes.
  ByteView StoredField() const {
    if (storedField_.empty()) return {};
    const VorbisField field = VorbisField::Split(storedField_);
    const bool shows = field.named ? UpperCase(FromUTF8(field.name)) == this->Name : this->Name.empty();
    return shows && std::ranges::equal(field.value, this->Stream) ? ByteView(storedField_) : ByteView();
  }

  void AssignStoredField(const VorbisCommentFrame& source) { storedField_ = source.storedField_; }

 private:
  Bytes storedField_;
};

}  // namespace quendra
