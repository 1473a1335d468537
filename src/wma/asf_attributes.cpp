/*
 * Turns the records of the four attribute objects into lists of offered and kept attributes, and
 * turns those lists back into object bodies for a save. Reading runs through one Collector, which
 * must see the description's fields before the descriptors so that it can recognise copies of
 * them. Building starts with Place, which assigns an object to each offer; BuildFields and
 * BuildRecords then convert added values and copy placed ones by range. The ranges point into the
 * stream that was read, so building needs that stream with its content unchanged.
 */
#include "wma/asf_attributes.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "streams/byte_writer.h"
#include "streams/text.h"
#include "wma/asf_properties.h"
#include "wma/wma_picture.h"

namespace quendra {
namespace {

using Reason = AsfKeptRecord::Reason;

// The fields of the Content Description, in their order.
constexpr std::u16string_view kFieldNames[] = {u"Title", u"Author", u"Copyright", u"Description", u"Rating"};
constexpr size_t kFieldCount = std::size(kFieldNames);

// By their numbers in the file.
constexpr WMT_ATTR_DATATYPE kTypes[] = {WMT_TYPE_STRING, WMT_TYPE_BINARY, WMT_TYPE_BOOL, WMT_TYPE_DWORD,
                                        WMT_TYPE_QWORD,  WMT_TYPE_WORD,   WMT_TYPE_GUID};

// Outside the Metadata Library.
constexpr size_t kLargestValue = 0xFFFF;
// In the file, a picture has its type and size where the runtime's form has the packed record.
constexpr size_t kPictureHeadSize = 5;
// The bytes by which a picture's head grows when it is converted from the file's form. ReadPicture
// leaves this much room in front of the value, so the data need not move.
constexpr size_t kPictureGrowth = kWMAPictureRecordSize - kPictureHeadSize;

// Place passes an upper-cased name, so the match relies on SameText ignoring case.
std::optional<size_t> FieldOf(std::u16string_view name) {
  for (size_t field = 0; field < kFieldCount; ++field)
    if (SameText(name, kFieldNames[field])) return field;
  return std::nullopt;
}

[[noreturn]] void Damaged() { throw EStreamError("An ASF attribute object is damaged."); }

// UTF-16 text has whole characters, so an odd length is off by a byte, and so is all that follows it.
uint16_t TextLength(AsfReader& in) {
  const uint16_t length = in.U16LE();
  if (length % 2 != 0) Damaged();
  return length;
}

// A string is judged by its trimmed text, because ReadAttribute adds a terminator and even an
// empty text then takes two bytes.
bool IsEmpty(WMT_ATTR_DATATYPE type, ByteView value) {
  return (type == WMT_TYPE_STRING ? TrimWMAString(value) : value).empty();
}

// Reading.

// The number of a string in the file.
constexpr uint16_t kStoredString = 0;

// One record as parsed, whatever its layout. The value is only a range, so walking over a record
// does not load it, and the type is still the file's number, which may lie outside kTypes.
struct Record {
  std::u16string name;
  uint16_t type = 0;
  AsfRange value;
  bool foreign = false;
};

Record ReadDescriptor(AsfReader& in) {
  Record record;
  record.name = FromWMAString(in.Take(TextLength(in)));
  record.type = in.U16LE();
  const uint16_t valueSize = in.U16LE();
  if (record.type == kStoredString && valueSize % 2 != 0) Damaged();
  record.value = in.Skip(valueSize);
  return record;
}

// Here the name's length comes before the type and the value's size, but the name itself comes
// after them, so it can only be taken once both have been read.
Record ReadMetadataRecord(AsfReader& in) {
  Record record;
  const uint16_t language = in.U16LE();
  const uint16_t streamNumber = in.U16LE();
  record.foreign = language != 0 || streamNumber != 0;
  const uint16_t nameSize = TextLength(in);
  record.type = in.U16LE();
  const uint32_t valueSize = in.U32LE();
  if (record.type == kStoredString && valueSize % 2 != 0) Damaged();
  record.name = FromWMAString(in.Take(nameSize));
  record.value = in.Skip(valueSize);
  return record;
}

// A picture that does not parse gets no type.
WMAAttribute ReadPicture(AsfReader in) {
  // The file's five-byte head lands at kPictureGrowth, so the data behind it starts at
  // kPictureGrowth + 5, which is kWMAPictureRecordSize. That is where the packed record has its
  // data, and only the head has to be written over.
  Bytes value = in.Take(in.Rest().size, kPictureGrowth);
  ByteReader head = ByteReader::ZeroFilled(ByteView(value).subspan(kPictureGrowth));
  // Read in a statement of its own, because the order in which a call's arguments are evaluated is
  // not fixed and the size must be read after the type.
  const uint8_t pictureType = head.U8();
  // On failure the type becomes unknown, IsStorableAsfAttribute then refuses the picture, and
  // Offer has it kept as Unusable with its bytes untouched.
  const bool whole = WriteWMAPictureRecord(value, pictureType, head.U32LE());
  return {std::u16string(kWMAPictureName), whole ? WMT_TYPE_BINARY : WMT_TYPE_UNKNOWN, std::move(value)};
}

WMAAttribute ReadAttribute(TStream& stream, const Record& record) {
  AsfReader in(stream, record.value);
  const WMT_ATTR_DATATYPE type = record.type < std::size(kTypes) ? kTypes[record.type] : WMT_TYPE_UNKNOWN;
  if (record.name == kWMAPictureName && type == WMT_TYPE_BINARY) return ReadPicture(in);
  Bytes value = in.Take(record.value.size);
  if (type == WMT_TYPE_STRING) {
    // Cuts the value to its text and adds room for one terminator, however many the file had. A
    // text of 6 bytes gives a value of 8. Comparisons between a field and its copy rely on this.
    value.resize(TrimWMAString(value).size());
    value.resize(value.size() + 2);
  }
  // The Metadata Library stores a BOOL in two bytes. The value is little-endian, so bytes added at
  // the end leave it unchanged.
  if (type == WMT_TYPE_BOOL && value.size() == 2) value.resize(WMAIntegerSize(type));
  return {record.name, type, std::move(value)};
}

// Gathers the attributes of one file: Read is called for one object after another, then Finish
// once, which moves the result out. The offers of the description's fields are remembered in
// fields_ across these calls.
class Collector {
 public:
  explicit Collector(TStream& stream) : stream_(stream) {}

  // A count larger than the records loses nothing where the object ends behind them; one that is smaller leaves
  // records behind it, which a save would drop.
  void Read(const AsfObject& object) try {
    AsfReader in(stream_, object.body);
    if (object.id == kAsfContentDescription) return ReadFields(in);
    for (int left = in.U16LE(); left > 0 && in.Rest().size > 0; --left) {
      // Taken before the record is read, so that the range covers its head and name too. A record
      // that starts at 100 and whose value ends at 130 gets offset 100 and size 30.
      const int64_t start = in.Rest().offset;
      Record record = ReadRecord(in, object.id);
      const AsfRange range{start, record.value.End() - start};
      if (const auto reason = Offer(record, {object.id, range}))
        found_.kept.push_back({*reason, std::move(record.name), object.id, range});
    }
    // Bytes left over count as damage only if they parse as a named record. Zeros used as filling
    // read as a record with an empty name and are ignored.
    if (in.Rest().size > 0 && HoldsRecord(in, object.id)) found_.damaged = true;
  } catch (const EStreamError&) {
    found_.damaged = true;
  }

  AsfAttributes Finish() { return std::move(found_); }

 private:
  static Record ReadRecord(AsfReader& in, const Guid& object) {
    return object == kAsfExtendedContentDescription ? ReadDescriptor(in) : ReadMetadataRecord(in);
  }

  // Whether the bytes begin with a whole record that has a name.
  static bool HoldsRecord(AsfReader in, const Guid& object) try {
    // The reader is a copy, so this trial does not move the caller's position.
    return !ReadRecord(in, object).name.empty();
  } catch (const EStreamError&) {
    return false;
  }

  // All five sizes stand in front of the first text, so they are read together. An odd size throws
  // only when its field is reached, and the fields before it stay offered.
  void ReadFields(AsfReader& in) {
    std::array<uint16_t, kFieldCount> sizes{};
    for (uint16_t& size : sizes) size = in.U16LE();
    for (size_t field = 0; field < kFieldCount; ++field) {
      if (sizes[field] % 2 != 0) Damaged();
      const AsfRange text = in.Skip(sizes[field]);
      WMAAttribute attribute = ReadAttribute(stream_, {std::u16string(kFieldNames[field]), kStoredString, text});
      if (IsEmpty(attribute.type, attribute.value)) continue;
      // An index and not a pointer, since the vector may reallocate as it grows. It is taken
      // before the push, when the size equals the index of the coming offer.
      fields_[field] = found_.offered.size();
      found_.offered.push_back({std::move(attribute), AsfPlace{kAsfContentDescription, text}});
    }
  }

  // Gives the reason when the record has to be kept instead.
  std::optional<Reason> Offer(const Record& record, const AsfPlace& place) {
    // Tested before the value is looked at, so that a foreign record keeps this reason even when
    // it is empty or could not be stored. The reason decides in RecordsThatStay whether the record
    // can ever go.
    if (record.foreign) return Reason::Foreign;
    WMAAttribute attribute = ReadAttribute(stream_, record);
    if (IsEmpty(attribute.type, attribute.value)) return Reason::Empty;
    if (IsComputedAsfAttribute(attribute.name)) return Reason::Unusable;
    if (!IsStorableAsfAttribute(attribute.name, attribute.type, attribute.value)) return Reason::Unusable;
    if (place.object != kAsfExtendedContentDescription || !TakeCopyOfField(attribute, place.range))
      found_.offered.push_back({std::move(attribute), place});
    return std::nullopt;
  }

  // FFmpeg writes each field a second time, as a descriptor. That is no second value, and would outlive a change.
  bool TakeCopyOfField(const WMAAttribute& attribute, AsfRange range) {
    // Only a string with exactly the field's value is taken as its copy; one that differs is
    // offered as an attribute of its own. Where several are equal, the range of the first is
    // remembered.
    const auto field = FieldOf(attribute.name);
    if (!field || !fields_[*field] || attribute.type != WMT_TYPE_STRING) return false;
    AsfOffer& offer = found_.offered[*fields_[*field]];
    if (attribute.value != offer.attribute.value) return false;
    if (!offer.place->copy) offer.place->copy = range;
    return true;
  }

  TStream& stream_;
  AsfAttributes found_;
  // The offers of the fields.
  std::array<std::optional<size_t>, kFieldCount> fields_;
};

// Writing.

constexpr uint8_t kTerminator[2] = {};

// A value in the file's form. It is in pieces so that a picture is not copied to be converted.
struct StoredValue {
  // Counts the bytes in the file's form, which may differ from the attribute's own size; the size
  // fields and the limit in Place use this.
  size_t Size() const { return head.size() + body.size() + tail.size(); }
  void WriteTo(ByteWriter& out) const { out.Put(head).Put(body).Put(tail); }

  Bytes head;
  // Points into the attribute that was passed to Store, which must outlive this.
  ByteView body;
  ByteView tail;
};

StoredValue Store(const WMAAttribute& attribute, bool inLibrary = false) {
  const ByteView value = attribute.value;
  if (attribute.name == kWMAPictureName) {
    // Throws if the picture does not parse. Offers have passed IsStorableAsfAttribute by then, on
    // reading as well as on adding.
    const WMACoverArtPointer parts = ParseWMAPicture(value).value();
    return {ByteWriter().U8(parts.PictureType).U32LE(parts.Data.size()).Finish(), value.subspan(kWMAPictureRecordSize)};
  }
  if (attribute.type == WMT_TYPE_STRING) return {{}, TrimWMAString(value), kTerminator};
  // The library's BOOL is a 16-bit value. Anything other than 0 is written as 1.
  if (attribute.type == WMT_TYPE_BOOL && inLibrary)
    return {ToWMAInteger(FromWMAInteger(value, WMT_TYPE_BOOL) != 0, WMT_TYPE_WORD)};
  return {{}, value};
}

// The reverse of kTypes: WORD gives 5. A type that is not in the table would give 7, which stands
// for none.
size_t TypeNumber(WMT_ATTR_DATATYPE type) { return std::ranges::find(kTypes, type) - std::begin(kTypes); }

// What goes into an object: an attribute in the runtime's form, or the bytes that stand in the stream.
struct Entry {
  // Null when the bytes are copied from the stream. Otherwise it points into the list of offers,
  // which must not change until the objects are built.
  const WMAAttribute* attribute = nullptr;
  AsfRange stored;
};

// By the objects' order in kAsfAttributeObjects, which is the order in which they are read.
enum Rank : size_t { kDescription, kDescriptors, kMetadata, kLibrary };

// The description's values go into fields, one for each name, so records[kDescription] stays
// empty.
struct Placement {
  std::array<std::optional<Entry>, kFieldCount> fields{};
  std::array<std::vector<Entry>, kLibrary + 1> records;
};

Rank RankOf(const Guid& object) {
  return static_cast<Rank>(std::ranges::find(kAsfAttributeObjects, object) - std::begin(kAsfAttributeObjects));
}

// Walks the offers in list order and remembers for each upper-cased name the object its last value
// went to. An offer keeps its place if that does not break the order; otherwise it is placed like
// an added one, in the description, the descriptors or the library, but not in Metadata.
Placement Place(const std::vector<AsfOffer>& offered) {
  Placement placement;
  // Values keep their order only when each stands in the object of the one before it, or in a later one. A field of
  // the description holds one value, the first.
  std::map<std::u16string, Rank> reached;
  for (const auto& [attribute, place] : offered) {
    const std::u16string name = UpperCase(attribute.name);
    const auto field = FieldOf(name);
    const auto before = reached.find(name);
    const bool first = before == reached.end();
    // If the first value of a name stands in the library (3) and the next has a place among the
    // descriptors (1), a reader would meet the second one first. 1 is less than 3, so that one is
    // placed anew in the library.
    const auto mayStandIn = [&](Rank rank) { return first || (rank != kDescription && rank >= before->second); };
    Rank rank = kLibrary;
    if (place && mayStandIn(RankOf(place->object))) {
      rank = RankOf(place->object);
      const Entry stored{nullptr, place->range};
      if (rank == kDescription) {
        // The field is known here, since a place in the description is created only by ReadFields,
        // under one of kFieldNames, and passes on only to an attribute of the same name.
        placement.fields[*field] = stored;
      } else {
        placement.records[rank].push_back(stored);
      }
      if (place->copy) placement.records[kDescriptors].push_back({nullptr, *place->copy});
    } else {
      // Descriptors and fields have 16-bit sizes, so larger values, like GUIDs, go to the library.
      // The size is that of the file's form: a picture with 65530 bytes behind its head makes
      // 65535 and still fits, one byte more does not.
      const bool fits = attribute.type != WMT_TYPE_GUID && Store(attribute).Size() <= kLargestValue;
      if (fits && field && attribute.type == WMT_TYPE_STRING && first) {
        rank = kDescription;
        placement.fields[*field] = {&attribute};
      } else {
        // Further values of a field's name skip the descriptors, because one with the field's own
        // text would be read back as its copy and vanish from the list.
        if (fits && !field && mayStandIn(kDescriptors)) rank = kDescriptors;
        placement.records[rank].push_back({&attribute});
      }
    }
    reached.insert_or_assign(name, rank);
  }
  return placement;
}

Bytes BuildFields(TStream& stream, const Placement& placement) {
  // Two writers, because the sizes of all fields stand in front of the texts.
  ByteWriter sizes;
  ByteWriter texts;
  for (const std::optional<Entry>& field : placement.fields) {
    if (field && field->attribute == nullptr) {
      sizes.U16LE(field->stored.size);
      texts.Put(stream.BytesAt(field->stored.offset, field->stored.size));
      continue;
    }
    // A field without a value gets size 0 and no terminator.
    const StoredValue value = field ? Store(*field->attribute) : StoredValue();
    sizes.U16LE(value.Size());
    value.WriteTo(texts);
  }
  // Without any text the body stays empty, which makes BuildAsfAttributeObjects drop the object
  // instead of writing five zero sizes.
  return texts.Size() > 0 ? sizes.Put(texts.View()).Finish() : Bytes();
}

void WriteRecord(ByteWriter& out, const Guid& object, const WMAAttribute& attribute) {
  const Bytes name = ToWMAString(attribute.name);
  const StoredValue value = Store(attribute, object == kAsfMetadataLibrary);
  if (object == kAsfMetadataLibrary) {
    // The first language, and no stream.
    out.U16LE(0).U16LE(0).U16LE(name.size()).U16LE(TypeNumber(attribute.type)).U32LE(value.Size()).Put(name);
  } else {
    // The value's size has 16 bits here; Place has sent anything larger to the library.
    out.U16LE(name.size()).Put(name).U16LE(TypeNumber(attribute.type)).U16LE(value.Size());
  }
  value.WriteTo(out);
}

std::vector<AsfKeptRecord> RecordsThatStay(const AsfAttributes& attributes) {
  std::set<std::u16string> names;
  for (const AsfOffer& offer : attributes.offered) names.insert(UpperCase(offer.attribute.name));
  std::vector<AsfKeptRecord> records = attributes.kept;
  // Names are compared in upper case. An empty "Genre" goes once an offer is called "GENRE", while
  // an Unusable record waits until no offers are left.
  std::erase_if(records, [&](const AsfKeptRecord& record) {
    if (record.reason == Reason::Foreign) return false;
    return names.empty() || (record.reason == Reason::Empty && names.contains(UpperCase(record.name)));
  });
  return records;
}

AsfNewObject BuildRecords(TStream& stream, const Guid& object, const std::vector<Entry>& entries,
                          const std::vector<AsfKeptRecord>& kept) {
  // The count has to cover both groups written below. The kept records come behind the entries,
  // whatever their order was in the file.
  const size_t count = entries.size() + std::ranges::count(kept, object, &AsfKeptRecord::object);
  if (count == 0) return {object};
  ByteWriter out;
  out.U16LE(count);
  for (const auto& [attribute, stored] : entries) {
    if (attribute != nullptr) {
      WriteRecord(out, object, *attribute);
    } else {
      out.Put(stream.BytesAt(stored.offset, stored.size));
    }
  }
  for (const AsfKeptRecord& record : kept)
    if (record.object == object) out.Put(stream.BytesAt(record.range.offset, record.range.size));
  return {object, out.Finish()};
}

}  // namespace

// Strings are compared without their terminators, so a value added without one can still match the
// stored value.
bool IsSameAsfAttribute(const WMAAttribute& attribute, const WMAAttribute& other) {
  if (attribute.name != other.name || attribute.type != other.type) return false;
  if (attribute.type == WMT_TYPE_STRING)
    return std::ranges::equal(TrimWMAString(attribute.value), TrimWMAString(other.value));
  if (attribute.name != kWMAPictureName) return attribute.value == other.value;
  // The addresses in front of the parts differ wherever the values stand.
  const auto picture = ParseWMAPicture(attribute.value), otherPicture = ParseWMAPicture(other.value);
  return picture && otherPicture && picture->PictureType == otherPicture->PictureType &&
         std::ranges::equal(ByteView(attribute.value).subspan(kWMAPictureRecordSize),
                            ByteView(other.value).subspan(kWMAPictureRecordSize));
}

bool IsStorableAsfAttribute(std::u16string_view name, WMT_ATTR_DATATYPE type, ByteView value) {
  if (name.empty() || name.find(u'\0') != name.npos) return false;
  if (name == kWMAPictureName) return type == WMT_TYPE_BINARY && ParseWMAPicture(value);
  if (type == WMT_TYPE_STRING || type == WMT_TYPE_BINARY) return true;
  // GUIDs and numbers must have exactly the size of their type. Strings and binary values may be
  // empty here; Offer has sorted out the empty ones of a file before it asks.
  return !value.empty() && value.size() == (type == WMT_TYPE_GUID ? sizeof(Guid) : WMAIntegerSize(type));
}

AsfAttributes ReadAsfAttributes(TStream& stream, const AsfHeader& header) {
  Collector collector(stream);
  // The order of the identifiers leads, not that of the file. Descriptors that stand in front of
  // the description are thus still read after it, and the offers come out in the order of Rank.
  for (const Guid& id : kAsfAttributeObjects)
    for (const AsfObject& object : header.objects)
      if (object.id == id) collector.Read(object);
  return collector.Finish();
}

std::vector<AsfNewObject> BuildAsfAttributeObjects(TStream& stream, const AsfAttributes& attributes) {
  const Placement placement = Place(attributes.offered);
  const std::vector<AsfKeptRecord> kept = RecordsThatStay(attributes);
  std::vector<AsfNewObject> objects;
  objects.push_back({kAsfContentDescription, BuildFields(stream, placement)});
  for (const Rank rank : {kDescriptors, kMetadata, kLibrary})
    objects.push_back(BuildRecords(stream, kAsfAttributeObjects[rank], placement.records[rank], kept));
  std::erase_if(objects, [](const AsfNewObject& object) { return object.body.empty(); });
  return objects;
}

}  // namespace quendra
