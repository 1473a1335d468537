/*
 * Checks how a TWAVTag turns WAVE content into items, records and audio attributes, and how it
 * stores and copies them. Most loading tests hand built content to Load and then look at the tag:
 * its items, its BEXT and CART records, its size and the reason in its report why reading stopped.
 * Damage inside a list does not fail a load: the result is still Ok, and only the report tells.
 * One test reads a file written by ffmpeg, so the expectations do not rest on the builders alone.
 */
#include "wav/wav_tag.h"

#include <gtest/gtest.h>

#include "streams/limits.h"
#include "support/tools.h"
#include "wav/wave_builders.h"

namespace quendra {
namespace {

// The stream is gone when this returns, so whatever a test reads afterwards must be held by the
// tag itself.
WAVResult Load(TWAVTag& tag, const Bytes& content) {
  TReadMemoryStream stream(content);
  return tag.LoadFromStream(stream);
}

TEST(WAVItems, AreStoredAsANSIWhereThatReadsBack) {
  // "Tür" fits the ANSI code page, and the lone FC cannot be taken for UTF-8. "Ж" is not in the
  // code page, so that text is stored as UTF-8. "Ã©" would fit, but its ANSI bytes C3 A9 are also
  // the UTF-8 form of "é" and would read back wrong, so it is stored as UTF-8 too.
  const std::pair<std::u16string_view, Bytes> cases[] = {
      {u"Tür", Hex("'T' FC 'r' 00")}, {u"üЖ", Hex("C3BC D096 00")}, {u"Ã©", Hex("C383 C2A9 00")}, {u"", {}}};
  TWAVTag tag;
  for (const auto& [text, stored] : cases) {
    tag.SetTextFrameText(u"INAM", text);
    EXPECT_EQ(tag.Frames[0].Stream, stored);
    EXPECT_EQ(tag.ReadFrameByNameAsText(u"INAM"), text);
  }
  // Item names are compared with regard to case.
  EXPECT_FALSE(tag.DeleteFrame(u"inam"));
  EXPECT_TRUE(tag.DeleteFrame(u"INAM"));
}

TEST(WAVItems, HoldListsAndSurviveACopy) {
  const StringList list = {u"a=1", u"b=Ж"};
  TWAVTag tag;
  tag.SetListFrameText(u"TIPL", list);
  // Each entry is split at its equals sign: name and value end with a line break each, and a zero
  // byte closes the entry.
  EXPECT_EQ(tag.Frames[0].Stream, Hex("'a' 0D0A '1' 0D0A 00 'b' 0D0A D096 0D0A 00"));
  tag.AddTextFrame(u"IART", u"First");
  tag.AddTextFrame(u"IART", u"Last");
  tag.AddBinaryFrame(u"IBIN", Hex("'x' 00 01"));
  tag.AddFrame(u"IUNK");
  tag.BEXT.SetCodingHistory(u"A=PCM");
  tag.CART.SetTitle(u"Spot");

  TWAVTag copy;
  copy.Assign(tag);
  // The copy has TIPL, one IART with the later text, and IBIN; IUNK, which never got a value, is
  // not in it.
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.ReadFrameByNameAsList(u"TIPL"), list);
  EXPECT_EQ(copy.ReadFrameByNameAsText(u"IART"), u"Last");
  EXPECT_EQ(copy.Frames[2].Stream, Hex("'x' 00 01"));
  EXPECT_EQ(copy.Frames[2].GetAsText(), u"");
  EXPECT_EQ(copy.BEXT.CodingHistory(), u"A=PCM");
  EXPECT_EQ(copy.CART.Title(), u"Spot");
}

TEST(WAVLoad, EndsItemsAndRecordsWithTheirChunk) {
  // INAM has a terminator and a pad byte, IART has neither. "AB" is an ID filled up with zeros,
  // and its value ends at the first zero, before "bc". ICMT claims almost 2 GiB and is cut to the
  // four bytes its list still has.
  const Bytes tags = Info(Hex("'INAM' 05000000 'Test' 00 00  'IKEY' 00000000  'IART' 04000000 'Test'"
                              "'AB' 0000 04000000 'a' 00 'bc'  'ICMT' FFFFFF7F 'Long'")) +
                     RiffChunk("bext", Ascii("Short!"));
  const Bytes labels = RiffChunk("LIST", Ascii("adtl") + RiffChunk("labl", Noise(5)));
  TWAVTag tag;
  ASSERT_EQ(Load(tag, Wave(labels + tags + Fmt() + RiffChunk("bext", Noise(602)) + Data(8))), WAVResult::Ok);
  StringList items;
  for (const TWAVTagFrame& frame : tag.Frames) items.push_back(frame.Name + u'=' + frame.GetAsText());
  EXPECT_EQ(items, (StringList{u"INAM=Test", u"IKEY=", u"IART=Test", u"AB=a", u"ICMT=Long"}));
  // The last item has swallowed whatever stood behind it.
  EXPECT_EQ(tag.Report.Why(), LoadStop::Damaged);
  // A record shorter than the fixed 602 bytes is filled up with zeros (6 + 596). The second bext
  // chunk, behind the fmt chunk, neither replaces the first nor counts in the size below.
  EXPECT_EQ(tag.BEXT.RecordBytes(), Ascii("Short!") + Bytes(596));
  EXPECT_TRUE(tag.BEXT.Loaded);
  EXPECT_FALSE(tag.CART.Loaded);
  EXPECT_EQ(tag.Size, tags.size());

  // The same tag is used again: a load that fails must also clear what the earlier one had read.
  EXPECT_EQ(Load(tag, RiffChunk("RIFF", Ascii("AVI ") + tags)), WAVResult::NotSupported);
  EXPECT_FALSE(tag.Loaded || tag.BEXT.Loaded || tag.HaveBEXT() || tag.Count() > 0);
  EXPECT_EQ(tag.LoadFromFile(u"missing.wav"), WAVResult::CannotOpen);
}

TEST(WAVLoad, TakesForDamageWhatMayHideItems) {
  // Zeros or a few stray bytes at the end of a list hide nothing. In the last case an item still
  // follows the zeros, so stopping there would lose it without notice.
  const struct {
    Bytes items;
    LoadStop stop;
  } cases[] = {{Hex("'INAM' 04000000 'Test'") + Bytes(12), LoadStop::None},
               // The pad byte of the last item outside its list.
               {Hex("'INAM' 03000000 'Tes'"), LoadStop::None},
               // Two bytes short: the rest of the value and the next item read as an item whose ID is none.
               {Hex("'INAM' 06000000 'Testing' 00  'IART' 05000000 'Name' 00 00"), LoadStop::Damaged},
               {Hex("'INAM' 04000000 'Test'  'IART' 05000000 'Name' 00 00") + Noise(3), LoadStop::None},
               {Hex("'INAM' 04000000 'Test'") + Bytes(8) + Hex("'IART' 05000000 'Name' 00 00"), LoadStop::Damaged}};
  for (const auto& [items, stop] : cases) {
    TWAVTag tag;
    ASSERT_EQ(Load(tag, Wave(Fmt() + Info(items) + Data(8))), WAVResult::Ok);
    EXPECT_EQ(tag.Report.Why(), stop) << items.size();
  }
}

TEST(WAVLoad, StopsAtTheLimitOfFields) {
  ByteWriter items;
  // The loops run up to and including the limit, which makes one field too many.
  for (int item = 0; item <= kMaxFieldsInTag; ++item) items.Put(RiffChunk("IKEY", {}));
  ByteWriter chunks;
  for (int chunk = 0; chunk <= kMaxFieldsInTag; ++chunk) chunks.Put(RiffChunk("bext", {}));
  // A removal takes out every list, but cannot find every one of so many chunks.
  const std::pair<Bytes, WAVResult> cases[] = {{Wave(Info(items.Finish()) + Fmt() + Data(8)), WAVResult::Ok},
                                               {Wave(chunks.Finish() + Fmt() + Data(8)), WAVResult::NotSupported}};
  for (const auto& [content, removal] : cases) {
    TWAVTag tag;
    ASSERT_EQ(Load(tag, content), WAVResult::Ok);
    EXPECT_EQ(tag.Report.Why(), LoadStop::TooMany);
    EXPECT_LE(tag.Count(), kMaxFieldsInTag);
    TMemoryStream stream(content);
    EXPECT_EQ(RemoveWAVTagFromStream(stream), removal);
  }
}

TEST(WAVLoad, StartsAtTheStreamsPosition) {
  TMemoryStream stream(Noise(7) + Wave(Fmt() + Data(8) + Titled("Title")));
  stream.SetPosition(7);
  TWAVTag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), WAVResult::Ok);
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"INAM"), u"Title");
  // 7 bytes of noise, then 12 for the form's header, 24 for the fmt chunk and 8 for the data
  // header.
  EXPECT_EQ(tag.SampleDataStartPosition, 7 + 44);
  EXPECT_EQ(stream.Position(), 7);
}

TEST(WAVAttributes, FollowTheDataThatIsThere) {
  const Bytes fact = RiffChunk("fact", Bytes(4));
  // Samples are data bytes divided by the block size: 1764 / 4 = 441, and 441 / 44100 Hz = 0.01 s.
  // The zero count in the fact chunk is not believed. With blocks of 882 bytes there are only 2
  // samples, and the expected time is that of the byte rate, 1764 / 176400. An empty fmt chunk
  // gives zeros and must not lead to a division by zero. In the RF64 case the count of 882 from
  // ds64 goes before the 441 that a division would give.
  const struct {
    Bytes content;
    uint64_t dataSize, samples;
    double playTime;
  } cases[] = {{Wave(Fmt() + Data(1764)), 1764, 441, 0.01},
               {Wave(Fmt() + Data(1764, 0xFFFFFFFF), 0), 1764, 441, 0.01},
               {Wave(Fmt(2) + fact + Data(1764)), 1764, 882, 0.02},
               {Wave(Fmt(882) + fact + Data(1764)), 1764, 2, 0.01},
               {Wave(RiffChunk("fmt ", Bytes(16)) + fact + Data(1764)), 1764, 0, 0},
               {Rf64(Fmt() + fact + Data(1764, 0xFFFFFFFF), 1764, 882), 1764, 882, 0.02}};
  for (const auto& [content, dataSize, samples, playTime] : cases) {
    TWAVTag tag;
    ASSERT_EQ(Load(tag, content), WAVResult::Ok);
    EXPECT_EQ(tag.SampleDataStartPosition, std::ssize(content) - 1764);
    EXPECT_EQ(tag.SampleDataSize, dataSize);
    EXPECT_EQ(tag.SampleCount, samples);
    EXPECT_DOUBLE_EQ(tag.PlayTime, playTime);
  }
}

TEST(WAVLoad, ReadsWhatFfmpegWrote) {
  const TestFile song("song.wav");
  RunTool(song,
          "ffmpeg -v error -f lavfi -i sine=d=1:r=48000 -ac 2 -c:a pcm_s24le -write_bext 1 -metadata title=Tür "
          "-metadata originator=Studio -metadata time_reference=5000000000 -metadata coding_history=A=PCM \"$f\"");
  TWAVTag tag;
  ASSERT_EQ(tag.LoadFromFile(song.Name()), WAVResult::Ok);
  EXPECT_EQ(tag.FileName, song.Name());
  EXPECT_EQ(tag.ReadFrameByNameAsText(u"INAM"), u"Tür");
  EXPECT_EQ(tag.BEXT.Originator(), u"Studio");
  EXPECT_EQ(tag.BEXT.TimeReference(), 5000000000U);
  EXPECT_EQ(tag.BEXT.CodingHistory(), u"A=PCM");
  EXPECT_EQ(tag.Codec(), u"EXTENSIBLE");
  EXPECT_EQ(tag.Attributes.ValidBitsPerSample, 24);
  EXPECT_EQ(tag.SampleCount, 48000U);
  EXPECT_EQ(tag.PlayTime, 1);
  // In kbit/s: 48000 samples of 2 channels with 3 bytes each, times 8, make 2304000 bits a second.
  EXPECT_EQ(tag.BitRate, 2304);
}

}  // namespace
}  // namespace quendra
