/*
 * Parses a comment list into views and writes such lists piece by piece. Parse keeps what it read
 * before a damaged length, and records why it stopped instead of raising. The size functions must
 * agree with the Put functions byte for byte, so a change to one belongs in the other.
 */
#include "vorbis/comment_list.h"

#include <algorithm>

#include "streams/byte_reader.h"
#include "streams/text.h"

namespace quendra {
namespace {

constexpr int64_t kLengthSize = 4;

ByteView TakeString(ByteReader& in, VorbisCommentList::NegativeLength negativeLength) {
  const auto length = static_cast<int32_t>(in.U32LE());
  if (length >= 0) return in.Take(length);
  if (negativeLength == VorbisCommentList::NegativeLength::Damage) throw EStreamError("A length is negative.");
  return {};
}

}  // namespace

VorbisField VorbisField::Split(ByteView field) {
  const size_t separator = AsChars(field).find('=');
  if (separator == std::string_view::npos) return VorbisField{field, {}, field};
  return VorbisField{field, field.first(separator), field.subspan(separator + 1), true};
}

VorbisCommentList VorbisCommentList::Parse(ByteView bytes, NegativeLength negativeLength, int maxFields) {
  VorbisCommentList list;
  ByteReader in(bytes);
  try {
    list.vendor = TakeString(in, negativeLength);
    list.declaredCount = static_cast<int32_t>(in.U32LE());
    // A negative count runs no round, and all that follows it becomes `rest`.
    for (int32_t i = 0; i < list.declaredCount; ++i) {
      // Fields of no bytes are not stored, so they do not use up the limit.
      if (std::ssize(list.fields) >= maxFields) {
        list.stop = LoadStop::TooMany;
        return list;
      }
      // Too few bytes for another length end the list without marking it as damaged.
      if (in.Left() < kLengthSize) break;
      if (const ByteView field = TakeString(in, negativeLength); !field.empty())
        list.fields.push_back(VorbisField::Split(field));
    }
    list.rest = in.TakeRest();
  } catch (const EStreamError&) {
    list.stop = LoadStop::Damaged;
  }
  return list;
}

bool VorbisCommentList::CountsTooFew() const {
  ByteReader in = ByteReader::ZeroFilled(rest);
  const uint32_t length = in.U32LE();
  if (length == 0 || length > in.Left()) return false;
  const VorbisField field = VorbisField::Split(in.Take(length));
  // Latin-1 keeps one character per byte, so a byte above 0x7D fails the name rule.
  return field.named && IsVorbisFieldName(FromLatin1(field.name));
}

bool IsVorbisFieldName(std::u16string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char16_t c) { return c >= 0x20 && c <= 0x7D && c != u'='; });
}

void PutVorbisListHead(ByteWriter& out, std::u16string_view vendor, size_t fieldCount) {
  const Bytes bytes = ToUTF8(vendor);
  out.U32LE(bytes.size()).Put(bytes).U32LE(fieldCount);
}

void PutVorbisField(ByteWriter& out, std::u16string_view name, bool upperCaseName, ByteView value) {
  const Bytes bytes = upperCaseName ? ToUTF8(UpperCase(name)) : ToUTF8(name);
  // The length counts the '=' too: TITLE with a value of three bytes gives 9.
  out.U32LE(bytes.size() + 1 + value.size()).Put(bytes).Put("=").Put(value);
}

int64_t VorbisListHeadSize(std::u16string_view vendor) { return 2 * kLengthSize + std::ssize(ToUTF8(vendor)); }

int64_t VorbisFieldSize(std::u16string_view name, ByteView value) {
  // The name's case does not matter here, since UpperCase changes only a to z and so keeps the
  // number of bytes.
  return kLengthSize + std::ssize(ToUTF8(name)) + 1 + std::ssize(value);
}

}  // namespace quendra
