#include "wav/broadcast_fields.h"

#include <type_traits>

#include "streams/text.h"

namespace quendra {
namespace {

template <class Getter>
struct Property;

template <class Type, class Record>
struct Property<Type (Record::*)() const> {
  using Value = Type;
  static constexpr bool kInBEXT = std::is_same_v<Record, TBEXT>;
  static constexpr auto kRecord = std::get<Record TWAVTag::*>(std::pair(&TWAVTag::BEXT, &TWAVTag::CART));
};

template <auto Get>
std::u16string ReadProperty(const TWAVTag& tag) {
  using Traits = Property<decltype(Get)>;
  const auto& record = tag.*Traits::kRecord;
  if constexpr (std::is_integral_v<typename Traits::Value>) {
    return ToDecimal((record.*Get)());
  } else {
    return (record.*Get)();
  }
}

// A text that is no number stands for 0. The 16-bit fields take the low bits, so that a negative loudness is stored
// as EBU Tech 3285 has it; a 32-bit field refuses a number that it cannot hold.
template <class Integer>
std::optional<Integer> NumberFor(std::u16string_view text) {
  if constexpr (sizeof(Integer) == sizeof(uint32_t)) {
    const bool isNumber = ParseInt64(text) || ParseUnsigned(text);
    const auto value = ParseInteger<Integer>(text);
    if (isNumber && !value) return std::nullopt;
  }
  return LowBitsOfNumber<Integer>(text);
}

template <auto Get, auto Set>
bool WriteProperty(TWAVTag& tag, std::u16string_view text) {
  using Traits = Property<decltype(Get)>;
  auto& record = tag.*Traits::kRecord;
  if constexpr (std::is_integral_v<typename Traits::Value>) {
    const auto value = NumberFor<typename Traits::Value>(text);
    if (!value) return false;
    (record.*Set)(*value);
  } else {
    (record.*Set)(text);
  }
  return true;
}

template <auto Get, auto Set>
constexpr BroadcastField Field(std::u16string_view name) {
  const auto record = Property<decltype(Get)>::kInBEXT ? BroadcastRecord::BEXT : BroadcastRecord::CART;
  return {name, record, ReadProperty<Get>, WriteProperty<Get, Set>};
}

template <int Index>
std::u16string ReadTimer(const TWAVTag& tag) {
  const TCART_TIMER timer = tag.CART.GetPostTimer(Index).value();
  return timer.Usage + u' ' + ToDecimal(timer.Value);
}

template <int Index>
bool WriteTimer(TWAVTag& tag, std::u16string_view text) {
  const auto [usage, value] = SplitAt(text, u' ').value_or(std::pair(std::u16string_view(), text));
  const auto number = NumberFor<uint32_t>(value);
  return number && tag.CART.SetPostTimer(Index, {std::u16string(usage), *number});
}

template <int Index>
constexpr BroadcastField Timer(std::u16string_view name) {
  return {name, BroadcastRecord::CART, ReadTimer<Index>, WriteTimer<Index>};
}

constexpr BroadcastField kBroadcastFields[] = {
    Field<&TBEXT::Description, &TBEXT::SetDescription>(u"BEXT Description"),
    Field<&TBEXT::Originator, &TBEXT::SetOriginator>(u"BEXT Originator"),
    Field<&TBEXT::OriginatorReference, &TBEXT::SetOriginatorReference>(u"BEXT OriginatorReference"),
    Field<&TBEXT::OriginationDate, &TBEXT::SetOriginationDate>(u"BEXT OriginationDate"),
    Field<&TBEXT::OriginationTime, &TBEXT::SetOriginationTime>(u"BEXT OriginationTime"),
    Field<&TBEXT::TimeReference, &TBEXT::SetTimeReference>(u"BEXT TimeReference"),
    Field<&TBEXT::Version, &TBEXT::SetVersion>(u"BEXT Version"),
    Field<&TBEXT::UMID, &TBEXT::SetUMID>(u"BEXT UMID"),
    Field<&TBEXT::LoudnessValue, &TBEXT::SetLoudnessValue>(u"BEXT LoudnessValue"),
    Field<&TBEXT::LoudnessRange, &TBEXT::SetLoudnessRange>(u"BEXT LoudnessRange"),
    Field<&TBEXT::MaxTruePeakLevel, &TBEXT::SetMaxTruePeakLevel>(u"BEXT MaxTruePeakLevel"),
    Field<&TBEXT::MaxMomentaryLoudness, &TBEXT::SetMaxMomentaryLoudness>(u"BEXT MaxMomentaryLoudness"),
    Field<&TBEXT::MaxShortTermLoudness, &TBEXT::SetMaxShortTermLoudness>(u"BEXT MaxShortTermLoudness"),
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

std::span<const BroadcastField> BroadcastFields() { return kBroadcastFields; }

const BroadcastField* FindBroadcastField(std::u16string_view name) {
  for (const BroadcastField& field : kBroadcastFields)
    if (SameText(field.name, name)) return &field;
  return nullptr;
}

}  // namespace quendra
