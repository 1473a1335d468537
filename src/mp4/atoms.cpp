#include "mp4/atoms.h"

#include <algorithm>
#include <string>

#include "platform/unicode.h"
#include "streams/byte_reader.h"

namespace quendra {
namespace {

// The 32-bit size of an atom whose real size follows its type.
constexpr uint32_t kLargeSizeFollows = 1;

// With `end` at the end of the parent. Bytes that the parent holds must be there; a read that comes short of them
// raises, so that a stream that fails cannot pass for an atom of size 0, which runs to the end of the file.
MP4AtomHeader ReadFields(TStream& stream, const MP4AtomHeader& parent, int64_t offset) {
  HeaderReader<2 * kAtomHeaderSize> header(stream, offset);
  // Beyond the parent nothing counts, and zeros there make a header that does not fit it.
  auto in = ByteReader::ZeroFilled(header.Take(std::min<int64_t>(2 * kAtomHeaderSize, parent.end - offset)));
  MP4AtomHeader atom{.offset = offset, .body = offset + kAtomHeaderSize, .end = parent.end, .declaredSize = in.U32BE()};
  atom.id = in.ID();
  if (atom.declaredSize == kLargeSizeFollows) {
    atom.declaredSize = static_cast<int64_t>(in.U64BE());
    atom.body += kAtomHeaderSize;
  }
  return atom;
}

[[noreturn]] void FailCorrupt(FourCC id) {
  throw EStreamError("Corrupted MP4 file. Atom name: " + std::string(AsChars(ToUTF8(id.ToText()))));
}

bool StartsPath(FourCC id, std::string_view path) { return path.starts_with(AsChars(id.bytes)); }
std::string_view RestOfPath(std::string_view path) { return path.substr(std::min<size_t>(path.size(), 5)); }

}  // namespace

bool IsMP4AtomName(std::u16string_view name) {
  return name.size() == sizeof(FourCC::bytes) && std::ranges::all_of(name, [](char16_t c) { return c <= 0xFF; });
}

MP4AtomHeader MP4AtomHeader::After(int64_t count) const {
  MP4AtomHeader rest = *this;
  rest.body += std::min(count, BodySize());
  return rest;
}

MP4AtomHeader WholeMP4File(TStream& stream) { return {.end = stream.Size(), .isWholeFile = true}; }

MP4AtomHeader WholeMP4Atoms(TStream& stream) {
  MP4AtomHeader atoms = WholeMP4File(stream);
  for (int64_t offset = atoms.body; offset < atoms.end;) {
    const MP4AtomHeader atom = ReadFields(stream, atoms, offset);
    // An atom of size 0 runs to the end of the file; zeros there are none.
    const bool runsToEnd = atom.declaredSize == 0 && atom.HeaderSize() == kAtomHeaderSize && atom.id != FourCC();
    if (runsToEnd && atom.body <= atoms.end) break;
    if (atom.body > atoms.end || atom.declaredSize < atom.HeaderSize() || atom.declaredSize > atoms.end - offset) {
      atoms.end = offset;
      break;
    }
    offset += atom.declaredSize;
  }
  return atoms;
}

bool IsMP4Stream(TStream& stream) {
  HeaderReader<4> type(stream, 4);
  return type.Whole() && type.ID() == "ftyp";
}

std::optional<MP4AtomHeader> ReadAtomHeader(TStream& stream, const MP4AtomHeader& parent, int64_t offset,
                                            AtomCheck check) {
  const bool lenient = check == AtomCheck::Lenient;
  for (; offset < parent.end; offset += kAtomHeaderSize) {
    MP4AtomHeader atom = ReadFields(stream, parent, offset);
    const bool headerFits = atom.body <= parent.end;
    const bool hasNoSize = atom.declaredSize == 0 && atom.HeaderSize() == kAtomHeaderSize;
    if (hasNoSize && headerFits && parent.isWholeFile) return atom;
    // QuickTime may end a list of atoms with a 32-bit zero.
    if (hasNoSize && atom.id == FourCC() && (lenient || !headerFits)) break;
    if (headerFits && atom.declaredSize >= atom.HeaderSize() && (lenient || atom.declaredSize <= atom.Size())) {
      atom.end = offset + std::min(atom.declaredSize, atom.Size());
      return atom;
    }
    if (!lenient) FailCorrupt(atom.id);
  }
  return std::nullopt;
}

void WriteAtomHeader(ByteWriter& out, TAtomName id, int64_t size) {
  if (size > UINT32_MAX) {
    out.U32BE(kLargeSizeFollows).ID(id).U64BE(size);
  } else {
    out.U32BE(size).ID(id);
  }
}

Bytes ReadAtomBody(TStream& stream, const MP4AtomHeader& atom, int64_t limit) {
  return stream.BytesAt(atom.body, std::min(atom.BodySize(), limit));
}

MP4AtomHeader MetaAtomContent(TStream& stream, const MP4AtomHeader& meta) {
  // Behind a version and flags stands the size of the first child; without them, its type.
  constexpr FourCC kFirstChildren[] = {"hdlr", "mhdr", "keys", "ilst", "free"};
  const FourCC second = ReadFields(stream, meta, meta.body).id;
  return std::ranges::count(kFirstChildren, second) > 0 ? meta : meta.After(kAtomVersionSize);
}

std::optional<MP4AtomHeader> MP4AtomWalk::Find(std::string_view path) const {
  if (path.empty()) return parent_;
  for (const MP4AtomHeader& atom : *this)
    if (StartsPath(atom.id, path)) return MP4AtomWalk(stream_, atom, check_).Find(RestOfPath(path));
  return std::nullopt;
}

std::vector<MP4AtomHeader> MP4AtomWalk::FindAll(std::string_view path) const {
  if (path.empty()) return {parent_};
  std::vector<MP4AtomHeader> found;
  for (const MP4AtomHeader& atom : *this) {
    if (!StartsPath(atom.id, path)) continue;
    std::ranges::copy(MP4AtomWalk(stream_, atom, check_).FindAll(RestOfPath(path)), std::back_inserter(found));
  }
  return found;
}

}  // namespace quendra
