/*
 * Tests how an ID3v2 tag is read from bytes that the helpers assemble, from correct tags of three
 * versions to tags with wrong sizes, odd flags or damage. Most tests load an image, ask the load
 * report whether it was complete, and save the tag to memory again; comparing that with a freshly
 * built image checks all frames at once. The last test cuts or damages small files of several
 * containers at one position after another and demands that a save either works or leaves the
 * stream alone.
 */
#include <gtest/gtest.h>

#include "builders.h"
#include "id3/frame_transforms.h"
#include "streams/limits.h"

namespace quendra {
namespace {

// Takes its argument by value, so the caller keeps the plain bytes for comparison. The scheme puts
// a zero behind a 0xFF that is followed by 0x00 or by a byte from 0xE0 up: "FF E0" becomes "FF 00
// E0".
Bytes Unsynchronised(Bytes bytes) {
  ApplyUnsynchronisationInPlace(bytes);
  return bytes;
}

// Writes without padding, so the result depends on the frames alone. It also checks that the size
// computed beforehand is the size really written.
Bytes Saved(TID3v2Tag& tag) {
  TMemoryStream stream;
  EXPECT_EQ(tag.SaveTagToStream(stream, 0), ID3v2Result::Ok);
  EXPECT_EQ(stream.Size(), tag.CalculateTagSize(0));
  return stream.Memory();
}

TEST(ID3v2Load, ConvertsVersion2) {
  const Bytes frames =
      Frame2("TT2", Hex("00 'A'")) + Frame2("XYZ", Hex("01")) + Frame2("PIC", Hex("00 'jpg' 03 'd' 00 FF 00 FF E0"));
  // The same frames stored plainly and with the whole tag unsynchronised; both must convert to the
  // same result.
  for (const Bytes& file : {Tag(2, 0, frames), Tag(2, 0x80, Unsynchronised(frames))}) {
    TID3v2Tag tag;
    ASSERT_EQ(Load(tag, file), ID3v2Result::Ok);
    EXPECT_TRUE(tag.Report.Complete());
    // This ID has no counterpart in the later versions. The frame stays in the loaded tag under
    // its three letters, but the save below leaves it out.
    EXPECT_EQ(FrameIDToString(tag.Frames[1].ID), u"XYZ");
    // The three-letter format becomes a MIME type and the description is rewritten as UTF-16 with
    // its own byte order mark and a two-byte terminator. The picture's bytes, with their "FF 00"
    // and "FF E0", must come through untouched.
    const Bytes picture = Hex("01 'image/jpeg' 00 03 FFFE 'd' 00 0000 FF 00 FF E0");
    EXPECT_EQ(Saved(tag), Tag(3, 0, Frame3("TIT2", Hex("00 'A'")) + Frame3("APIC", picture)));
  }
}

TEST(ID3v2Load, ReadsBothKindsOfUnsynchronisedTag) {
  const Bytes title = Hex("01 FFFE 'A' 00 0000");
  // Has several places that need an extra zero (FFE0, FF00, FFFF) and one that does not (FFD8), so
  // its stored form is clearly longer than its plain one.
  const Bytes picture = Hex("00 00 03 00 FFD8 FFE0 FF00 FFFF") + Noise(244) + Hex("3B");
  const Bytes counter = Hex("00 FF E0 00");
  // The order varies because a reader has to find out which way of counting the sizes follow, and
  // the first frame may or may not be one that shows it.
  const std::vector<Bytes> cases[] = {{title, picture, counter}, {counter, title, picture}, {picture}};
  for (const auto& bodies : cases) {
    Bytes plain;
    // Here each body is unsynchronised on its own and the size in its frame header counts the
    // stored bytes. In the other form the sizes count the plain bytes and the whole tag is
    // unsynchronised afterwards.
    Bytes countingStored;
    for (const Bytes& body : bodies) {
      plain = plain + Frame3("PRIV", body);
      countingStored = countingStored + Frame3("PRIV", Unsynchronised(body));
    }
    // All three images hold the same frames. The second adds padding, which must not be taken for
    // a part of the last frame.
    for (const Bytes& content : {Unsynchronised(plain), Unsynchronised(plain) + Bytes(99), countingStored}) {
      TID3v2Tag tag;
      ASSERT_EQ(Load(tag, Tag(3, 0x80, content)), ID3v2Result::Ok);
      EXPECT_TRUE(tag.WasUnsynchronised());
      EXPECT_TRUE(tag.Report.Complete());
      // The save writes the frames plainly and clears the header's flag, whichever form was read.
      EXPECT_EQ(Saved(tag), Tag(3, 0, plain));
    }
  }
  TID3v2Tag tag;
  // A single frame whose size counts stored bytes, followed by zeros. Taking that size for the
  // plain one would draw some of the padding into the picture, which the comparison of the bytes
  // would show.
  Load(tag, Tag(3, 0x80, Frame3("APIC", Unsynchronised(picture)) + Bytes(99)));
  EXPECT_EQ(tag.GetBytes(0), picture);
  EXPECT_TRUE(tag.Report.Complete());
}

TEST(ID3v2Load, ReadsBothKindsOfSizeInVersion4) {
  // Sizes below 128 are the same in both notations, so this frame tells nothing about the writer;
  // it only serves as a landmark behind the large one.
  const Bytes small = Frame4("TALB", Hex("00 'A'"));
  // 200 is no syncsafe number; 300 is one, and says 172, which is where the zeros and the capitals stand.
  for (const Bytes& body :
       {Noise(200), Noise(300), Noise(172) + Ascii("LOVE SONG") + Noise(119), Noise(172) + Bytes(4) + Noise(124)}) {
    // For the second body, 300 is stored plainly as 01 2C, which read as syncsafe is 128 + 44 =
    // 172. The neighbours and the padding vary because the right reading shows only in what stands
    // where the frame ends.
    for (const Bytes& behind : {Bytes(), small}) {
      for (const size_t padding : {0, 5, 256, 1000}) {
        // The first of the two carries a plain size inside a version 4 tag, the second the
        // syncsafe size that the version demands.
        for (const Bytes& frame : {Frame3("PRIV", body), Frame4("PRIV", body)}) {
          TID3v2Tag tag;
          // The noise plays the audio behind the tag, so a wrong size that runs past the tag's end
          // would meet bytes there and not the end of the stream.
          Load(tag, Tag(4, 0, frame + behind + Bytes(padding)) + Noise(2000));
          EXPECT_TRUE(tag.Report.Complete());
          EXPECT_EQ(Saved(tag), Tag(4, 0, Frame4("PRIV", body) + behind));
        }
      }
    }
  }
}

// Some writers of ID3v2.3 store syncsafe sizes. Read plainly, such a size would take in the frame behind, or run past
// the tag's end.
TEST(ID3v2Load, ReadsSyncSafeSizesInVersion3) {
  const Bytes small = Frame3("TALB", Hex("00 'A'"));
  // 200 is stored syncsafe as 01 48, which read plainly is 328. The last body also holds a
  // complete frame of its own at offset 100; it belongs to the body and must not be listed.
  for (const Bytes& body : {Noise(200), Noise(300) + Hex("00"), Noise(100) + Frame3("TIT2", Noise(90))}) {
    const struct {
      Bytes behind;
      size_t padding;
    } cases[] = {{{}, 0}, {{}, 5}, {{}, 1000}, {small, 0}, {small, 5}, {small, 1000}, {small + small, 20}};
    for (const auto& [behind, padding] : cases) {
      TID3v2Tag tag;
      // A frame with a syncsafe size under a version 3 header. The saved image must have the plain
      // size instead.
      Load(tag, Tag(3, 0, Frame4("PRIV", body) + behind + Bytes(padding)) + Noise(500));
      EXPECT_TRUE(tag.Report.Complete());
      EXPECT_EQ(Saved(tag), Tag(3, 0, Frame3("PRIV", body) + behind));
    }
  }
  // A plain size that lands on a frame is taken as it is, also where the syncsafe one lands on zeros, and so is one
  // that takes in more than zeros.
  for (const Bytes& plain :
       {Frame3("PRIV", Noise(100) + Frame4("TIT2", Noise(100)) + Noise(54)) + small,
        Frame3("PRIV", Noise(257) + Bytes(256)) + small, Frame3("PRIV", Noise(200) + Bytes(127) + Hex("01"))}) {
    // The second image has the size 513, or 0x0201, which read as syncsafe is 2 * 128 + 1 = 257,
    // exactly where its zeros begin. The third has 328, or 0x0148, which would give 200; there 127
    // zeros follow too, but the 01 behind them shows that they belong to the body.
    TID3v2Tag tag;
    Load(tag, Tag(3, 0, plain + Bytes(300)));
    EXPECT_TRUE(tag.Report.Complete());
    EXPECT_EQ(Saved(tag), Tag(3, 0, plain));
  }
}

TEST(ID3v2Load, ReadsOnBehindAnIDOfVersion2) {
  const Bytes text = Hex("00 'A'");
  TID3v2Tag tag;
  // Two IDs of version 2.2 stand in a version 3 tag, one filled up with a blank. They must be
  // translated and must not end the reading, or the frame behind them would be lost.
  Load(tag, Tag(3, 0, Frame3("TSA ", text) + Frame3(TFrameID(u"TCP"), text) + Frame3("TALB", text)));
  EXPECT_TRUE(tag.Report.Complete());
  EXPECT_EQ(Saved(tag), Tag(3, 0, Frame3("TSOA", text) + Frame3("TCMP", text) + Frame3("TALB", text)));
}

TEST(ID3v2Load, SkipsExtendedHeaders) {
  const Bytes frame = Frame3("TIT2", Hex("00 'A'"));
  // In version 3 the size of 10 leaves out its own four bytes and counts the flags, the padding
  // size and the CRC: 2 + 4 + 4. In the unsynchronised tag it still counts plain bytes, although
  // the CRC takes five. In version 4 the size of 12 includes itself. The last tag sets the flag
  // but has no extended header, so its frame must be found right behind the tag header.
  const Bytes cases[] = {Tag(3, 0x40, Hex("0000000A 8000 00000000 11223344") + frame),
                         Tag(3, 0xC0, Hex("0000000A 8000 00000000 FF00E03344") + frame),
                         Tag(4, 0x40, Hex("0000000C 01 20 05 0102030405") + frame), Tag(3, 0x40, frame)};
  for (const Bytes& file : cases) {
    TID3v2Tag tag;
    Load(tag, file);
    EXPECT_TRUE(tag.Report.Complete());
    EXPECT_EQ(tag.GetUnicodeText(u"TIT2"), u"A");
  }
}

// Damage keeps the frames before it and refuses a save over them. What no reader takes for a frame is no damage, and a
// save drops it.
TEST(ID3v2Load, ReportsDamageAndKeepsTheFramesBeforeIt) {
  const Bytes good = Frame3("TIT2", Hex("00 'A'"));
  constexpr LoadStop kDamaged = LoadStop::Damaged, kNone = LoadStop::None;
  // Many cases come in pairs that mark a border. "OMPOSER NAME" counts as leftover text when only
  // zeros follow, but as damage when a frame follows, because a save would lose that frame. A last
  // frame whose size passes the tag's end is kept, shortened to its text, when zeros follow; a
  // picture in the same place is damage.
  const struct {
    const char* name;
    Bytes file;
    // The frames that the loaded tag must still hold, as a save without padding writes them.
    Bytes kept;
    LoadStop stop;
  } cases[] = {
      {"size beyond the tag", Tag(3, 0, good + Hex("'TALB' FFFFFFFF 0000") + good), good, kDamaged},
      {"size into the audio", Tag(3, 0, good + Hex("'TALB' 00000010 0000 00 'B'")) + Noise(50), good, kDamaged},
      {"size shorter than its fields", Tag(3, 0, good + Frame3("TALB", Hex("0102"), 0x0080) + good), good, kDamaged},
      {"garbled ID", Tag(3, 0, good + Frame3("T!LB", Hex("00 'B'")) + good), good, kDamaged},
      {"ID in lower case", Tag(3, 0, good + Frame3("talb", Hex("00 'B'")) + good), good, kDamaged},
      {"size 0 with the body behind", Tag(3, 0, good + Hex("'TALB' 00000000 0000 00 'B'") + good), good, kDamaged},
      {"ID of version 2.2 in lower case", Tag(2, 0, Frame2("TT2", Hex("00 'A'")) + Frame2("tal", Hex("00 'B'"))), good,
       kDamaged},
      {"header of printable characters", Tag(3, 0, good + Ascii("junk") + Bytes(6) + good), good, kDamaged},
      {"size a few bytes short", Tag(3, 0, good + Hex("'TALB' 00000003 0000 00 'Bcd'") + good),
       good + Frame3("TALB", Hex("00 'Bc'")), kDamaged},
      {"ID of a control byte",
       Tag(3, 0,
           good +
               Frame3("\x01"
                      "ALB",
                      Hex("00 'B'")) +
               good),
       good, kDamaged},
      {"ID of a blank and a digit", Tag(3, 0, good + Frame3(" 1LB", Hex("00 'B'")) + good), good, kDamaged},
      {"tail of an old text with a frame behind", Tag(3, 0, good + Ascii("OMPOSER NAME") + Bytes(2) + good), good,
       kDamaged},
      {"last frame past the tag's end, cut", Tag(3, 0, good + Hex("'TALB' 00000040 0000 00 'Bcd'")), good, kDamaged},
      {"last frame past the tag's end, over a frame",
       Tag(3, 0, good + Hex("'TALB' 00000040 0000 00 'B'") + good + Bytes(10)), good, kDamaged},
      {"last picture past the tag's end", Tag(3, 0, good + Hex("'APIC' 00000040 0000 00 'B'") + Bytes(10)), good,
       kDamaged},
      {"last frame past the tag's end, text and zeros", Tag(3, 0, good + Hex("'TALB' 00000040 0000 00 'B'") + Bytes(9)),
       good + Frame3("TALB", Hex("00 'B'")), kNone},
      {"last frame past the tag's end, UTF-16 and zeros",
       Tag(3, 0, good + Hex("'COMM' 00000040 0000 01 'eng' FFFE 0000 FFFE 'B' 00") + Bytes(6)),
       good + Frame3("COMM", Hex("01 'eng' FFFE 0000 FFFE 'B' 00")), kNone},
      {"cut by the end of the file", Slice(Tag(3, 0, good + Frame3("TALB", Noise(100))), 0, 50), good, kDamaged},
      {"padding cut by the end of the file", Slice(Tag(3, 0, good + Bytes(100)), 0, 50), good, kDamaged},
      {"size of the tag no syncsafe number", Patched(Tag(3, 0, good + Bytes(120)), 9, {0x82}), good, kDamaged},
      {"frame of size 0 between frames", Tag(3, 0, good + Frame3("TALB", {}) + good), good + good, kNone},
      {"frame of size 0 last", Tag(3, 0, good + Frame3("TALB", {}) + Bytes(30)), good, kNone},
      {"frame of size 0 at the end of the tag", Tag(3, 0, good + Frame3("TALB", {})), good, kNone},
      {"old frame behind zeros", Tag(3, 0, good + Bytes(4) + Frame3("TALB", Hex("00 'B'")) + Bytes(20)), good, kNone},
      {"tail of an old text", Tag(3, 0, good + Ascii("st of the old title") + Bytes(20)), good, kNone},
      {"tail of an old text in capitals", Tag(3, 0, good + Ascii("OMPOSER NAME") + Bytes(20)), good, kNone},
      {"header of size 0 behind the frames", Tag(3, 0, good + Ascii("ment") + Bytes(30)), good, kNone},
      {"0xFF", Tag(3, 0, good + Bytes(40, 0xFF)), good, kNone},
      {"blanks", Tag(3, 0, good + Bytes(40, ' ')), good, kNone},
  };
  for (const auto& [name, file, kept, stop] : cases) {
    SCOPED_TRACE(name);
    TID3v2Tag tag;
    // Damage does not make the load fail: it returns Ok with the frames read so far, and only the
    // report tells that something is missing.
    EXPECT_EQ(Load(tag, file), ID3v2Result::Ok);
    EXPECT_EQ(tag.Report.Why(), stop);
    // This writes to a new, empty stream, where there is nothing to overwrite, so it works for
    // damaged tags too.
    EXPECT_EQ(Saved(tag), Tag(3, 0, kept));
  }

  // Behind a frame of ID3v2.4 that is larger than 127 bytes, a run of 0xFF is padding, and no sign of a plain size.
  const Bytes large = Frame4("PRIV", Noise(200));
  TID3v2Tag tag;
  ASSERT_EQ(Load(tag, Tag(4, 0, large + Bytes(40, 0xFF) + Bytes(300))), ID3v2Result::Ok);
  EXPECT_TRUE(tag.Report.Complete());
  EXPECT_EQ(Saved(tag), Tag(4, 0, large));
}

TEST(ID3v2Load, StopsAtTheLimitOfFrames) {
  ByteWriter frames;
  // The loop includes the limit itself and so writes one frame more than a tag may have.
  for (int count = 0; count <= kMaxFieldsInTag; ++count) frames.Put(Frame3("TIT2", Hex("00 'A'")));
  TID3v2Tag tag;
  Load(tag, Tag(3, 0, frames.Finish()));
  EXPECT_EQ(tag.FrameCount(), kMaxFieldsInTag);
  // The frames up to the limit are kept, and the report names the reason, so a caller can tell
  // this from damage.
  EXPECT_EQ(tag.Report.Why(), LoadStop::TooMany);
}

TEST(ID3v2Load, TellsWhyThereIsNoTag) {
  TID3v2Tag tag;
  EXPECT_EQ(Load(tag, Tag(5, 0, {})), ID3v2Result::UnsupportedVersion);
  EXPECT_EQ(tag.LoadFromFile(u"missing.mp3"), ID3v2Result::CannotOpen);
  EXPECT_EQ(tag.LoadFromMemory(nullptr), ID3v2Result::NoTag);
  // No length is passed, so the extent must come from the tag's own header. The temporary image
  // lives until the end of the statement, which covers the call.
  EXPECT_EQ(tag.LoadFromMemory(TitleTag("A").data()), ID3v2Result::Ok);
  // By default only a tag at the very start is found. A search length of 200 reaches the one at
  // offset 100.
  EXPECT_EQ(Load(tag, Bytes(100) + TitleTag("A")), ID3v2Result::NoTag);
  tag.BeginningSearchLength = 200;
  EXPECT_EQ(Load(tag, Bytes(100) + TitleTag("A")), ID3v2Result::Ok);
  EXPECT_EQ(tag.Position(), 100);
}

TEST(ID3v2Frame, KeepsFlagsThatAreTrueOfItsBody) {
  // The zlib form of "00 'abc'", which is why the frame below gives 4 as the inflated size.
  const Bytes deflated = Hex("78 9C 63 48 4C 4A 06 00 02 4E 01 27");
  // The flags 0x00A0 combine compression (0x80) and grouping (0x20). Their fields stand in front
  // of the body: four bytes of inflated size, then the group byte 07.
  const Bytes version3 = Tag(3, 0, Frame3("TIT2", Hex("00000004 07") + deflated, 0x00A0));
  TID3v2Tag tag;
  TID3v2Tag copy;
  Load(tag, version3);
  // The copy must take over the stored, compressed form with its flags, and not only the readable
  // content.
  copy.Assign(tag);
  EXPECT_EQ(Saved(copy), version3);
  // Inflated and left alone, the frame keeps its stored bytes; written plain, it says so.
  tag.DeCompressAllFrames();
  EXPECT_EQ(tag.Frames[0].Stream, Hex("00 'abc'"));
  EXPECT_EQ(Saved(tag), version3);
  // Once the content differs from what was inflated, the stored bytes no longer describe it. The
  // save then writes the body plainly and drops the compression flag and the size field, but keeps
  // the group byte with its flag.
  tag.Frames[0].Stream.back() = 'd';
  EXPECT_EQ(Saved(tag), Tag(3, 0, Frame3("TIT2", Hex("07 00 'abd'"), 0x0020)));
  copy.SetText(0, u"x");
  EXPECT_EQ(Saved(copy), Tag(3, 0, Frame3("TIT2", Hex("07 00 'x' 00"), 0x0020)));

  // The first frame is unsynchronised (2) and has a data length (1) that is wrong, 0x63 for two
  // bytes; it is written plainly with the length corrected. The second claims compression (8), but
  // its bytes are no zlib stream, so it must keep both body and flags.
  Load(tag, Tag(4, 0, Frame4("PRIV", Hex("00000063 FF00E0"), 0x0003) + Frame4("TALB", Hex("00000009 0102030405"), 9)));
  tag.DeCompressAllFrames();
  EXPECT_EQ(Saved(tag),
            Tag(4, 0, Frame4("PRIV", Hex("00000002 FFE0"), 1) + Frame4("TALB", Hex("00000009 0102030405"), 9)));
}

TEST(ID3v2Frame, IsWrittenAsTheHeaderAnnounces) {
  TID3v2Tag tag;
  tag.SetPlayCount("PCNT", 0xFFE00001);
  const uint32_t plainCRC = tag.CalculateTagCRC32();
  // The checksum covers the frames with their headers, in plain form and without the tag header.
  EXPECT_EQ(plainCRC, CalculateStreamCRC32(Frame3("PCNT", Hex("FFE00001"))));
  // The well-known check value of CRC-32, which pins the polynomial and the bit order.
  EXPECT_EQ(CalculateStreamCRC32(Ascii("123456789")), 0xCBF43926);
  tag.ApplyUnsynchronisationOnAllFrames();
  // Unsynchronisation changes only how the frames are stored, so the checksum must stay the same.
  EXPECT_EQ(tag.CalculateTagCRC32(), plainCRC);
  tag.SetPlayCount("PCNT", 0xFF000001);
  // The count is set after the tag was switched to unsynchronisation, and the new body must
  // follow: FF 00 gets a zero in between, the size counts five stored bytes, and the header has
  // the flag 0x80.
  EXPECT_EQ(Saved(tag), Tag(3, 0x80, Frame3("PCNT", Hex("FF00000001"))));
}

TEST(ID3v2Load, SurvivesEveryCutAndEveryDamagedByte) {
  const Bytes frames = Frame3("TXXX", Hex("01 FFFE 4100 0000 4200")) + Frame3("APIC", Hex("01 00 03 FEFF 0000 FF"));
  // Small images that together take the loader through a plain MP3 tag with extended header, a
  // version 4 tag with audio behind it, and the WAVE, AIFF, DFF and DSF containers.
  const Bytes files[] = {Tag(3, 0xC0, Hex("00000006 0000 00000000") + frames),
                         Tag(4, 0, frames) + Hex("FFFB9064"),
                         Wave(RiffChunk("fmt ", Noise(16)) + RiffChunk("id3 ", TitleTag("A")) + RiffChunk("data", {1})),
                         Aiff(AiffChunk("COMM", Noise(18)) + AiffChunk("SSND", Noise(11))),
                         Dff(DffChunk("DST ", DffChunk("FRTE", Noise(6)))),
                         Dsf(TitleTag("A"))};
  for (const Bytes& file : files) {
    for (size_t at = 0; at < std::min<size_t>(file.size(), 200); ++at) {
      // For each position: the file cut off there, the byte set to 0, and the byte set to 0xFF.
      for (const Bytes& damaged : {Slice(file, 0, at), Patched(file, at, {0}), Patched(file, at, {0xFF})}) {
        TMemoryStream stream(damaged);
        TID3v2Tag tag;
        // A damaged file may be refused with any of the named results, but not with the one for an
        // unexpected failure.
        ASSERT_NE(tag.LoadFromStream(stream), ID3v2Result::Unexpected);
        // The result does not matter; decoding a picture from damaged bytes just must not crash.
        tag.GetUnicodeCoverPictureStream("APIC");
        tag.SetText("TALB", u"Album");
        // A save has two permitted outcomes: it succeeds and the new album can be read back, or it
        // fails and the stream still holds exactly what it held before.
        if (tag.SaveToStream(stream) == ID3v2Result::Ok) {
          tag.LoadFromStream(stream);
          ASSERT_EQ(tag.GetUnicodeText("TALB"), u"Album") << AsChars(Slice(file, 0, 4)) << at;
        } else {
          ASSERT_EQ(stream.Memory(), damaged);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quendra
