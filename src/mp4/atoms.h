// The atoms of ISO/IEC 14496-12: their types, their headers, and the walk over the children of one.
#pragma once

#include <concepts>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "streams/byte_writer.h"
#include "streams/four_cc.h"
#include "streams/stream.h"

namespace quendra {

// Made from four bytes or from any text alike: "covr", u"©nam", a std::u16string.
struct TAtomName : FourCC {
  constexpr TAtomName() = default;
  constexpr TAtomName(FourCC id) : FourCC(id) {}
  constexpr TAtomName(const char (&literal)[5]) : FourCC(literal) {}
  template <std::convertible_to<std::u16string_view> Text>
  constexpr TAtomName(const Text& text) : FourCC(std::u16string_view(text)) {}
};

// Unlike the conversion, this looks at whole characters.
inline bool SameAtomName(TAtomName id, std::u16string_view name) { return id.ToText() == name; }
// Whether the text names a type, one byte a character: four characters of ISO-8859-1.
bool IsMP4AtomName(std::u16string_view name);

inline constexpr int64_t kAtomHeaderSize = 8;
// The version byte and three bytes of flags, with which the body of a "full box" begins.
inline constexpr int64_t kAtomVersionSize = 4;

// Where an atom lies in its stream.
struct MP4AtomHeader {
  int64_t Size() const { return end - offset; }
  int64_t HeaderSize() const { return body - offset; }
  int64_t BodySize() const { return end - body; }
  // The same atom with the first `count` bytes of its body passed over.
  MP4AtomHeader After(int64_t count) const;

  FourCC id;
  int64_t offset = 0;
  int64_t body = 0;
  // Never beyond the end of the parent.
  int64_t end = 0;
  int64_t declaredSize = 0;
  bool isWholeFile = false;
};

// The parent of the top-level atoms.
MP4AtomHeader WholeMP4File(TStream& stream);
// The same up to the end of the last top-level atom that lies whole in the file. Other writers leave bytes behind it
// that form none: junk, zeros, a header whose body is missing, an atom that claims more than the file holds, the rest
// of a download cut short.
MP4AtomHeader WholeMP4Atoms(TStream& stream);
// Whether the first atom is "ftyp".
bool IsMP4Stream(TStream& stream);

enum class AtomCheck {
  // A size that is too small for the header, or too large for the parent, raises EStreamError.
  Strict,
  // Such an atom is cut off at the end of its parent, or its header is stepped over.
  Lenient,
};

// The header at `offset` inside `parent`; nothing at its end. A top-level atom of size 0 runs to the end of the file.
std::optional<MP4AtomHeader> ReadAtomHeader(TStream& stream, const MP4AtomHeader& parent, int64_t offset,
                                            AtomCheck check);
// `size` counts the header, which takes the 64-bit form when it has to.
void WriteAtomHeader(ByteWriter& out, TAtomName id, int64_t size);
// The size of an atom with such a body.
constexpr int64_t AtomSizeFor(int64_t bodySize) {
  return bodySize + (bodySize + kAtomHeaderSize > UINT32_MAX ? 2 : 1) * kAtomHeaderSize;
}

// The body, or its first `limit` bytes.
Bytes ReadAtomBody(TStream& stream, const MP4AtomHeader& atom, int64_t limit = INT64_MAX);
// A "meta" atom whose body is its children alone: without the version and flags, which QuickTime leaves out.
MP4AtomHeader MetaAtomContent(TStream& stream, const MP4AtomHeader& meta);

// The children of an atom. A header is read, and checked, only when the walk comes to it.
class MP4AtomWalk {
 public:
  class Iterator {
   public:
    using value_type = MP4AtomHeader;
    using difference_type = std::ptrdiff_t;

    Iterator(const MP4AtomWalk& walk, int64_t offset)
        : walk_(&walk), atom_(ReadAtomHeader(walk.stream_, walk.parent_, offset, walk.check_)) {}

    const MP4AtomHeader& operator*() const { return *atom_; }
    Iterator& operator++() { return *this = Iterator(*walk_, atom_->end); }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !atom_; }

   private:
    const MP4AtomWalk* walk_;
    std::optional<MP4AtomHeader> atom_;
  };

  MP4AtomWalk(TStream& stream, const MP4AtomHeader& parent, AtomCheck check = AtomCheck::Strict)
      : stream_(stream), parent_(parent), check_(check) {}

  Iterator begin() const { return {*this, parent_.body}; }
  std::default_sentinel_t end() const { return {}; }

  // A path is types with a slash between them: "mdia/minf/stbl". Find takes the first atom of each type on it.
  std::optional<MP4AtomHeader> Find(std::string_view path) const;
  std::vector<MP4AtomHeader> FindAll(std::string_view path) const;

 private:
  TStream& stream_;
  MP4AtomHeader parent_;
  AtomCheck check_;
};

}  // namespace quendra
