/*
 * Turns the fixed parts of the bext and cart chunks into structs and back, and holds the accessors
 * for the UMID and the post timers. Each record has one layout function that ties its fields in
 * stored order. ReadRecord and BuildRecord walk that tuple and let the type of each field choose a
 * Read or Write overload, so both directions share one order. The coding history and the tag text
 * are not in the layouts and must be handled separately.
 */
#include "wav/broadcast_records.h"

#include <algorithm>
#include <tuple>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/text.h"

namespace quendra {
namespace {

// The two layouts: the fields in their stored order, for reading and writing alike.
auto BEXTLayout(auto& bext) {
  // The tuple holds references, so reading through it fills the record itself. The fields add up
  // to TBEXT::kRecordSize: 338 bytes of text, 8 + 2 for the numbers, 64 for the UMID, 10 for the
  // loudness values and 180 reserved.
  return std::tie(bext.Description, bext.Originator, bext.OriginatorReference, bext.OriginationDate,
                  bext.OriginationTime, bext.TimeReference, bext.Version, bext.UMID, bext.LoudnessValue,
                  bext.LoudnessRange, bext.MaxTruePeakLevel, bext.MaxMomentaryLoudness, bext.MaxShortTermLoudness,
                  bext.Reserved);
}

auto CARTLayout(auto& cart) {
  // The reserved bytes end at 1024 and the URL fills the second half of the 2048 bytes.
  return std::tie(cart.Version, cart.Title, cart.Artist, cart.CutID, cart.ClientID, cart.Category, cart.Classification,
                  cart.OutCue, cart.StartDate, cart.StartTime, cart.EndDate, cart.EndTime, cart.ProducerAppID,
                  cart.ProducerAppVersion, cart.UserDef, cart.dwLevelReference, cart.PostTimer, cart.Reserved,
                  cart.URL);
}

template <size_t Size>
void Read(ByteReader& in, std::array<uint8_t, Size>& field) {
  field = in.Array<Size>();
}
void Read(ByteReader& in, uint16_t& field) { field = in.U16LE(); }
void Read(ByteReader& in, uint32_t& field) { field = in.U32LE(); }
void Read(ByteReader& in, uint64_t& field) { field = in.U64LE(); }
void Read(ByteReader& in, TTAG_CART_TIMERS& timers) {
  // Braces evaluate their parts from left to right, so the usage is read before the value.
  // Function arguments would not guarantee that.
  for (TAG_CART_TIMER& timer : timers) timer = {in.ID(), in.U32LE()};
}

// Takes the byte arrays of every length, which convert to a view.
void Write(ByteWriter& out, ByteView field) { out.Put(field); }
void Write(ByteWriter& out, uint16_t field) { out.U16LE(field); }
void Write(ByteWriter& out, uint32_t field) { out.U32LE(field); }
void Write(ByteWriter& out, uint64_t field) { out.U64LE(field); }
void Write(ByteWriter& out, const TTAG_CART_TIMERS& timers) {
  for (const TAG_CART_TIMER& timer : timers) out.ID(timer.Usage).U32LE(timer.Value);
}

void ReadRecord(ByteView bytes, auto layout) {
  ByteReader in = ByteReader::ZeroFilled(bytes);
  // The fold over the comma runs in tuple order, which is what keeps the reader in step with the
  // layout.
  std::apply([&](auto&... fields) { (Read(in, fields), ...); }, layout);
}

Bytes BuildRecord(auto layout) {
  ByteWriter out;
  std::apply([&](const auto&... fields) { (Write(out, fields), ...); }, layout);
  return out.Finish();
}

bool IsTimerIndex(int index) { return index >= 0 && index < int{std::tuple_size_v<TTAG_CART_TIMERS>}; }

}  // namespace

void TBEXT::Clear() {
  BEXTChunk = {};
  CodingHistoryBytes.clear();
}

void TBEXT::Assign(const TBEXT& source) {
  SetCodingHistory(source.CodingHistory());
  BEXTChunk = source.BEXTChunk;
}

Bytes TBEXT::RecordBytes() const { return BuildRecord(BEXTLayout(BEXTChunk)); }

// Every field of the record is replaced, also when the bytes are too few. The coding history and
// Loaded stay.
void TBEXT::SetRecordBytes(ByteView bytes) { ReadRecord(bytes, BEXTLayout(BEXTChunk)); }

std::u16string TBEXT::UMID() const {
  // The bytes are only hidden: they stay in BEXTChunk and are still written by RecordBytes.
  if (Version() == 0) return {};
  StringList parts;
  for (const uint8_t byte : BEXTChunk.UMID) parts.push_back(ToHex(byte, 2));
  return Join(parts, u" ");
}

bool TBEXT::SetUMID(std::u16string_view text) {
  const auto isDigit = [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
  };
  // Filled apart from the record, so that a refused part leaves the old UMID whole.
  std::array<uint8_t, 64> umid{};
  // Runs 64 times whatever the text holds. "06 0A" gives 6, 10 and 62 zeros, and parts after the
  // 64th are ignored.
  for (uint8_t& byte : umid) {
    // The last part has no blank after it; the rest is then empty, and so are the parts of the
    // remaining rounds.
    const auto [part, rest] = SplitAt(text, u' ').value_or(std::pair(text, std::u16string_view()));
    // Digits too many for 64 bits are a number beyond FF all the same.
    const bool isNumber = !part.empty() && std::ranges::all_of(part, isDigit);
    // A failed parse means 0 for a part such as "xy", but a part made of digits alone can fail
    // only by being too long, so it is turned into a value that the next line refuses.
    const uint64_t value = ParseUnsigned(part, 16).value_or(isNumber ? UINT64_MAX : 0);
    if (value > UINT8_MAX) return false;
    byte = static_cast<uint8_t>(value);
    text = rest;
  }
  BEXTChunk.UMID = umid;
  return true;
}

void TCART::Clear() {
  CARTChunk = {};
  TagTextBytes.clear();
}

void TCART::Assign(const TCART& source) {
  SetTagText(source.TagText());
  CARTChunk = source.CARTChunk;
}

Bytes TCART::RecordBytes() const { return BuildRecord(CARTLayout(CARTChunk)); }

void TCART::SetRecordBytes(ByteView bytes) { ReadRecord(bytes, CARTLayout(CARTChunk)); }

std::optional<TCART_TIMER> TCART::GetPostTimer(int index) const {
  if (!IsTimerIndex(index)) return std::nullopt;
  const TAG_CART_TIMER& timer = CARTChunk.PostTimer[index];
  return TCART_TIMER{ReadFixedTextField(timer.Usage.bytes), timer.Value};
}

bool TCART::SetPostTimer(int index, const TCART_TIMER& timer) {
  if (!IsTimerIndex(index)) return false;
  CARTChunk.PostTimer[index] = {FourCC(timer.Usage), timer.Value};
  return true;
}

}  // namespace quendra
