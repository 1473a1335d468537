/*
 * Builds a constant table that ties the name of each broadcast field to a function that reads it
 * as text and one that writes it from text. The templates derive both from a getter and a setter
 * of TBEXT or TCART: the getter's type tells which record of the tag to use and whether the value
 * is a number. Numbers are parsed and checked before the setter runs, so a refused text changes
 * nothing. The UMID and the post timers have writers of their own, as their setters can fail.
 * Callers take the whole table or look up one entry by name.
 */
#include "wav/broadcast_fields.h"

#include <limits>
#include <type_traits>

#include "streams/text.h"

namespace quendra {
namespace {

// Has no general definition, so anything but a const getter without parameters fails to compile.
template <class Getter>
struct Property;

template <class Type, class Record>
struct Property<Type (Record::*)() const> {
  using Value = Type;
  static constexpr bool kInBEXT = std::is_same_v<Record, TBEXT>;
  // Picks the member pointer by its type: a getter of TBEXT selects &TWAVTag::BEXT, one of TCART
  // selects &TWAVTag::CART. This works only while the two records are different types.
  static constexpr auto kRecord = std::get<Record TWAVTag::*>(std::pair(&TWAVTag::BEXT, &TWAVTag::CART));
};

template <auto Get>
std::u16string ReadProperty(const TWAVTag& tag) {
  using Traits = Property<decltype(Get)>;
  const auto& record = tag.*Traits::kRecord;
  // The branch must be decided at compile time, because the other one would not compile for this
  // type of value.
  if constexpr (std::is_integral_v<typename Traits::Value>) {
    return ToDecimal((record.*Get)());
  } else {
    return (record.*Get)();
  }
}

// A text that is no number stands for 0, and a number that the field cannot hold is refused. A loudness is a signed
// 16-bit number in EBU Tech 3285, so it may be given either way: -1 is stored as 65535.
template <class Integer, bool Signed = false>
std::optional<Integer> NumberFor(std::u16string_view text) {
  // Parsed as 32 bits so that both ranges fit. For a 16-bit field -32768 to 65535 is accepted,
  // while -32769 and 65536 are refused. The cast wraps negative numbers: -2300 becomes 65536 -
  // 2300 = 63236.
  if constexpr (Signed) {
    const auto value = FieldNumber<int32_t>(text);
    if (!value || *value < std::numeric_limits<std::make_signed_t<Integer>>::min() ||
        *value > std::numeric_limits<Integer>::max())
      return std::nullopt;
    return static_cast<Integer>(*value);
  } else {
    return FieldNumber<Integer>(text);
  }
}

// The type that the getter returns also decides how the text is parsed for the setter. Text
// setters report nothing, so a text field accepts every text.
template <auto Get, auto Set, bool Signed>
bool WriteProperty(TWAVTag& tag, std::u16string_view text) {
  using Traits = Property<decltype(Get)>;
  auto& record = tag.*Traits::kRecord;
  if constexpr (std::is_integral_v<typename Traits::Value>) {
    const auto value = NumberFor<typename Traits::Value, Signed>(text);
    if (!value) return false;
    (record.*Set)(*value);
  } else {
    (record.*Set)(text);
  }
  return true;
}

// The accessors are template arguments, so each entry gets its own pair of plain functions and the
// table needs no captured state.
template <auto Get, auto Set, bool Signed = false>
constexpr BroadcastField Field(std::u16string_view name) {
  const auto record = Property<decltype(Get)>::kInBEXT ? BroadcastRecord::BEXT : BroadcastRecord::CART;
  return {name, record, ReadProperty<Get>, WriteProperty<Get, Set, Signed>};
}

template <auto Get, auto Set>
constexpr BroadcastField Loudness(std::u16string_view name) {
  return Field<Get, Set, true>(name);
}

// SetUMID can refuse a text, and WriteProperty would lose that answer.
bool WriteUMID(TWAVTag& tag, std::u16string_view text) { return tag.BEXT.SetUMID(text); }

template <int Index>
std::u16string ReadTimer(const TWAVTag& tag) {
  // value() would raise for an index outside 0 to 7; the table uses just these eight.
  const TCART_TIMER timer = tag.CART.GetPostTimer(Index).value();
  // A usage of "MRK" with the value 48000 reads as "MRK 48000". With an empty usage the text
  // begins with the blank.
  return timer.Usage + u' ' + ToDecimal(timer.Value);
}

template <int Index>
bool WriteTimer(TWAVTag& tag, std::u16string_view text) {
  // Without a blank the whole text is taken as the value and the usage becomes empty: "48000" sets
  // just the number. An empty text, as Clear passes, therefore resets the timer to no usage and 0.
  const auto [usage, value] = SplitAt(text, u' ').value_or(std::pair(std::u16string_view(), text));
  const auto number = NumberFor<uint32_t>(value);
  // The number is tested first, so a value beyond 32 bits leaves the timer as it was.
  return number && tag.CART.SetPostTimer(Index, {std::u16string(usage), *number});
}

template <int Index>
constexpr BroadcastField Timer(std::u16string_view name) {
  return {name, BroadcastRecord::CART, ReadTimer<Index>, WriteTimer<Index>};
}

// The names must differ in more than case, since the lookup stops at the first match. The reserved
// bytes of the bext record have no entry, unlike those of the cart record.
constexpr BroadcastField kBroadcastFields[] = {
    Field<&TBEXT::Description, &TBEXT::SetDescription>(u"BEXT Description"),
    Field<&TBEXT::Originator, &TBEXT::SetOriginator>(u"BEXT Originator"),
    Field<&TBEXT::OriginatorReference, &TBEXT::SetOriginatorReference>(u"BEXT OriginatorReference"),
    Field<&TBEXT::OriginationDate, &TBEXT::SetOriginationDate>(u"BEXT OriginationDate"),
    Field<&TBEXT::OriginationTime, &TBEXT::SetOriginationTime>(u"BEXT OriginationTime"),
    Field<&TBEXT::TimeReference, &TBEXT::SetTimeReference>(u"BEXT TimeReference"),
    Field<&TBEXT::Version, &TBEXT::SetVersion>(u"BEXT Version"),
    {u"BEXT UMID", BroadcastRecord::BEXT, ReadProperty<&TBEXT::UMID>, WriteUMID},
    Loudness<&TBEXT::LoudnessValue, &TBEXT::SetLoudnessValue>(u"BEXT LoudnessValue"),
    Loudness<&TBEXT::LoudnessRange, &TBEXT::SetLoudnessRange>(u"BEXT LoudnessRange"),
    Loudness<&TBEXT::MaxTruePeakLevel, &TBEXT::SetMaxTruePeakLevel>(u"BEXT MaxTruePeakLevel"),
    Loudness<&TBEXT::MaxMomentaryLoudness, &TBEXT::SetMaxMomentaryLoudness>(u"BEXT MaxMomentaryLoudness"),
    Loudness<&TBEXT::MaxShortTermLoudness, &TBEXT::SetMaxShortTermLoudness>(u"BEXT MaxShortTermLoudness"),
    Field<&TBEXT::CodingHistory, &TBEXT::SetCodingHistory>(u"BEXT CodingHistory"),
    Field<&TCART::Version, &TCART::SetVersion>(u"CART Version"),
    Field<&TCART::Title, &TCART::SetTitle>(u"CART Title"),
    Field<&TCART::Artist, &TCART::SetArtist>(u"CART Artist"),
    Field<&TCART::CutID, &TCART::SetCutID>(u"CART CutID"),
    Field<&TCART::ClientID, &TCART::SetClientID>(u"CART ClientID"),
    Field<&TCART::Category, &TCART::SetCategory>(u"CART Category"),
    Field<&TCART::Classification, &TCART::SetClassification>(u"CART Classification"),
    Field<&TCART::OutCue, &TCART::SetOutCue>(u"CART OutCue"),
    Field<&TCART::StartDate, &TCART::SetStartDate>(u"CART StartDate"),
    Field<&TCART::StartTime, &TCART::SetStartTime>(u"CART StartTime"),
    Field<&TCART::EndDate, &TCART::SetEndDate>(u"CART EndDate"),
    Field<&TCART::EndTime, &TCART::SetEndTime>(u"CART EndTime"),
    Field<&TCART::ProducerAppID, &TCART::SetProducerAppID>(u"CART ProducerAppID"),
    Field<&TCART::ProducerAppVersion, &TCART::SetProducerAppVersion>(u"CART ProducerAppVersion"),
    Field<&TCART::UserDef, &TCART::SetUserDef>(u"CART UserDef"),
    Field<&TCART::LevelReference, &TCART::SetLevelReference>(u"CART LevelReference"),
    Timer<0>(u"CART PostTimer0"),
    Timer<1>(u"CART PostTimer1"),
    Timer<2>(u"CART PostTimer2"),
    Timer<3>(u"CART PostTimer3"),
    Timer<4>(u"CART PostTimer4"),
    Timer<5>(u"CART PostTimer5"),
    Timer<6>(u"CART PostTimer6"),
    Timer<7>(u"CART PostTimer7"),
    Field<&TCART::URL, &TCART::SetURL>(u"CART URL"),
    Field<&TCART::Reserved, &TCART::SetReserved>(u"CART Reserved"),
    Field<&TCART::TagText, &TCART::SetTagText>(u"CART TagText"),
};

}  // namespace

// The table is static, so the span and the pointers from FindBroadcastField stay valid for the
// whole run.
std::span<const BroadcastField> BroadcastFields() { return kBroadcastFields; }

const BroadcastField* FindBroadcastField(std::u16string_view name) {
  for (const BroadcastField& field : kBroadcastFields)
    if (SameText(field.name, name)) return &field;
  return nullptr;
}

}  // namespace quendra
