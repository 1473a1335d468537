// The broadcast extension ("bext", EBU Tech 3285) and the cart chunk ("cart", AES46): each a fixed record and a text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wav/wav_text.h"

namespace quendra {

// The fields of the fixed bext record. The array lengths are the stored widths, but the struct is
// no image of the file: TimeReference is stored at offset 338, where a compiler would put padding
// before it. A new or moved field therefore has to be changed in BEXTLayout too.
struct TAG_BEXT {
  // Compares raw bytes, so two records can differ although all their texts read the same, for
  // example in what follows a zero byte.
  bool operator==(const TAG_BEXT&) const = default;

  std::array<uint8_t, 256> Description{};
  std::array<uint8_t, 32> Originator{};
  std::array<uint8_t, 32> OriginatorReference{};
  // Ten characters hold a date such as yyyy-mm-dd exactly, with no room for a closing zero byte.
  std::array<uint8_t, 10> OriginationDate{};
  std::array<uint8_t, 8> OriginationTime{};
  // Counts samples since midnight: one hour at 48000 Hz is 172800000. The standard stores a low
  // and a high 32-bit half, which is the same as one little-endian 64-bit number.
  uint64_t TimeReference = 0;
  // Decides whether the UMID can be read: TBEXT::UMID gives nothing for 0.
  uint16_t Version = 0;
  std::array<uint8_t, 64> UMID{};
  // This and the next four are signed hundredths in the standard, held here as raw 16 bits: -23.00
  // LUFS is -2300 and is kept as 63236.
  uint16_t LoudnessValue = 0;
  uint16_t LoudnessRange = 0;
  uint16_t MaxTruePeakLevel = 0;
  uint16_t MaxMomentaryLoudness = 0;
  uint16_t MaxShortTermLoudness = 0;
  std::array<uint8_t, 180> Reserved{};
};

// Holds the fixed record and the coding history of a bext chunk apart. The text accessors convert
// from and to the stored bytes on every call, so a direct change to BEXTChunk shows at once.
class TBEXT {
 public:
  // The sum of the stored field widths in TAG_BEXT, and so the length of what RecordBytes returns.
  static constexpr size_t kRecordSize = 602;

  // Neither of these changes Loaded.
  void Clear();
  // The coding history is copied as text, so without what follows a zero byte.
  void Assign(const TBEXT& source);

  // The fixed part of the chunk's body as it is stored. Bytes that are missing count as zeros.
  Bytes RecordBytes() const;
  // Leaves the coding history alone; it has to be set by itself.
  void SetRecordBytes(ByteView bytes);

  std::u16string Description() const { return ReadFixedTextField(BEXTChunk.Description); }
  void SetDescription(std::u16string_view text) { WriteFixedTextField(text, BEXTChunk.Description); }
  std::u16string Originator() const { return ReadFixedTextField(BEXTChunk.Originator); }
  void SetOriginator(std::u16string_view text) { WriteFixedTextField(text, BEXTChunk.Originator); }
  std::u16string OriginatorReference() const { return ReadFixedTextField(BEXTChunk.OriginatorReference); }
  void SetOriginatorReference(std::u16string_view text) { WriteFixedTextField(text, BEXTChunk.OriginatorReference); }
  std::u16string OriginationDate() const { return ReadFixedTextField(BEXTChunk.OriginationDate); }
  void SetOriginationDate(std::u16string_view text) { WriteFixedTextField(text, BEXTChunk.OriginationDate); }
  std::u16string OriginationTime() const { return ReadFixedTextField(BEXTChunk.OriginationTime); }
  void SetOriginationTime(std::u16string_view text) { WriteFixedTextField(text, BEXTChunk.OriginationTime); }
  uint64_t TimeReference() const { return BEXTChunk.TimeReference; }
  void SetTimeReference(uint64_t value) { BEXTChunk.TimeReference = value; }
  uint16_t Version() const { return BEXTChunk.Version; }
  // Going to 0 makes the UMID read as empty without erasing it, and going back to another version
  // shows it again.
  void SetVersion(uint16_t value) { BEXTChunk.Version = value; }
  // Hexadecimal bytes between blanks: "06 0A 2B". Reads as empty in version 0, which has no UMID. A part that is no
  // number stands for 0; false, with nothing stored, for a number beyond FF, which no byte holds.
  std::u16string UMID() const;
  // Does not raise the version: in version 0 the bytes are stored, yet UMID still reads as empty.
  bool SetUMID(std::u16string_view text);
  std::u16string Reserved() const { return ReadFixedTextField(BEXTChunk.Reserved); }
  void SetReserved(std::u16string_view text) { WriteFixedTextField(text, BEXTChunk.Reserved); }
  std::u16string CodingHistory() const { return ReadFixedTextField(CodingHistoryBytes); }
  // Replaces the bytes as a whole. Unlike the fixed fields, this text has no set width.
  void SetCodingHistory(std::u16string_view text) { CodingHistoryBytes = StringToANSIOrUTF8Bytes(text); }
  // The loudness getters return the raw bits, so a caller must convert to a signed 16-bit number
  // to see a negative level.
  uint16_t LoudnessValue() const { return BEXTChunk.LoudnessValue; }
  void SetLoudnessValue(uint16_t value) { BEXTChunk.LoudnessValue = value; }
  uint16_t LoudnessRange() const { return BEXTChunk.LoudnessRange; }
  void SetLoudnessRange(uint16_t value) { BEXTChunk.LoudnessRange = value; }
  uint16_t MaxTruePeakLevel() const { return BEXTChunk.MaxTruePeakLevel; }
  void SetMaxTruePeakLevel(uint16_t value) { BEXTChunk.MaxTruePeakLevel = value; }
  uint16_t MaxMomentaryLoudness() const { return BEXTChunk.MaxMomentaryLoudness; }
  void SetMaxMomentaryLoudness(uint16_t value) { BEXTChunk.MaxMomentaryLoudness = value; }
  uint16_t MaxShortTermLoudness() const { return BEXTChunk.MaxShortTermLoudness; }
  void SetMaxShortTermLoudness(uint16_t value) { BEXTChunk.MaxShortTermLoudness = value; }

  TAG_BEXT BEXTChunk;
  // Not part of RecordBytes, so whoever stores the chunk has to add it after the record.
  Bytes CodingHistoryBytes;
  // Whether the record came from a load, as BroadcastField::IsLoaded reports. The setters here do
  // not touch it.
  bool Loaded = false;
};

// Takes 8 bytes in the chunk: a four-character usage and a little-endian value. The eight timers
// fill 64 bytes.
struct TAG_CART_TIMER {
  bool operator==(const TAG_CART_TIMER&) const = default;

  FourCC Usage;
  uint32_t Value = 0;
};

using TTAG_CART_TIMERS = std::array<TAG_CART_TIMER, 8>;

// The fields of the fixed cart record, with their stored widths. As with TAG_BEXT, the order in
// the file is given by CARTLayout, which must name each field that is to be read and written.
struct TAG_CART {
  bool operator==(const TAG_CART&) const = default;

  // Four characters of text, while the version in TAG_BEXT is a number.
  std::array<uint8_t, 4> Version{};
  std::array<uint8_t, 64> Title{};
  std::array<uint8_t, 64> Artist{};
  std::array<uint8_t, 64> CutID{};
  std::array<uint8_t, 64> ClientID{};
  std::array<uint8_t, 64> Category{};
  std::array<uint8_t, 64> Classification{};
  std::array<uint8_t, 64> OutCue{};
  std::array<uint8_t, 10> StartDate{};
  std::array<uint8_t, 8> StartTime{};
  std::array<uint8_t, 10> EndDate{};
  std::array<uint8_t, 8> EndTime{};
  std::array<uint8_t, 64> ProducerAppID{};
  std::array<uint8_t, 64> ProducerAppVersion{};
  std::array<uint8_t, 64> UserDef{};
  // Apart from the timer values this is the one number in the record; the other fields are text or
  // reserved bytes.
  uint32_t dwLevelReference = 0;
  TTAG_CART_TIMERS PostTimer{};
  std::array<uint8_t, 276> Reserved{};
  // Stored last, at offset 1024, right behind the reserved bytes.
  std::array<uint8_t, 1024> URL{};
};

// A post timer as callers see it.
struct TCART_TIMER {
  // May have any length here. The cut to four characters happens in SetPostTimer, so a longer
  // usage does not read back in full.
  std::u16string Usage;
  uint32_t Value = 0;
};

// Holds the fixed record and the tag text of a cart chunk apart, in the same way as TBEXT does for
// its chunk.
class TCART {
 public:
  // The sum of the stored field widths in TAG_CART: 748 bytes up to the end of the timers, 276
  // reserved and 1024 for the URL.
  static constexpr size_t kRecordSize = 2048;

  // Neither of these changes Loaded.
  void Clear();
  // The tag text is copied as text, so without what follows a zero byte.
  void Assign(const TCART& source);

  // The fixed part of the chunk's body as it is stored. Bytes that are missing count as zeros.
  Bytes RecordBytes() const;
  // Leaves the tag text and Loaded as they are.
  void SetRecordBytes(ByteView bytes);

  std::u16string Version() const { return ReadFixedTextField(CARTChunk.Version); }
  void SetVersion(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.Version); }
  std::u16string Title() const { return ReadFixedTextField(CARTChunk.Title); }
  void SetTitle(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.Title); }
  std::u16string Artist() const { return ReadFixedTextField(CARTChunk.Artist); }
  void SetArtist(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.Artist); }
  std::u16string CutID() const { return ReadFixedTextField(CARTChunk.CutID); }
  void SetCutID(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.CutID); }
  std::u16string ClientID() const { return ReadFixedTextField(CARTChunk.ClientID); }
  void SetClientID(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.ClientID); }
  std::u16string Category() const { return ReadFixedTextField(CARTChunk.Category); }
  void SetCategory(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.Category); }
  std::u16string Classification() const { return ReadFixedTextField(CARTChunk.Classification); }
  void SetClassification(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.Classification); }
  std::u16string OutCue() const { return ReadFixedTextField(CARTChunk.OutCue); }
  void SetOutCue(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.OutCue); }
  std::u16string StartDate() const { return ReadFixedTextField(CARTChunk.StartDate); }
  void SetStartDate(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.StartDate); }
  std::u16string StartTime() const { return ReadFixedTextField(CARTChunk.StartTime); }
  void SetStartTime(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.StartTime); }
  std::u16string EndDate() const { return ReadFixedTextField(CARTChunk.EndDate); }
  void SetEndDate(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.EndDate); }
  std::u16string EndTime() const { return ReadFixedTextField(CARTChunk.EndTime); }
  void SetEndTime(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.EndTime); }
  std::u16string ProducerAppID() const { return ReadFixedTextField(CARTChunk.ProducerAppID); }
  void SetProducerAppID(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.ProducerAppID); }
  std::u16string ProducerAppVersion() const { return ReadFixedTextField(CARTChunk.ProducerAppVersion); }
  void SetProducerAppVersion(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.ProducerAppVersion); }
  std::u16string UserDef() const { return ReadFixedTextField(CARTChunk.UserDef); }
  void SetUserDef(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.UserDef); }
  uint32_t LevelReference() const { return CARTChunk.dwLevelReference; }
  void SetLevelReference(uint32_t value) { CARTChunk.dwLevelReference = value; }
  // Gives the stored form of all eight timers by reference, so it shows later changes and must not
  // outlive this object. GetPostTimer returns a copy of one timer with its usage as text.
  const TTAG_CART_TIMERS& PostTimer() const { return CARTChunk.PostTimer; }
  // Replaces all eight timers at once and cannot fail, as the array type fixes their number.
  void SetPostTimer(const TTAG_CART_TIMERS& timers) { CARTChunk.PostTimer = timers; }
  std::u16string Reserved() const { return ReadFixedTextField(CARTChunk.Reserved); }
  void SetReserved(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.Reserved); }
  std::u16string URL() const { return ReadFixedTextField(CARTChunk.URL); }
  void SetURL(std::u16string_view text) { WriteFixedTextField(text, CARTChunk.URL); }
  std::u16string TagText() const { return ReadFixedTextField(TagTextBytes); }
  // Sets the text behind the record, which has no set width and is not in RecordBytes.
  void SetTagText(std::u16string_view text) { TagTextBytes = StringToANSIOrUTF8Bytes(text); }

  // These fail for an index other than 0 to 7. A usage is cut to four characters or filled up with zero bytes.
  std::optional<TCART_TIMER> GetPostTimer(int index) const;
  bool SetPostTimer(int index, const TCART_TIMER& timer);
  // The empty timer stores four zero bytes as the usage and 0 as the value. The result is false
  // just for a bad index.
  bool ClearPostTimer(int index) { return SetPostTimer(index, {}); }

  TAG_CART CARTChunk;
  Bytes TagTextBytes;
  // Set from outside this class; Clear keeps it, so an emptied record can still count as loaded.
  bool Loaded = false;
};

}  // namespace quendra
