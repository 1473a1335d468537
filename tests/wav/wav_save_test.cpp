/*
 * Checks byte for byte what saving and removing a WAVE tag leave behind. Most tests build a small
 * stream with the wave builders, let a TWAVTag save itself or call a removal function, and compare
 * the result with a second stream built the same way. For real samples, ffprobe reads the saved
 * tag back, and an audio digest taken beforehand must still match. Refused and failed calls are
 * checked by their result code, and in several tests by the untouched content as well.
 */
#include <gtest/gtest.h>

#include "support/system.h"
#include "support/tools.h"
#include "wav/wav_tag.h"
#include "wav/wave_builders.h"

namespace quendra {
namespace {

TEST(WAVSave, IsReadByFfprobeAndRemovedAgain) {
  for (const char* sample : {"song.wav", "song.rf64"}) {
    const TestFile song = TestFile::FromSample(sample);
    const std::string audio = AudioDigest(song);
    TWAVTag tag;
    ASSERT_EQ(tag.LoadFromFile(song.Name()), WAVResult::Ok);
    tag.SetTextFrameText(u"INAM", u"Жук");
    tag.BEXT.SetOriginator(u"Studio");
    // Too large for 32 bits, so a save that kept only the low half of the number would show up in
    // ffprobe.
    tag.BEXT.SetTimeReference(5000000000);
    tag.BEXT.SetCodingHistory(u"A=PCM");
    tag.CART.SetTitle(u"Spot");
    ASSERT_EQ(tag.SaveToFile(song.Name()), WAVResult::Ok);
    // The artist is not set above: it comes from the sample and shows that a loaded item is
    // written back beside the changed ones.
    const std::pair<const char*, const char*> shown[] = {{"title", "Жук"},
                                                         {"artist", "Old artist"},
                                                         {"encoded_by", "Studio"},
                                                         {"time_reference", "5000000000"},
                                                         {"coding_history", "A=PCM"}};
    for (const auto& [name, value] : shown) EXPECT_EQ(ProbeTag(song, name), value);
    EXPECT_EQ(AudioDigest(song), audio);

    ASSERT_EQ(RemoveWAVTagFromFile(song.Name()), WAVResult::Ok);
    EXPECT_EQ(ProbeTag(song, "title,encoded_by"), "");
    EXPECT_EQ(AudioDigest(song), audio);
    EXPECT_TRUE(song.Siblings().empty());
  }
}

TEST(WAVSave, GathersTheItemsOfEveryInfoListIntoOne) {
  const auto item = [](FourCC id, std::string_view text) { return RiffChunk(id, Ascii(text) + Bytes{0}); };
  const Bytes labels = RiffChunk("LIST", Ascii("adtl") + Info(item("ICMT", "Note")));
  const TestFile song("song.wav",
                      Wave(Info(item("INAM", "Title")) + Fmt() + Info(item("IART", "Artist")) + labels + Data(4000)));
  const std::string audio = AudioDigest(song);
  TWAVTag tag;
  ASSERT_EQ(tag.LoadFromFile(song.Name()), WAVResult::Ok);
  StringList items;
  for (const TWAVTagFrame& frame : tag.Frames) items.push_back(frame.Name + u'=' + frame.GetAsText());
  EXPECT_EQ(items, (StringList{u"INAM=Title", u"IART=Artist", u"ICMT=Note"}));

  tag.SetTextFrameText(u"IART", u"Band");
  ASSERT_EQ(tag.SaveToFile(song.Name()), WAVResult::Ok);
  // The nested list took 26 bytes: 8 of header, 4 for its type and 14 for the padded item. A JUNK
  // chunk of 8 + 18 bytes fills the same room, so the size of the enclosing list still holds.
  const Bytes junk = RiffChunk("LIST", Ascii("adtl") + RiffChunk("JUNK", Bytes(18)));
  EXPECT_EQ(song.Content(), Wave(Info(item("INAM", "Title") + item("IART", "Band") + item("ICMT", "Note")) + Fmt() +
                                 junk + Data(4000)));
  EXPECT_EQ(ProbeTag(song, "title,artist,comment"), "Title\nBand\nNote");
  EXPECT_EQ(AudioDigest(song), audio);
}

TEST(WAVSave, ReplacesOldChunksWhereverTheyLie) {
  const Bytes old = Titled("Old title");
  const Bytes fresh = Titled("Test");
  const Bytes audio = Fmt() + Data(9);
  // In an RF64 file, 0xFFFFFFFF in the data header means that the real size stands in the ds64
  // chunk.
  const Bytes audio64 = Fmt() + Data(8, 0xFFFFFFFF);
  const Bytes bext = RiffChunk("bext", Noise(603));
  const Bytes other = RiffChunk("id3 ", Noise(3));
  // 64 bytes of audio under a declared size of 0. The case built on this expects both zeros, here
  // and in the form's header, to survive the save.
  const Bytes unfinished = Fmt() + Data(64, 0);
  // An APE tag of no items, with its header.
  const Bytes apeTag =
      Hex("'APETAGEX' D0070000 20000000 00000000 000000A0 0000000000000000"
          "'APETAGEX' D0070000 20000000 00000000 00000080 0000000000000000");
  const auto inList = [](const Bytes& chunk) { return RiffChunk("LIST", Ascii("adtl") + chunk); };
  // The new list goes to the front of the form, and old INFO lists and bext chunks go away.
  // Foreign chunks behind the form are taken into it, while ID3v1 and APE trailers stay outside. A
  // nested list becomes JUNK of the same size. So does a list cut off behind the form: of its 30
  // bytes 22 are there, and only the four of the ID change.
  const struct {
    const char* what;
    Bytes before, after;
  } cases[] = {
      {"empty", {}, Wave(fresh)},
      {"several", Wave(bext + Fmt() + old + Data(9) + bext + inList(other) + old), Wave(fresh + audio + inList(other))},
      {"tiny and last", Wave(audio + Info({})), Wave(fresh + audio)},
      {"behind the form", Wave(audio) + old + other, Wave(fresh + audio + other)},
      {"behind the form and a trailer", Wave(audio) + old + other + ID3v1Trailer(),
       Wave(fresh + audio) + other + ID3v1Trailer()},
      {"cut behind the form", Wave(audio) + Slice(old, 0, 22), Wave(fresh + audio) + Ascii("JUNK") + Slice(old, 4, 18)},
      {"nested", Wave(audio + inList(old)), Wave(fresh + audio + inList(RiffChunk("JUNK", Bytes(old.size() - 8))))},
      {"trailer", Wave(old + audio) + ID3v1Trailer(), Wave(fresh + audio) + ID3v1Trailer()},
      {"size 0", Wave(old + audio + old + other, 0) + ID3v1Trailer(), Wave(fresh + audio + other) + ID3v1Trailer()},
      {"streaming size", Wave(old + audio, 0xFFFFFFFF), Wave(fresh + audio)},
      {"streamed", Wave(old + Fmt() + Data(8, 0xFFFFFFFF), 0xFFFFFFFF), Wave(fresh + Fmt() + Data(8))},
      {"streamed and odd", Wave(Fmt() + Data(9, 0xFFFFFFFF), 0xFFFFFFFF), Wave(fresh + audio)},
      {"streamed with a trailer", Wave(Fmt() + Data(9, 0xFFFFFFFF), 0xFFFFFFFF) + apeTag + ID3v1Trailer(),
       Wave(fresh + audio) + apeTag + ID3v1Trailer()},
      {"no pad byte", Wave(old + Fmt() + Data(9, 9)), Wave(fresh + audio)},
      {"unfinished", Wave(old + unfinished, 0), Wave(fresh + unfinished, 0)},
      {"RF64", Rf64(bext + audio64 + old, 8, 2), Rf64(fresh + audio64, 8, 2)},
      {"RF64 of size 0", Rf64(audio64 + old, 8, 2, 0), Rf64(fresh + audio64, 8, 2)}};
  TWAVTag tag;
  tag.SetTextFrameText(u"INAM", u"Test");
  // An empty text leaves an item without bytes, and such an item is not written: the expected
  // streams hold INAM alone.
  tag.SetTextFrameText(u"IART", u"");
  for (const auto& [what, before, after] : cases) {
    SCOPED_TRACE(what);
    TMemoryStream stream(before);
    // The second round saves over the result of the first, so it must replace its own list and not
    // add another.
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(tag.SaveToStream(stream), WAVResult::Ok);
      EXPECT_EQ(stream.Memory(), after);
    }
    ASSERT_EQ(RemoveWAVTagFromStream(stream), WAVResult::Ok);
    TWAVTag left;
    ASSERT_EQ(left.LoadFromStream(stream), WAVResult::Ok);
    EXPECT_EQ(left.Size, 0U);
  }
  // 8 bytes of header, 5 for "Test" with its zero, and a pad byte. The empty IART adds nothing.
  EXPECT_EQ(tag.CalculateTotalFramesSize(), 14);
}

TEST(WAVSave, LeavesForeignAndDamagedFilesAlone) {
  const Bytes old = Titled("Old");
  // Here the chunks cannot be told from the audio with certainty, or the file is of another kind.
  // The bext chunk, for one, claims 40 bytes and so covers the fmt chunk (24), the data header (8)
  // and the first 8 bytes of audio: cutting it out would take the audio's description along.
  const Bytes cases[] = {{},
                         Sample("song.mp3"),
                         RiffChunk("RIFF", Ascii("AVI ") + old),
                         Hex("'ID3' 030000 00000000") + Wave(old + Fmt() + Data(8)),
                         Wave(old + Fmt() + Data(8, 100)),
                         Wave(old + Fmt() + Data(8, 100), 0),
                         Wave(Info(Fmt() + Data(8))),
                         Wave(RiffChunk("bext", Fmt() + Data(64), 40), 0),
                         Hex("'RF64' FFFFFFFF 'WAVE'") + old + Fmt() + Data(8)};
  for (const Bytes& content : cases) {
    const TestFile file("song.wav", content);
    EXPECT_EQ(RemoveWAVTagFromFile(file.Name()), WAVResult::NotSupported);
    EXPECT_EQ(file.Content(), content);
    EXPECT_TRUE(file.Siblings().empty());
  }
}

TEST(WAVSave, CreatesAMissingFileAndRespectsOneInUse) {
  // Without content the file does not exist yet, which is why the removal below cannot open it.
  const TestFile song("song.wav");
  TMemoryStream empty;
  EXPECT_EQ(RemoveWAVTagFromStream(empty), WAVResult::CannotOpen);
  EXPECT_EQ(RemoveWAVTagFromFile(song.Name()), WAVResult::CannotOpen);
  TWAVTag tag;
  tag.SetTextFrameText(u"INAM", u"Test");
  ASSERT_EQ(tag.SaveToFile(song.Name()), WAVResult::Ok);
  for (const Holder holder : {Holder::Player, Holder::Exclusive}) {
    // Keeps the song open until the end of the round, so the removal runs into the other holder.
    const auto held = HoldOpen(song, holder);
    EXPECT_EQ(RemoveWAVTagFromFile(song.Name()), WAVResult::NotExclusive);
  }
  EXPECT_EQ(song.Content(), Wave(Titled("Test")));
}

TEST(WAVSave, RefusesToOutgrowTheRIFFSize) {
  // The headers take 44 bytes, and with 0xFFFFFFD0 of declared audio the file ends at 0xFFFFFFFC,
  // the length that truncate gives it. The form size is 8 less, which leaves 11 bytes up to the
  // 32-bit limit, while the new list needs 26.
  const TestFile song("song.wav", Wave(Fmt() + Data(0, 0xFFFFFFD0), 0xFFFFFFF4));
  RunTool(song, "truncate -s $((0xFFFFFFFC)) \"$f\"");
  TWAVTag tag;
  tag.SetTextFrameText(u"INAM", u"Test");
  EXPECT_EQ(tag.SaveToFile(song.Name()), WAVResult::TooLarge);
}

TEST(WAVSave, RepairsFirstWhenAskedAndFailsWithoutATrace) {
  const Bytes cut = Wave(Fmt() + Data(8, 100));
  TWAVTag tag;
  tag.SetTextFrameText(u"INAM", u"Test");
  tag.AutomaticallyFix = true;
  // The budget grows by one until a save succeeds, so the failure moves through the steps of
  // repairing and saving. After each failure the old bytes must be back, with not even the repair
  // left in place.
  for (int64_t budget = 0; budget < 200; ++budget) {
    FailingStream stream(cut, budget);
    if (tag.SaveToStream(stream) != WAVResult::Ok) {
      EXPECT_EQ(stream.Memory(), cut);
      continue;
    }
    EXPECT_GT(budget, 0);
    EXPECT_EQ(tag.FixedOnSave, fwrTrue);
    EXPECT_EQ(stream.Memory(), Wave(Titled("Test") + Fmt() + Data(8)));
    return;
  }
  FAIL() << "The save never succeeded.";
}

}  // namespace
}  // namespace quendra
