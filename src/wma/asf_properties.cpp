/*
 * Derives read-only attributes from an ASF header that has already been parsed, and reads the
 * first entry of its codec list. The header's properties, object identifiers and stream types are
 * first gathered into one record; a constant table then turns that record into values, row by row.
 * The same table decides whether a name counts as computed, so a new row takes effect in both
 * places. The stream is needed for the stream types and the codec list, which the parsed header
 * does not hold.
 */
#include "wma/asf_properties.h"

#include <algorithm>
#include <initializer_list>

namespace quendra {
namespace {

constexpr Guid kStreamProperties = MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE6'00C00C205365);
constexpr Guid kCodecList = MakeGuid(0x86D15240, 0x311D, 0x11D0, 0xA3A4'00A0C90348F6);
constexpr Guid kScriptCommands = MakeGuid(0x1EFB1A30, 0x0B62, 0x11D0, 0xA39B'00A0C90348F6);
constexpr Guid kEncryption = MakeGuid(0x2211B3FB, 0xBD23, 0x11D2, 0xB4B7'00A0C955FC6E);
constexpr Guid kExtendedEncryption = MakeGuid(0x298AE614, 0x2622, 0x4C17, 0xB935'DAE07EE9289C);
constexpr Guid kAdvancedEncryption = MakeGuid(0x43058533, 0x6981, 0x49E6, 0x9B74'AD12CB86D58C);

constexpr Guid kAudioMedia = MakeGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD'00805F5C442B);
constexpr Guid kVideoMedia = MakeGuid(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8FD'00805F5C442B);
constexpr Guid kCommandMedia = MakeGuid(0x59DACFC0, 0x59E6, 0x11D0, 0xA3AC'00A0C90348F6);
constexpr Guid kJFIFMedia = MakeGuid(0xB61BE100, 0x5B4E, 0x11CF, 0xA8FD'00805F5C442B);
constexpr Guid kDegradableJPEGMedia = MakeGuid(0x35907DE0, 0xE415, 0x11CF, 0xA917'00805F5C442B);
constexpr Guid kFileTransferMedia = MakeGuid(0x91BD222C, 0xF21C, 0x497A, 0x8B6D'5AA86BFC0185);
constexpr Guid kBinaryMedia = MakeGuid(0x3AFB65E2, 0x47EF, 0x40F2, 0xAC2C'70A90D71D343);

// An aggregate: the brace initialisation in ComputeAsfAttributes fills the base first and
// hasPictures second, so hasPictures must stay the first member.
struct Facts : AsfFileProperties {
  // True when at least one of the given identifiers occurs in the header.
  bool Has(std::initializer_list<Guid> any) const { return std::ranges::find_first_of(parts, any) != parts.end(); }

  // Takes the preroll out of the play duration. A play duration of 50,000,000 units with a preroll
  // of 3,000 ms gives 50,000,000 - 30,000,000 = 20,000,000 units, or 2 seconds.
  uint64_t Duration() const {
    constexpr uint64_t kUnitsPerMillisecond = 10'000;
    // Dividing the duration, instead of multiplying the preroll, keeps a huge preroll from
    // overflowing; past this test the subtraction cannot go below zero.
    if (broadcast || preroll > playDuration / kUnitsPerMillisecond) return 0;
    return playDuration - preroll * kUnitsPerMillisecond;
  }

  bool hasPictures = false;
  // The identifiers of the header's objects, and the types of the streams.
  std::vector<Guid> parts;
};

struct Computed {
  std::u16string_view name;
  WMT_ATTR_DATATYPE type;
  uint64_t (*value)(const Facts&);
};

// The order of the rows is the order in which the attributes are returned.
constexpr Computed kComputed[] = {
    {u"Duration", WMT_TYPE_QWORD, [](const Facts& f) { return f.Duration(); }},
    {u"Bitrate", WMT_TYPE_DWORD, [](const Facts& f) -> uint64_t { return f.maximumBitrate; }},
    {u"CurrentBitrate", WMT_TYPE_DWORD, [](const Facts& f) -> uint64_t { return f.maximumBitrate; }},
    {u"OptimalBitrate", WMT_TYPE_DWORD, [](const Facts& f) -> uint64_t { return f.maximumBitrate; }},
    {u"FileSize", WMT_TYPE_QWORD, [](const Facts& f) -> uint64_t { return f.broadcast ? 0 : f.fileSize; }},
    {u"Seekable", WMT_TYPE_BOOL, [](const Facts& f) -> uint64_t { return f.seekable; }},
    {u"Broadcast", WMT_TYPE_BOOL, [](const Facts& f) -> uint64_t { return f.broadcast; }},
    {u"Is_Protected", WMT_TYPE_BOOL,
     [](const Facts& f) -> uint64_t {
       return f.Has({kEncryption, kExtendedEncryption, kAdvancedEncryption});
     }},
    {u"HasAudio", WMT_TYPE_BOOL, [](const Facts& f) -> uint64_t { return f.Has({kAudioMedia}); }},
    {u"HasVideo", WMT_TYPE_BOOL, [](const Facts& f) -> uint64_t { return f.Has({kVideoMedia}); }},
    {u"HasImage", WMT_TYPE_BOOL,
     [](const Facts& f) -> uint64_t {
       return f.Has({kJFIFMedia, kDegradableJPEGMedia});
     }},
    {u"HasScript", WMT_TYPE_BOOL,
     [](const Facts& f) -> uint64_t {
       return f.Has({kCommandMedia, kScriptCommands});
     }},
    {u"HasArbitraryDataStream", WMT_TYPE_BOOL, [](const Facts& f) -> uint64_t { return f.Has({kBinaryMedia}); }},
    {u"HasFileTransferStream", WMT_TYPE_BOOL, [](const Facts& f) -> uint64_t { return f.Has({kFileTransferMedia}); }},
    {u"HasAttachedImages", WMT_TYPE_BOOL, [](const Facts& f) -> uint64_t { return f.hasPictures; }},
    // 1 is ASF; the runtime's other storage format is MP3.
    {u"WM/ContainerFormat", WMT_TYPE_DWORD, [](const Facts&) -> uint64_t { return 1; }},
};

}  // namespace

std::vector<WMAAttribute> ComputeAsfAttributes(TStream& stream, const AsfHeader& header, bool hasPictures) {
  Facts facts{header.properties, hasPictures};
  // A Stream Properties object begins with the type of its stream, which says more than the
  // object's own identifier and so takes its place. A body too short for a GUID raises
  // EStreamError.
  for (const AsfObject& object : header.objects)
    facts.parts.push_back(object.id == kStreamProperties ? AsfReader(stream, object.body).ID() : object.id);

  std::vector<WMAAttribute> attributes;
  attributes.reserve(std::size(kComputed));
  // The row's type sets the width of the value: a BOOL takes four bytes, a QWORD eight.
  for (const auto& [name, type, value] : kComputed)
    attributes.push_back({std::u16string(name), type, ToWMAInteger(value(facts), type)});
  return attributes;
}

bool IsComputedAsfAttribute(std::u16string_view name) {
  return std::ranges::find(kComputed, name, &Computed::name) != std::end(kComputed);
}

WMACodecInfo ReadFirstAsfCodec(TStream& stream, const AsfHeader& header) {
  const AsfObject* list = header.Find(kCodecList);
  if (list == nullptr) return {};
  // The list is only there to be shown, so a short one does not count as damage.
  const Bytes body = stream.BytesAt(list->body.offset, list->body.size);
  // Missing bytes read as zeros, so a list cut off before its count has no codecs, and one cut off
  // later has empty texts.
  ByteReader in = ByteReader::ZeroFilled(body);
  in.Skip(sizeof(Guid));
  if (in.U32LE() == 0) return {};
  in.Skip(2);  // The codec's type.
  // The length counts UTF-16 characters, so 5 stands for 10 bytes.
  const auto takeText = [&in] { return FromWMAString(in.Take(2 * in.U16LE())); };
  // Braces evaluate from left to right, which the name and the description rely on, as they follow
  // each other in the list.
  return {takeText(), takeText()};
}

}  // namespace quendra
