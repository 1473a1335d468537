// Small MP4 files, put together atom by atom.
#pragma once

#include "mp4/mp4_tag.h"
#include "support/bytes.h"

namespace quendra {

// Builds small MP4 files as byte strings from the inside out. Each atom helper takes a finished
// body and works out its size from it, so nested sizes agree without later patching. Load then
// reads the result from memory.
inline Bytes U32(uint64_t value) { return ByteWriter().U32BE(value).Finish(); }
inline Bytes U64(uint64_t value) { return ByteWriter().U64BE(value).Finish(); }

inline Bytes Atom(FourCC id, const Bytes& body = {}) { return U32(8 + body.size()) + ToBytes(id.bytes) + body; }
// A size field of 1 announces a 64-bit size after the ID, so the header takes 4 + 4 + 8 = 16
// bytes.
inline Bytes LargeAtom(FourCC id, const Bytes& body) {
  return U32(1) + ToBytes(id.bytes) + U64(16 + body.size()) + body;
}
// The four zero bytes are the version and flags that a full atom has before its body.
inline Bytes FullAtom(FourCC id, const Bytes& body) { return Atom(id, U32(0) + body); }
inline Bytes Repeated(const Bytes& part, int count) {
  ByteWriter out;
  while (count-- > 0) out.Put(part);
  return out.Finish();
}
// The size includes the header, so it must be at least 8; Free(8) is an atom without a body.
inline Bytes Free(size_t size) { return Atom("free", Bytes(size - 8)); }

inline Bytes Ftyp() { return Atom("ftyp", Hex("'M4A ' 00000000")); }
inline Bytes Handler() { return FullAtom("hdlr", Hex("00000000 'mdirappl'") + Bytes(9)); }
inline Bytes Value(uint32_t type, const Bytes& payload) { return Atom("data", U32(type) + U32(0) + payload); }
inline Bytes Title(std::string_view text) { return Atom("\xA9nam", Value(1, Ascii(text))); }
inline Bytes Meta(const Bytes& items, const Bytes& padding = {}) {
  return FullAtom("meta", Handler() + Atom("ilst", items) + padding);
}
inline Bytes Udta(const Bytes& items, const Bytes& padding = {}) { return Atom("udta", Meta(items, padding)); }
inline Bytes Track(const Bytes& tables, const Bytes& dinf = {}) {
  return Atom("trak", Atom("mdia", Atom("minf", dinf + Atom("stbl", tables))));
}
inline Bytes Movie(const Bytes& children) { return Ftyp() + Atom("moov", children); }

// An "Xtra" entry; each value is its type and its bytes.
inline Bytes XtraEntry(std::string_view name, const std::vector<Bytes>& values) {
  // The sizes of the entry and of each value include their own four bytes, the name's length does
  // not. A one-letter name with one value of 6 bytes gives a body of 4 + 1 + 4 + 10 = 19 and an
  // entry of 23.
  Bytes body = U32(name.size()) + Ascii(name) + U32(values.size());
  for (const Bytes& value : values) body = body + U32(4 + value.size()) + value;
  return U32(4 + body.size()) + body;
}

inline MP4Result Load(TMP4Tag& tag, const Bytes& file) {
  TReadMemoryStream stream(file);
  return tag.LoadFromStream(stream, true);
}

}  // namespace quendra
