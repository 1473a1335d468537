// Loading a handle from a channel of the BASS audio library, which the calling program must have loaded.
#include "model/bridges/pictures.h"
#include "model/tags.h"
#include "platform/module.h"
#include "streams/name_value.h"
#include "vorbis/base64.h"

namespace quendra {
namespace {

// Null when the channel has no data of that kind. The data stays BASS's own, and does not say how long it is.
using ChannelGetTags = const char*(uint32_t channel, uint32_t kind);

ByteView Record(const char* data, size_t size) { return AsBytes({data, size}); }

StringList ReadOneString(const char* data) {
  return *data == '\0' ? StringList() : StringList{FromUTF8(AsBytes(data))};
}

// Zero-terminated strings, ended by an empty one.
StringList ReadStrings(const char* data) {
  StringList strings;
  for (std::string_view next = data; !next.empty(); next = next.data() + next.size() + 1)
    strings.push_back(FromUTF8(AsBytes(next)));
  return strings;
}

template <const char16_t* Name>
StringList ReadDSDText(const char* data) {
  return {JoinNameValue(Name, FromANSI(AsBytes(data)))};
}

StringList ReadDSDComment(const char* data) {
  constexpr size_t kHeaderSize = 14;
  ByteReader in(Record(data, kHeaderSize));
  std::u16string date = ToDecimal(in.U16LE());
  for (const char16_t separator : {u'-', u'-', u' ', u':'}) date += separator + ToDecimal(in.U8());
  in.Skip(4);  // What the comment refers to.
  return {u"RECORDINGDATE=" + date, u"COMMENT=" + FromANSI(Record(data + kHeaderSize, in.U32LE()))};
}

// A value that does not decode gives the fields before the damage, and no picture bytes.
TCoverArt DecodeMetadataBlockPicture(std::u16string_view value) {
  const Bytes block = Base64Decode(ToANSI(value));
  const auto [info, complete] = ParsePictureBlock(block);
  TCoverArt picture = PictureOfBlock(info, complete ? ToBytes(info.PictureData) : Bytes());
  picture.PictureFormat = PictureFormatOfMIMEType(picture.MIMEType);
  if (!complete) picture.Opaque = MakeOpaque({ttNone});
  return picture;
}

void LoadNullTerminatedStrings(TTags& tags, std::u16string_view listName, const StringList& lines) {
  for (const std::u16string& line : lines) {
    const auto [name, value] = SplitNameValue(line);
    if (name.empty()) {
      tags.Add(listName).Value = line;
    } else if (SameText(name, kOggPictureName)) {
      AppendPictures(tags, {DecodeMetadataBlockPicture(value)});
    } else {
      tags.Add(name).Value = value;
    }
  }
  tags.Loaded = true;
}

void LoadID3v1(TTags& tags, const char* data) { tags.ID3v1Tag.LoadFromMemory(data); }

void LoadID3v2(TTags& tags, const char* data) {
  tags.ID3v2Tag.LoadFromMemory(data);
  tags.ID3v2Tag.DeCompressAllFrames();
}

void LoadNullTerminatedWAVRIFFINFOStrings(TTags& tags, const char* data) {
  for (const std::u16string& line : ReadStrings(data)) {
    const auto [name, value] = SplitNameValue(line);
    if (name.empty()) continue;
    TWAVTagFrame& item = tags.WAVTag.AddFrame(name);
    item.SetAsText(value);
    item.Format = TWAVTagFrameFormat::ffText;
  }
  tags.WAVTag.Loaded = true;
  tags.Loaded = true;
}

// The fixed record, followed by a zero-terminated text.
template <auto Member, auto SetText>
void LoadBroadcastRecord(TTags& tags, const char* data) {
  auto& record = tags.WAVTag.*Member;
  record.SetRecordBytes(Record(data, record.kRecordSize));
  (record.*SetText)(FromUTF8(AsBytes(data + record.kRecordSize)));
  record.Loaded = true;
}

// Either lines for the unified list, under `listName` where they have no name, or data for a codec object.
struct Kind {
  uint32_t number;
  std::u16string_view listName;
  StringList (*readLines)(const char*) = nullptr;
  void (*loadCodec)(TTags&, const char*) = nullptr;
};

constexpr char16_t kArtist[] = u"ARTIST";
constexpr char16_t kTitle[] = u"TITLE";

constexpr Kind kKinds[] = {
    {.number = 0, .loadCodec = LoadID3v1},
    {.number = 1, .loadCodec = LoadID3v2},
    {2, u"OGG TAG", ReadStrings},
    {3, u"HTTP TAG", ReadStrings},
    {4, u"ICY TAG", ReadStrings},
    {5, u"META TAG", ReadOneString},
    {6, u"APE TAG", ReadStrings},
    {7, u"MP4 TAG", ReadStrings},
    {10, u"LYRICS3 TAG", ReadOneString},
    {13, u"MF TAG", ReadStrings},
    {.number = 0x100, .loadCodec = LoadNullTerminatedWAVRIFFINFOStrings},
    {.number = 0x101, .loadCodec = LoadBroadcastRecord<&TWAVTag::BEXT, &TBEXT::SetCodingHistory>},
    {.number = 0x102, .loadCodec = LoadBroadcastRecord<&TWAVTag::CART, &TCART::SetTagText>},
    {0x103, u"RIFF DISP TAG", ReadOneString},
    {0x10000, u"MOD MUSIC NAME", ReadOneString},
    {8, u"WMA TAG", ReadStrings},
    {0x13100, u"DSD IFF TAG", ReadDSDComment},
    {0x13000, u"DSD IFF TAG", ReadDSDText<kArtist>},
    {0x13001, u"DSD IFF TAG", ReadDSDText<kTitle>},
};

}  // namespace

Result TTags::LoadFromBASS(uint32_t channel) {
  Clear();
  const Module bass = Module::FindLoaded(kBassModuleName);
  if (!bass) return Result::BassNotLoaded;
  auto* const getTags = bass.Find<ChannelGetTags>("BASS_ChannelGetTags");
  if (getTags == nullptr) return Result::BassFunctionMissing;

  for (const Kind& kind : kKinds) {
    const char* data = getTags(channel, kind.number);
    if (data == nullptr) continue;
    if (kind.loadCodec != nullptr) {
      kind.loadCodec(*this, data);
    } else {
      LoadNullTerminatedStrings(*this, kind.listName, kind.readLines(data));
    }
  }
  LoadTags();
  return Result::Ok;
}

}  // namespace quendra
