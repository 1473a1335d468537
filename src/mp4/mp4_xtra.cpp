/*
 * Turns one attribute between its entry bytes and typed values. Read splits an entry into the
 * name, the first value and a raw tail of further values, and Write joins the three again. The
 * getters decode Data anew at each call; the typed setters encode and pass through Set, which
 * replaces type and bytes together. Dates are local time outside and file times inside.
 */
#include "mp4/mp4_xtra.h"

#include <bit>
#include <chrono>

#include "mp4/mp4_tag.h"
#include "platform/user_locale.h"

namespace quendra {
namespace {

using std::chrono::floor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// An entry is its size, the length of its name, the name, the number of values, and the values.
constexpr size_t kEntryFieldsSize = 12;
// A value is its size, its type and its bytes.
constexpr size_t kValueFieldsSize = 6;

// A file time counts steps of 100 ns from this day on.
constexpr std::chrono::sys_days kFileTimeEpoch(std::chrono::year(1601) / 1 / 1);
constexpr uint64_t kStepsPerMillisecond = 10'000;

TDateTime FromFileTime(uint64_t fileTime) {
  const auto time = kFileTimeEpoch + milliseconds(fileTime / kStepsPerMillisecond);
  // Only whole seconds go through the time zone; the fraction is put back afterwards. Rounding
  // down keeps it at 0 to 999 ms for times before 1970 too.
  const auto whole = floor<seconds>(time);
  return ToDateTime(ToLocalTime(whole) + (time - whole));
}

std::optional<uint64_t> ToFileTime(TDateTime value) {
  const LocalMilliseconds time = FromDateTime(value);
  const auto whole = floor<seconds>(time);
  const milliseconds sinceEpoch = ToUniversalTime(whole) + (time - whole) - kFileTimeEpoch;
  if (sinceEpoch.count() < 0) return std::nullopt;
  return sinceEpoch.count() * kStepsPerMillisecond;
}

// What is left of `size` bytes when `used` are taken.
uint64_t Remainder(uint64_t size, uint64_t used) {
  // The size comes from the stream, and an unsigned 4 - 6 would wrap to a huge length.
  if (size < used) throw EStreamError("An Xtra entry is too short for its fields.");
  return size - used;
}

}  // namespace

std::u16string TMP4Xtra::GetAsText() const {
  AlreadyParsed = true;
  switch (PropType) {
    case kXtraTextType:
      return FromUTF16(Data);
    case kXtraIntegerType:
      return GetAsInteger() ? ToDecimal(*GetAsInteger()) : u"";
    case kXtraDateTimeType:
      return FormatDateTime(floor<seconds>(FromDateTime(GetAsDateTime())));
    case kXtraGUIDType:
      return GuidToText(GetAsGUID());
    default:
      return ToDecimal(Data.size()) + u" bytes";
  }
}

std::optional<int64_t> TMP4Xtra::GetAsInteger() const {
  AlreadyParsed = true;
  // Zero has no bit set, so an empty value gives nothing; 16 bytes pass the first test and fail
  // the second.
  if (!std::has_single_bit(Data.size()) || Data.size() > sizeof(int64_t)) return std::nullopt;
  // A single byte FF reads as 255, not -1.
  return static_cast<int64_t>(ByteReader::ZeroFilled(Data).U64LE());
}

Guid TMP4Xtra::GetAsGUID() const {
  AlreadyParsed = true;
  return ByteReader::ZeroFilled(Data).Array<sizeof(Guid)>();
}

TDateTime TMP4Xtra::GetAsDateTime() const {
  AlreadyParsed = true;
  return FromFileTime(ByteReader::ZeroFilled(Data).U64LE());
}

// Only the first value is replaced: of three, the other two stay and are written behind the new
// one.
void TMP4Xtra::Set(uint16_t type, Bytes data) {
  PropType = type;
  Data = std::move(data);
}

void TMP4Xtra::SetAsText(std::u16string_view text) { Set(kXtraTextType, ToUTF16LE(text)); }
void TMP4Xtra::SetAsInteger(int64_t value) { Set(kXtraIntegerType, ByteWriter().U64LE(value).Finish()); }
void TMP4Xtra::SetAsGUID(const Guid& value) { Set(kXtraGUIDType, ToBytes(value)); }

bool TMP4Xtra::SetAsDateTime(TDateTime value) {
  const auto fileTime = ToFileTime(value);
  if (fileTime) Set(kXtraDateTimeType, ByteWriter().U64LE(*fileTime).Finish());
  return fileTime.has_value();
}

void TMP4Xtra::Clear() { Assign(TMP4Xtra(*Parent, u"")); }

void TMP4Xtra::Assign(const TMP4Xtra& source) {
  Name = source.Name;
  Set(source.PropType, source.Data);
  furtherCount_ = source.furtherCount_;
  furtherValues_ = source.furtherValues_;
}

int TMP4Xtra::Index() const { return Parent->Xtras.IndexOf(*this); }

// Sets only what the entry holds, so it needs a fresh attribute, as LoadXtra gives it.
void TMP4Xtra::Read(ByteReader& in) {
  const size_t start = in.Position();
  const uint32_t entrySize = in.U32BE();
  Name = FromUTF8(in.Take(in.U32BE()));
  const uint32_t count = in.U32BE();
  if (count == 0 && entrySize == in.Position() - start) return;

  const uint64_t dataSize = Remainder(in.U32BE(), kValueFieldsSize);
  PropType = in.U16BE();
  Data = ToBytes(in.Take(dataSize));
  if (count <= 1) return;
  furtherValues_ = ToBytes(in.Take(Remainder(entrySize, in.Position() - start)));
  // With no tail the count drops to 0, so that Write does not announce values that are not there.
  furtherCount_ = furtherValues_.empty() ? 0 : count - 1;
}

void TMP4Xtra::Write(ByteWriter& out) const {
  // An empty first value is still written when others follow, since dropping the entry would lose
  // them.
  const bool hasValue = (PropType != 0 && !Data.empty()) || furtherCount_ > 0;
  if (Name.empty() || !hasValue) return;
  const Bytes name = ToUTF8(Name);
  const size_t valueSize = kValueFieldsSize + Data.size();
  // A 7-byte name and an 8-byte value give 12 + 7 + 14 = 33.
  out.U32BE(kEntryFieldsSize + name.size() + valueSize + furtherValues_.size());
  out.U32BE(name.size()).Put(name).U32BE(1 + furtherCount_);
  out.U32BE(valueSize).U16BE(PropType).Put(Data).Put(furtherValues_);
}

}  // namespace quendra
