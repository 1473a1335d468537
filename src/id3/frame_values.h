// What the typed accessors of an ID3v2 tag give, and the text forms of genres and dates inside frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "id3/frame_id.h"
#include "streams/date_time.h"
#include "streams/text.h"

namespace quendra {

// The index of the frame that a search found, with what it holds; -1 and an empty value when there is none.
template <class Content>
struct ID3v2Found {
  int Index = -1;
  Content Value{};
};

// COMM, USLT and, without a description, USER.
struct ID3v2Content {
  TLanguageID LanguageID = kNoLanguageID;
  std::u16string Description;
  std::u16string Text;
};

// TXXX and WXXX.
struct ID3v2DescribedText {
  std::u16string Description;
  std::u16string Text;
};

struct ID3v2DescribedValues {
  std::u16string Description;
  StringList Values;
};

struct ID3v2Picture {
  std::u16string MIMEType;
  int32_t CoverType = 0;
  std::u16string Description;
  Bytes Data;
};

// Views into a frame's body. The texts come without byte-order mark and terminator.
struct ID3v2PictureView {
  int32_t Encoding = 0;
  ByteView MIMEType;
  int32_t CoverType = 0;
  ByteView Description;
  // Whether the terminator follows inside the body, so that the description can be handed out as a C string.
  bool DescriptionTerminated = false;
  ByteView Data;
};

struct ID3v2Popularimeter {
  std::u16string Email;
  uint8_t Rating = 0;
  uint64_t PlayCounter = 0;
};

template <class BytesOrText>
struct ID3v2FileIdentifier {
  std::u16string OwnerIdentifier;
  BytesOrText Identifier;
};

struct ID3v2Object {
  std::u16string MIMEType;
  std::u16string EncapsulatedObjectFilename;
  std::u16string ContentDescription;
  Bytes EncapsulatedObject;
};

struct ID3v2Ownership {
  std::u16string PricePaid;
  // YYYYMMDD.
  std::u16string DateOfPurchase;
  std::u16string Seller;
  // DateOfPurchase, converted.
  TDateTime Date = 0;
};

struct ID3v2AudioEncryption {
  std::u16string OwnerIdentifier;
  uint16_t PreviewStart = 0;
  uint16_t PreviewLength = 0;
  Bytes EncryptionInfo;
};

struct ID3v2AlbumColors {
  uint32_t TitleColor = 0;
  uint32_t TextColor = 0;
};

using TID3v2SampleCache = Bytes;

// The defaults are those of the first format, which has no header.
struct ID3v2Samples {
  uint8_t Version = 1;
  int32_t Channels = 2;
  TID3v2SampleCache Cache;
};

// Resolves references such as "(17)" and "(RX)" in a TCON value.
std::u16string DecodeID3v2Genre(std::u16string_view value);

// YYYY-MM-DDTHH:MM:SS. A part that is missing or out of range is taken from 2000-01-01T00:00:00.
std::u16string DateTimeToID3v2Timestamp(TDateTime dateTime);
TDateTime ID3v2TimestampToDateTime(std::u16string_view text);

struct ID3v2Date {
  TDateTime Date = 0;
  // A part was replaced as in a timestamp.
  bool Invalid = false;
};

// YYYYMMDD.
std::u16string DateToDateString(TDateTime date);
ID3v2Date DateStringToDate(std::u16string_view text);

}  // namespace quendra
