// Fills FOLDER/memory and FOLDER/asf with seeds: the files of FOLDER/samples, the same with a rich tag, and small files
// with what neither the formats' tools nor the library write.
#include <filesystem>

#include "id3/builders.h"
#include "id3/frame_transforms.h"
#include "model/tags.h"
#include "mp4/atom_builders.h"
#include "streams/file_stream.h"

namespace quendra {
namespace {

namespace fs = std::filesystem;

constexpr std::pair<std::u16string_view, std::u16string_view> kFields[] = {
    {u"ARTIST", u"Zoë ♫"}, {u"TRACKNUMBER", u"3"},       {u"TOTALTRACKS", u"12"}, {u"DISCNUMBER", u"1/2"},
    {u"GENRE", u"Rock"},   {u"YEAR", u"1999"},           {u"COMMENT", u"a\r\nb"}, {u"TIPL", u"mix=Al"},
    {u"BPM", u"120"},      {u"RATING", u"50"},           {u"PLAYCOUNT", u"7"},    {u"ARTISTURL", u"http://a"},
    {u"MEDIA", u"Movie"},  {u"PARTOFCOMPILATION", u"1"}, {u"OWN", u"x"}};

Bytes Picture() { return Hex("FFD8FFE0 0010 'JFIF' 00 FFD9"); }
// Each frame is a 4-byte header plus 100 bytes. The header stands for 32 kbit/s at 44100 Hz, so a
// frame takes 144 * 32000 / 44100 = 104 bytes and the second header lies exactly where the first
// frame ends.
Bytes MPEGFrames() { return Hex("FFFB1064") + Bytes(100) + Hex("FFFB1064") + Bytes(100); }

void AddRichTag(const fs::path& file) {
  TTags tags;
  tags.LoadFromFile(file.u16string());
  for (const auto& [name, value] : kFields) tags.Add(name).Value = value;
  tags.AddCoverArt(u"Front", Picture(), u"image/jpeg");
  tags.AddCoverArt(u"Back", Hex("89 'PNG' 0D0A1A0A"), u"image/png");
  // Set after the load, because a load puts the ID3v2 padding back to its default.
  tags.ID3v2Tag.PaddingToWrite = tags.FlacTag.PaddingSizeToWrite = tags.MP4Tag.PaddingToWrite = 16;
  tags.SaveToFile(file.u16string(), ttAutomatic);
}

Bytes ID3v22() {
  // In COM, "engd" is the language "eng" followed by the description "d".
  return Tag(2, 0,
             Frame2("TT2", Hex("00 'Title'")) + Frame2("COM", Hex("00 'engd' 00 'text'")) +
                 Frame2("PIC", Hex("00 'JPG' 03 'd' 00") + Picture()));
}

Bytes ID3v23() {
  const Bytes compressed = U32(6) + DeflateID3v2Body(Hex("00 'Album'")).value();
  // 0xC0 announces unsynchronisation and an extended header, whose size of 10 leaves out its own
  // four bytes. The 00 inside FF00FE is the stuffed byte of a byte-order mark. Flag 0x0080 marks
  // compression, with the unpacked size of 6 in front; 0x0060 means encryption and grouping, one
  // byte each before the content.
  return Tag(3, 0xC0,
             Hex("0000000A 8000 00000000 01020304") + Frame3("TIT2", Hex("01 FF00FE 'T' 00")) +
                 Frame3("TALB", compressed, 0x0080) + Frame3("TPE1", Hex("01 02 'secret'"), 0x0060));
}

Bytes ID3v24() {
  const Bytes compressed = U32(6) + DeflateID3v2Body(Hex("03 'Album'")).value();
  // Here the extended header's size of 6 does count itself. Flags 0x0009 mean compressed with a
  // length in front, and 0x0002 unsynchronises the picture frame alone, so FF00D8 reads as FFD8.
  // TXXX holds two values, "a" and "b", under one description.
  return Tag(4, 0x40,
             Hex("00000006 01 00") + Frame4("TCON", Hex("03 '(17)' 00 'Pop'")) + Frame4("TALB", compressed, 0x0009) +
                 Frame4("TXXX", Hex("00 'k' 00 'a' 00 'b'")) + Frame4("WXXX", Hex("00 00 'http://a'")) +
                 Frame4("POPM", Hex("'e' 00 80 00000001")) + Frame4("TRCK", Hex("00 '1/2'")) +
                 Frame4("TMCL", Hex("00 'sax' 00 'Al'")) +
                 Frame4("APIC", Hex("02 'image/png' 00 03 0064 0000 FF00D8"), 0x0002) + Bytes(20));
}

Bytes Trailers() {
  const Bytes item = Hex("03000000 00000000 'Track' 00 '1/2'");
  // The size field counts the items and this 32-byte footer: 17 + 32 = 49.
  const Bytes ape = item + ByteWriter().Put("APETAGEX").U32LE(2000).U32LE(32 + item.size()).U32LE(1).Zeros(12).Finish();
  // The order matters: ID3v1 must be the last 128 bytes ("TAGTitle" and 120 zeros), with Lyrics3
  // right before it. The 000045 counts from LYRICSBEGIN up to the size itself: 11 + 10 + 14 + 10.
  return ape + Ascii("LYRICSBEGININD0000211ETT00006Title!LYR00002la000045LYRICS200TAGTitle") + Bytes(120);
}

Bytes BroadcastWave() {
  // The zeros fill the fixed parts, 4 + 598 = 602 bytes in "bext" and 9 + 2039 = 2048 in "cart",
  // so that the text after them is read as coding history and tag text.
  return Wave(RiffChunk("fmt ", Hex("FEFF 0200 44AC0000 10B10200 0400 1000 1600") + Bytes(22)) +
              RiffChunk("fact", Bytes(4)) + RiffChunk("bext", Ascii("Take") + Bytes(598) + Ascii("A=PCM\r\n")) +
              RiffChunk("data", Bytes(8)) + RiffChunk("cart", Ascii("0101Title") + Bytes(2039) + Ascii("text")) +
              RiffChunk("LIST", Ascii("INFO") + RiffChunk("ITRK", Hex("'1/2' 00"))) + RiffChunk("id3 ", ID3v22()));
}

Bytes ShortDsf(const Bytes& tag) {
  // The file size and the tag's offset, which are neighbours from byte 12 on. An offset of 0 means
  // that there is no tag.
  const Bytes sizes = ByteWriter().U64LE(100 + tag.size()).U64LE(tag.empty() ? 0 : 100).Finish();
  // The data chunk starts at 80, and its size at 84 becomes 20: a 12-byte header and 8 bytes of
  // sound, which end at 100, where the tag begins.
  return Patched(Patched(Slice(Dsf(), 0, 100), 12, sizes), 84, Hex("1400")) + tag;
}

Bytes MovieWithXtra() {
  const Bytes items =
      Title("Title") + Atom("gnre", Value(0, Hex("0012"))) + Atom("sfID", Value(21, U32(143441))) +
      Atom("----", FullAtom("mean", Ascii("org")) + FullAtom("name", Ascii("TITLE")) + Value(1, Hex("'x'")));
  // Each value starts with its type, as in QUENDRA_XTRA_*: 8 text, 0x13 integer, 0x15 date, 0x48
  // GUID. The subtitle has two values.
  const Bytes xtra = XtraEntry("WM/SubTitle", {Hex("0008 'a' 000000"), Hex("0008 'b' 000000")}) +
                     XtraEntry("WM/SharedUserRating", {Hex("0013 3200000000000000")}) +
                     XtraEntry("WM/EncodingTime", {Hex("0015 0000000000000002")}) +
                     XtraEntry("WM/MediaClassPrimaryID", {Hex("0048") + Noise(16)});
  // The movie comes before the media data, so a tag that outgrows its free space moves that data,
  // and the 64-bit chunk offset has to follow.
  return Movie(Track(FullAtom("co64", U32(1) + U64(600))) + Atom("udta", Meta(items, Free(30)) + Atom("Xtra", xtra))) +
         Free(40) + LargeAtom("mdat", Bytes(16));
}

Bytes FragmentedMovie() {
  const Bytes dinf = Atom("dinf", FullAtom("dref", U32(1) + Atom("url ", U32(1))));
  // "stco" is empty; the file offsets are in "saio" (100), "tfhd" (200) and "tfra" (200) instead,
  // and a save that shifts the file has to find them there.
  return Movie(Track(FullAtom("stco", U32(0)) + FullAtom("saio", U32(1) + U32(100)), dinf)) +
         FullAtom("sidx", Bytes(8)) + Atom("moof", Atom("traf", Atom("tfhd", U32(1) + U32(1) + U64(200)))) +
         Atom("mdat", Bytes(16)) +
         Atom("mfra", FullAtom("tfra", U32(1) + U32(0) + U32(1) + U32(0) + U32(200) + Bytes(3)));
}

std::vector<std::pair<std::string, Bytes>> BuiltSeeds() {
  // The unsynchronised TIT2 gives its size as 5 but takes 6 bytes, since the stuffed 00 is not
  // counted; TALB is found only once that byte is gone. "VBRI" goes to 36, after the 4-byte header
  // and 32 more bytes of the first frame.
  return {
      {"v22.mp3", ID3v22() + MPEGFrames()},
      {"v23.mp3", ID3v23() + MPEGFrames()},
      {"unsynchronised.mp3",
       Tag(3, 0x80, Hex("'TIT2' 00000005 0000 01 FF00FE 2020 'TALB' 00000002 0000 0041")) + MPEGFrames()},
      {"v24.mp3", ID3v24() + MPEGFrames()},
      {"trailers.mp3", Patched(MPEGFrames(), 36, Hex("'VBRI' 0001 0000 0050 00001000 00000010")) + Trailers()},
      {"broadcast.wav", BroadcastWave()},
      {"compressed.aifc",
       AiffChunk("FORM", Ascii("AIFC") +
                             AiffChunk("COMM", Hex("0002 00000002 0010 400EAC44000000000000 'sowt' 01 'x'")) +
                             AiffChunk("SSND", Bytes(16)))},
      {"bare.dsf", ShortDsf({})},
      {"tagged.dsf", ShortDsf(ID3v24())},
      {"plain.dff", Dff(DffChunk("DSD ", Bytes(8)) + DffChunk("ID3 ", ID3v23()))},
      {"dst.dff", Dff(DffChunk("DST ", DffChunk("FRTE", Hex("00000010 004B"))))},
      {"xtra.m4a", MovieWithXtra()},
      {"fragmented.m4a", FragmentedMovie()},
      {"sv7.mpc", Hex("'MP+' 07 10000000 0000A040") + Bytes(30) + Trailers()},
      {"monkey.ape", Ascii("MAC ") + Bytes(60) + Trailers()},
  };
}

// Inputs of a few MiB, for a cost that grows out of proportion with the tag.
std::vector<std::pair<std::string, Bytes>> LargeSeeds() {
  constexpr int kCount = 250'000;
  ByteWriter frames;
  for (int i = 0; i < kCount; ++i) frames.Put(Frame3("TXXX", Hex("00 'a'")));
  ByteWriter junk;
  for (int i = 0; i < kCount; ++i) junk.Put(RiffChunk("JUNK", {}));
  const Bytes format = RiffChunk("fmt ", Hex("0100 0100 44AC0000 88580100 0200 1000"));
  // The data chunk comes last, so a reader has to walk past every JUNK chunk to reach it.
  return {{"frames.mp3", Tag(3, 0, frames.Finish()) + MPEGFrames()},
          {"junk.wav", Wave(format + junk.Finish() + RiffChunk("data", Bytes(8)))}};
}

void MakeSeeds(const fs::path& folder) {
  for (const char* target : {"memory", "memory-large", "asf"}) fs::create_directory(folder / target);
  for (const fs::path& sample : fs::directory_iterator(folder / "samples")) {
    if (sample.stem() == "cover") continue;
    // WMA cannot be loaded from memory, so it gets a folder of its own.
    const fs::path seeds = folder / (sample.extension() == ".wma" ? "asf" : "memory");
    const fs::path rich = seeds / ("rich-" + sample.filename().string());
    // Throws when the target exists, so the seed folders must not hold these names yet.
    fs::copy_file(sample, seeds / sample.filename());
    fs::copy_file(sample, rich);
    AddRichTag(rich);
  }
  for (const auto& [name, bytes] : BuiltSeeds()) WriteWholeFile((folder / "memory" / name).u16string(), bytes);
  for (const auto& [name, bytes] : LargeSeeds()) WriteWholeFile((folder / "memory-large" / name).u16string(), bytes);
}

}  // namespace
}  // namespace quendra

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  quendra::MakeSeeds(argv[1]);
}
