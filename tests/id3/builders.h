// Small ID3v2 tags and containers, built byte by byte.
#pragma once

#include "id3/id3v2_tag.h"
#include "streams/byte_writer.h"
#include "support/bytes.h"

namespace quendra {

// The size leaves out the ten bytes of the header and holds seven bits a byte: 200 is written as
// 00 00 01 48.
inline Bytes Tag(uint8_t version, uint8_t flags, const Bytes& content) {
  return ByteWriter().Put("ID3").U8(version).U8(0).U8(flags).SyncSafe(content.size()).Put(content).Finish();
}
// ID3v2.2 frames have three-letter names, a size of three bytes and no flags.
inline Bytes Frame2(std::string_view id, const Bytes& body) {
  return ByteWriter().Put(id).U24BE(body.size()).Put(body).Finish();
}
inline Bytes Frame3(FourCC id, const Bytes& body, uint16_t flags = 0) {
  return ByteWriter().ID(id).U32BE(body.size()).U16BE(flags).Put(body).Finish();
}
// Differs from Frame3 in the size alone, and only from 128 bytes on: a body of 200 has the size
// 000000C8 there and 00000148 here.
inline Bytes Frame4(FourCC id, const Bytes& body, uint16_t flags = 0) {
  return ByteWriter().ID(id).SyncSafe(body.size()).U16BE(flags).Put(body).Finish();
}
// What SetText writes for a title.
inline Bytes TitleTag(std::string_view title, size_t padding = 0) {
  // The zeros around the text are the encoding byte for Latin-1 and the terminator. Padding counts
  // as content, so the tag takes 22 + title + padding bytes: 35 for "New" with 10.
  return Tag(3, 0, Frame3("TIT2", Bytes{0} + Ascii(title) + Bytes{0}) + Bytes(padding));
}

inline Bytes RiffChunk(FourCC id, const Bytes& body) { return BuildChunk(ChunkDialect::RIFF, id, body); }
inline Bytes AiffChunk(FourCC id, const Bytes& body) { return BuildChunk(ChunkDialect::AIFF, id, body); }
inline Bytes DffChunk(FourCC id, const Bytes& body) { return BuildChunk(ChunkDialect::DSDIFF, id, body); }
inline Bytes Wave(const Bytes& chunks) { return RiffChunk("RIFF", Ascii("WAVE") + chunks); }
inline Bytes Aiff(const Bytes& chunks) { return AiffChunk("FORM", Ascii("AIFF") + chunks); }

// Stereo at 2,822,400 Hz.
inline Bytes Dff(const Bytes& chunks) {
  // 0x002B1100 is 2,822,400.
  const Bytes properties = Ascii("SND ") + DffChunk("FS  ", Hex("002B1100")) +
                           DffChunk("CHNL", Hex("0002 'SLFTSRGT'")) + DffChunk("CMPR", Hex("'DSD ' 00"));
  return DffChunk("FRM8", Ascii("DSD ") + DffChunk("FVER", Hex("01050000")) + DffChunk("PROP", properties) + chunks);
}

// One block of stereo at 2,822,400 Hz.
inline Bytes Dsf(const Bytes& tag = {}, size_t audioSize = 8192) {
  // The audio starts at 92 = 28 + 52 + 12, behind the DSD and fmt chunks and the header of data.
  // The tag follows the audio, and a pointer of 0 stands for no tag.
  const size_t audioEnd = 92 + audioSize;
  ByteWriter out;
  out.Put("DSD ").U64LE(28).U64LE(audioEnd + tag.size()).U64LE(tag.empty() ? 0 : audioEnd);
  // Samples have one bit, so a byte holds eight, shared by two channels: 8192 bytes make 32768
  // samples a channel.
  out.Put("fmt ").U64LE(52).U32LE(1).U32LE(0).U32LE(2).U32LE(2).U32LE(2822400).U32LE(1).U64LE(audioSize * 4);
  // Writes two fields at once: the block size of 4096 and the four reserved zero bytes behind it.
  out.U64LE(4096);
  return out.Put("data").U64LE(12 + audioSize).Put(Noise(audioSize)).Put(tag).Finish();
}

// Overwrites without changing the length, so the patch must end within the bytes.
inline Bytes Patched(Bytes bytes, size_t offset, const Bytes& patch) {
  std::ranges::copy(patch, bytes.begin() + offset);
  return bytes;
}

inline ID3v2Result Load(TID3v2Tag& tag, const Bytes& bytes) {
  TReadMemoryStream stream(bytes);
  return tag.LoadFromStream(stream);
}

}  // namespace quendra
