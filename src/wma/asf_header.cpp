/*
 * Parses an ASF header into a flat list of objects, and builds a new header around replaced
 * attribute objects. AsfReader keeps each read within the range of its object, and a length that
 * runs past it throws. ReplaceAsfAttributeObjects sorts old and new objects into the top level and
 * the header extension, fits padding so that the header keeps its size where possible, and returns
 * a single splice for the header. The bytes behind the header are not rewritten by it.
 */
#include "wma/asf_header.h"

#include <algorithm>

#include "streams/byte_writer.h"

namespace quendra {
namespace {

constexpr Guid kHeader = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C);
constexpr Guid kData = MakeGuid(0x75B22636, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C);
constexpr Guid kHeaderExtension = MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE3'00C00C205365);
constexpr Guid kPadding = MakeGuid(0x1806D474, 0xCADF, 0x4509, 0xA4BA'9AABCB96AAE8);
constexpr Guid kExtensionReserved = MakeGuid(0xABD3D211, 0xA9BA, 0x11CF, 0x8EE6'00C00C205365);

// The identifier and the size.
constexpr int64_t kObjectHeadSize = 24;
// What stands before the objects: their count and two reserved bytes; two reserved fields and their size.
constexpr int64_t kHeaderFieldsSize = 6;
// A GUID of 16 bytes, a 16-bit field and a 32-bit size: 16 + 2 + 4.
constexpr int64_t kExtensionFieldsSize = 22;

constexpr uint32_t kBroadcastFlag = 1;
constexpr uint32_t kSeekableFlag = 2;

// The size of the whole object, so its body has 4096 - 24 = 4072 bytes.
constexpr int64_t kNewPadding = 4096;
// With more to spare than this, the header shrinks.
constexpr int64_t kLargestPadding = 64 << 10;

using NewObjects = std::vector<AsfNewObject>;

[[noreturn]] void Damaged() { throw EStreamError("The ASF header is damaged."); }

AsfObject ReadObject(AsfReader& in, bool inExtension = false) {
  const Guid id = in.ID();
  const uint64_t size = in.U64LE();
  // The size includes the head itself, so 24 means an empty body. Anything less would wrap around
  // in the unsigned subtraction below.
  if (size < kObjectHeadSize) Damaged();
  return {id, in.Skip(size - kObjectHeadSize), inExtension};
}

// The count and the size that the parent declares add nothing to its own size, and a save corrects them.
void ReadChildren(TStream& stream, AsfObject parent, std::vector<AsfObject>& objects) {
  // The parent is a copy on purpose: ReadAsfHeader passes an element of the very vector that grows
  // here, and a reference to it could dangle.
  const bool inExtension = parent.id == kHeaderExtension;
  AsfReader in(stream, parent.body);
  in.Skip(inExtension ? kExtensionFieldsSize : kHeaderFieldsSize);
  while (in.Rest().size > 0) objects.push_back(ReadObject(in, inExtension));
}

AsfFileProperties ReadFileProperties(AsfReader in) {
  AsfFileProperties properties;
  // The identifier of the file is passed over; the fields have fixed places, so each one has to be
  // read or skipped in turn.
  in.ID();
  properties.fileSize = in.U64LE();
  in.Skip(16);  // The creation date and the count of packets.
  properties.playDuration = in.U64LE();
  in.Skip(8);  // The send duration.
  properties.preroll = in.U64LE();
  const uint32_t flags = in.U32LE();
  properties.broadcast = (flags & kBroadcastFlag) != 0;
  properties.seekable = (flags & kSeekableFlag) != 0;
  in.Skip(8);  // The least and the greatest size of a packet.
  properties.maximumBitrate = in.U32LE();
  return properties;
}

// Counts heads as well as bodies. The extension's entry in the top list has no body and adds just
// its 24 bytes.
int64_t SizeOf(const NewObjects& objects) {
  int64_t size = 0;
  for (const AsfNewObject& object : objects) size += kObjectHeadSize + std::ssize(object.body);
  return size;
}

void PutObject(ByteWriter& out, const AsfNewObject& object) {
  out.Put(object.id).U64LE(kObjectHeadSize + object.body.size()).Put(object.body);
}

void PutExtension(ByteWriter& out, const NewObjects& objects) {
  out.Put(kHeaderExtension).U64LE(kObjectHeadSize + kExtensionFieldsSize + SizeOf(objects));
  out.Put(kExtensionReserved).U16LE(6).U32LE(SizeOf(objects));
  for (const AsfNewObject& object : objects) PutObject(out, object);
}

// The extension stands in `top` without a body.
Bytes BuildHeader(int64_t size, const NewObjects& top, const NewObjects& extension) {
  ByteWriter out;
  // The size has to be known beforehand and must match what follows. The count covers the top
  // level only, where the extension is one object, whatever it contains.
  out.Reserve(size).Put(kHeader).U64LE(size).U32LE(top.size()).U8(1).U8(2);
  for (const AsfNewObject& object : top) {
    if (object.id == kHeaderExtension) {
      PutExtension(out, extension);
    } else {
      PutObject(out, object);
    }
  }
  return out.Finish();
}

NewObjects KeptObjects(TStream& stream, const AsfHeader& header, bool inExtension) {
  NewObjects kept;
  for (const AsfObject& object : header.objects) {
    // Padding and the attribute objects are dropped from both levels, since the caller adds them
    // anew.
    if (object.inExtension != inExtension || object.id == kPadding) continue;
    if (std::ranges::count(kAsfAttributeObjects, object.id) > 0) continue;
    // The extension only keeps its place: its body is built anew.
    const int64_t size = object.id == kHeaderExtension ? 0 : object.body.size;
    kept.push_back({object.id, stream.BytesAt(object.body.offset, size)});
  }
  return kept;
}

// The object must be in the list. For the file properties ReadAsfHeader sees to that, as it looks
// for them at the top level.
Bytes& BodyOf(NewObjects& objects, const Guid& id) { return std::ranges::find(objects, id, &AsfNewObject::id)->body; }

void AddPadding(NewObjects& objects, int64_t room) {
  const int64_t spare = room - SizeOf(objects);
  if (spare == 0) return;
  // A spare of 100 bytes becomes one object with a body of 76, and the header keeps its size. A
  // spare of 10 cannot hold a head of 24, and a negative one means that the objects have outgrown
  // the header: both get new padding, and the header grows. Above 65536 it shrinks to the new
  // padding.
  const int64_t size = spare >= kObjectHeadSize && spare <= kLargestPadding ? spare : kNewPadding;
  objects.push_back({kPadding, Bytes(size - kObjectHeadSize)});
}

// The size follows the file's identifier.
void SetFileSize(Bytes& properties, int64_t fileSize) {
  std::ranges::copy(ByteWriter().U64LE(fileSize).View(), properties.begin() + sizeof(Guid));
}

}  // namespace

AsfRange AsfReader::Skip(uint64_t count) {
  // Compared as unsigned, so that a huge 64-bit size from a damaged file is refused before it is
  // cast.
  if (count > static_cast<uint64_t>(rest_.size)) Damaged();
  const AsfRange skipped{rest_.offset, static_cast<int64_t>(count)};
  rest_ = {skipped.End(), rest_.size - skipped.size};
  return skipped;
}

Bytes AsfReader::Take(uint64_t count, size_t room) {
  // The range is checked before memory is reserved, so a damaged length throws here instead of
  // asking for a huge buffer.
  const AsfRange range = Skip(count);
  Bytes bytes(room + count);
  if (stream_.ReadAt(range.offset, std::span(bytes).subspan(room)) != count) Damaged();
  return bytes;
}

// Gives the first match. The pointer is good only until the list changes.
const AsfObject* AsfHeader::Find(const Guid& id) const {
  const auto found = std::ranges::find(objects, id, &AsfObject::id);
  return found != objects.end() ? &*found : nullptr;
}

bool IsAsf(TStream& stream) { return stream.Matches(0, AsChars(kHeader)); }

AsfHeader ReadAsfHeader(TStream& stream) {
  AsfReader file(stream, {0, stream.Size()});
  // Leaves the reader right behind the header, so the next identifier it reads must be that of the
  // data object. This checks the header's declared size.
  const AsfObject whole = ReadObject(file);
  // A wrong size would make a save write over the audio, or leave a piece of the old header.
  if (whole.id != kHeader || file.ID() != kData) Damaged();

  AsfHeader header{whole.body.End()};
  ReadChildren(stream, whole, header.objects);
  // Looked up before the extension's children join the list, so only properties at the top level
  // count.
  const AsfObject* properties = header.Find(kAsfFileProperties);
  if (properties == nullptr) Damaged();
  header.properties = ReadFileProperties({stream, properties->body});

  if (const AsfObject* extension = header.Find(kHeaderExtension)) ReadChildren(stream, *extension, header.objects);
  // BuildHeader would write the new extension once for each such entry, with all its objects.
  if (std::ranges::count(header.objects, kHeaderExtension, &AsfObject::id) > 1) Damaged();
  return header;
}

Splice ReplaceAsfAttributeObjects(TStream& stream, const AsfHeader& header, std::vector<AsfNewObject> objects) {
  NewObjects top = KeptObjects(stream, header, false);
  NewObjects extension = KeptObjects(stream, header, true);
  // The sum below counts the extension's fields in any case, and BuildHeader writes them only
  // where this entry stands.
  if (header.Find(kHeaderExtension) == nullptr) top.push_back({kHeaderExtension});
  for (AsfNewObject& object : objects)
    (object.id == kAsfMetadata || object.id == kAsfMetadataLibrary ? extension : top).push_back(std::move(object));

  // The extension's own head is missing here because SizeOf(top) includes it. With an old header
  // of 5000 bytes, a fixed size of 500 and 3500 in the top list, 1000 are spare; the padding fills
  // them, and the new size is 5000 again.
  const int64_t fixedSize = kObjectHeadSize + kHeaderFieldsSize + kExtensionFieldsSize + SizeOf(extension);
  AddPadding(top, header.size - fixedSize);
  const int64_t size = fixedSize + SizeOf(top);
  // Done after the padding, which settles the size, and before BuildHeader copies the body. If the
  // header grows from 5000 to 9000 bytes, the stored file size is the stream's size plus 4000. A
  // broadcast file keeps its field as it is.
  if (!header.properties.broadcast) SetFileSize(BodyOf(top, kAsfFileProperties), stream.Size() - header.size + size);

  Splice splice;
  splice.Replace(0, header.size, BuildHeader(size, top, extension));
  return splice;
}

}  // namespace quendra
