// Inputs that would cost far more time or memory than their size, and that are too large for a fuzz target to find.
#include <ctime>

#include "id3/builders.h"
#include "id3/frame_transforms.h"
#include "model/model_support.h"
#include "streams/limits.h"
#include "vorbis/comment_list.h"
#if __has_include(<sys/resource.h>)
#include "support/posix/memory_limit.h"
// Without the header there is no RunsWithin, so the tests that measure memory are left out of the
// build.
#define QUENDRA_CAN_LIMIT_MEMORY 1
#endif

namespace quendra {
namespace {

// A count of zero or less gives empty bytes.
Bytes Repeated(const Bytes& part, int count) {
  ByteWriter out;
  while (count-- > 0) out.Put(part);
  return out.Finish();
}

Bytes CompressedFrame(FourCC id, const Bytes& body) {
  // An ID3v2.3 frame with the compression flag, 0x0080, starts its body with the unpacked size as
  // four big-endian bytes, and the deflated data follows.
  return Frame3(id, ByteWriter().U32BE(body.size()).Put(DeflateID3v2Body(body).value()).Finish(), 0x0080);
}

void LoadBytes(TTags& tags, const Bytes& file) { tags.LoadFromMemory(file.data(), std::ssize(file)); }

// Whether a frame is still there after the unified lists were saved.
bool SurvivesSave(TTags& tags, const Bytes& frame) {
  // Searches the saved tag for the frame's exact bytes, header included, so a frame that was
  // unpacked and written anew would not count unless it came out identical.
  TMemoryStream file;
  return tags.SaveToStream(file, false, ttID3v2) == Result::Ok &&
         AsChars(file.Memory()).find(AsChars(frame)) != std::string_view::npos;
}

TEST(Hostile, CompressedFramesShareOneAllowance) {
  TTags tags;
  // Fifteen bodies of 100,000 bytes ask for 1,500,000 in total. Five frames are expected to stay
  // compressed, yet the PRIV frame behind them still opens to its full 2 MiB, so a refused frame
  // does not end the unpacking of later ones.
  const Bytes text = CompressedFrame("USLT", Bytes(100'000));
  LoadBytes(tags, Tag(3, 0, Repeated(text, 15) + CompressedFrame("PRIV", Bytes(2 << 20))));
  EXPECT_EQ(tags.ID3v2Tag.Frames.CountIf(&TID3v2Frame::Compressed), 5);
  EXPECT_EQ(tags.ID3v2Tag.Frames[15].Stream.size(), 2 << 20);
}

TEST(Hostile, CompressedTextDoesNotBecomeMillionsOfTags) {
  TTags tags;
  // Unpacked, this is 2 MiB: the first zero is the encoding and the others separate 1,048,576
  // values of "a".
  const Bytes frame = CompressedFrame("TPE1", Repeated(Hex("00 'a'"), 1 << 20));
  LoadBytes(tags, Tag(3, 0, CompressedFrame("TIT2", Hex("00 'Song'")) + frame));
  // The title alone reaches the list. The artist frame stays out of it and must come through a
  // save untouched.
  ASSERT_EQ(tags.Count(), 1);
  EXPECT_TRUE(SurvivesSave(tags, frame));
}

TEST(Hostile, ALongDescriptionIsNotCopiedForThousandsOfValues) {
  // A description of the given length, followed by that many values of "a". Listing them would
  // repeat the description for each value.
  const auto userText = [](size_t length, int values) {
    return Frame3("TXXX", Bytes{0} + Bytes(length, 'k') + Repeated(Hex("00 'a'"), values));
  };
  TTags tags;
  LoadBytes(tags, Tag(3, 0, userText(100, 1000) + userText(1000, 50) + userText(2000, 2000)));
  // The first two frames would copy 100 * 1000 = 100,000 and 1000 * 50 = 50,000 characters and are
  // listed, 1000 + 50 tags. The third would copy 4,000,000 and is kept as a frame without being
  // listed.
  EXPECT_EQ(tags.Count(), 1050);
  EXPECT_TRUE(SurvivesSave(tags, userText(2000, 2000)));
}

TEST(Hostile, ItemsThatShowTheSameValueKeepTheirOwnBytes) {
  TTags tags;
  const Bytes values[] = {Repeated(Ascii("\r"), 1000), Ascii("\r")};
  // The items are set below the unified list, so LoadFormatTags has to build the list from them
  // before the values can be compared.
  for (const Bytes& value : values) tags.APEv2Tag.Frames[tags.APEv2Tag.AddTextFrame(u"TIPL", u"")].Stream = value;
  tags.LoadFormatTags(ttAPEv2);
  // A thousand carriage returns and a single one show as the same value, so a save that matched
  // items by value alone could give one item the other's bytes.
  ASSERT_EQ(tags.Tag(0)->Value, tags.Tag(1)->Value);

  TMemoryStream file;
  ASSERT_EQ(tags.SaveToStream(file, false, ttAPEv2), Result::Ok);
  EXPECT_TRUE(std::ranges::equal(tags.APEv2Tag.Frames, values, {}, &TAPEv2Frame::Stream));
}

TEST(Hostile, EmptyValuesDoNotInheritTheItemOfABlankOne) {
  // After the encoding byte the zeros split the artist into "a", two empty values, a blank and
  // "b". The APEv2 tag added next holds just the blank.
  const TestFile song("song.wv", Tag(3, 0, Frame3("TPE1", Hex("00 'a' 00 00 00 20 00 'b'"))) + Sample("song.wv"));
  Prepare(song, ttAPEv2, [](TTags& tags) { tags.APEv2Tag.SetTextFrameText(u"ARTIST", u" "); });
  const auto tags = Retitled(song);
  ASSERT_EQ(tags->APEv2Tag.FrameTypeCount(u"ARTIST"), 1);
  // The empty values are dropped and the blank one stays, in the order of the ID3v2 frame.
  EXPECT_EQ(tags->APEv2Tag.FindFrame(u"ARTIST")->Stream, Hex("'a' 00 20 00 'b'"));
}

TEST(Hostile, TextThatAFormatCannotHoldDoesNotGrowWithEverySave) {
  // A Vorbis field name cannot hold "=", and the second description is a lone UTF-16 surrogate,
  // D800. The 0xEA in the MIME type below is likewise beyond ASCII.
  const Bytes names = Frame3("TXXX", Hex("00 'a=b' 00 'c'")) + Frame3("TXXX", Hex("01 FFFE 00D8 0000 FFFE 'c' 00"));
  const TestFile song("song.flac",
                      Tag(3, 0, names + Frame3("APIC", Hex("00 'image/' EA 00 03 00 FFD8"))) + Sample("song.flac"));
  const auto tags = Retitled(song);
  EXPECT_EQ(tags->GetTag(u"a=b"), u"c");
  // The title and the artist. Neither odd name was written as a field, though the first is still
  // found through the unified list.
  EXPECT_EQ(tags->FlacTag.Count(), 2);
  EXPECT_EQ(tags->CoverArts[0].MIMEType, u"image/\u00EA");
}

TEST(Hostile, OnlyCaseGivesTwoNamesOneHash) {
  EXPECT_EQ(NameHash()(u"Title"), NameHash()(u"TITLE"));
  // These characters differ by 0x20, as upper and lower case letters do: 5B and 7B, 40 and 60. A
  // hash that dropped that bit without checking for letters would make them equal.
  EXPECT_NE(NameHash()(u"[@"), NameHash()(u"{`"));
}

TEST(Hostile, ManyPicturesCostAboutTheSameInEverySave) {
  TTags tags;
  for (int number = 0; number < 40'000; ++number) {
    // The number makes each picture's bytes different, so none can be taken for another. Comparing
    // each of the 40,000 with the others would take about 1.6 billion steps.
    tags.AddCoverArt(u"Cover", ByteWriter().Put("\xFF\xD8").U32BE(number).View(), u"image/jpeg");
    tags.MP4Tag.AddAtom(TAtomName("abcd"));
  }
  const auto timeOfSave = [&](TTagType format) {
    TMemoryStream file;
    // clock counts processor time, so waiting for other programs does not add to it.
    const std::clock_t start = std::clock();
    EXPECT_EQ(tags.SaveToStream(file, false, format), Result::Ok);
    return std::clock() - start;
  };
  // The ID3v2 save sets the scale for the machine, and the half second absorbs noise when that
  // save is very short.
  const std::clock_t limit = 20 * timeOfSave(ttID3v2) + CLOCKS_PER_SEC / 2;

  EXPECT_LT(timeOfSave(ttMP4), limit);
  // Not measured against the limit: this save puts the items in place that the next one has to
  // search.
  timeOfSave(ttAPEv2);
  EXPECT_LT(timeOfSave(ttAPEv2), limit) << "Each picture looks for its old item.";
  tags.ParseCoverArts = false;
  EXPECT_LT(timeOfSave(ttID3v2), limit) << "Each picture is looked for among those that are there.";
}

TEST(Hostile, FramesThatShareADescriptionCostInProportionToTheirNumber) {
  const auto timeOfSave = [](int count) {
    ByteWriter frames;
    for (int number = 0; number < count; ++number)
      frames.Put(Frame3("TXXX", Hex("00 'd' 00") + Ascii(std::to_string(number))));
    TTags tags;
    LoadBytes(tags, Tag(3, 0, frames.Finish()));
    EXPECT_EQ(tags.Count(), count);
    tags.SetTag(u"TITLE", u"New title");
    TMemoryStream file;
    // The clock starts after the load and the edit, so the save alone is timed.
    const std::clock_t start = std::clock();
    EXPECT_EQ(tags.SaveToStream(file, false, ttID3v2), Result::Ok);
    return std::clock() - start;
  };
  // Sixteen times the frames, and at most about sixteen times the time.
  const std::clock_t small = timeOfSave(6'000);
  // A cost that grew with the square of the number would be 256 times as high, far beyond the 40
  // allowed here.
  EXPECT_LT(timeOfSave(96'000), 40 * small + CLOCKS_PER_SEC / 4);
}

#ifdef QUENDRA_CAN_LIMIT_MEMORY
// A tag of far more tiny fields than a load takes, in a real file.
struct TinyFields {
  TestFile song;
  // The format whose report must name the reason why the load stopped.
  TTagType format;
  // What the load parses, up to the limit.
  int64_t tagBytesRead;
};

// A block of 15 MiB of fields "A=b", behind the STREAMINFO.
TinyFields TinyVorbisComments() {
  const Bytes sample = Sample("song.flac");
  TFlacTag layout;
  TMemoryStream stream(sample);
  EXPECT_EQ(layout.LoadFromStream(stream, false), FlacResult::Ok);
  // Four bytes of length and the three of "A=b".
  constexpr int kFieldSize = 7;
  // 15,728,640 / 7 gives 2,246,948 fields, and the block stays within the 24 bits that a FLAC
  // block size has.
  const int fields = (15 << 20) / kFieldSize;
  ByteWriter block;
  PutVorbisListHead(block, u"v", fields);
  const int64_t headSize = block.Size();
  for (int field = 0; field < fields; ++field) block.U32LE(3).Put("A=b");
  ByteWriter file;
  // The first 42 bytes are the signature, a block header of 4 and STREAMINFO's 34. 0x84 is type 4,
  // the comments, with the flag of the last block.
  file.Put(Slice(sample, 0, 42)).U8(0x84).U24BE(block.Size()).Put(block.View());
  // The sample's own metadata ends at AudioOffset, so just its audio frames are put behind the new
  // block.
  return {{"song.flac", file.Put(Slice(sample, layout.AudioOffset())).Finish()},
          ttFlac,
          headSize + int64_t{kMaxFieldsInTag} * kFieldSize};
}

// Blocks of what a FLAC file holds, behind its STREAMINFO, the last one marked so.
TestFile FlacWithBlocks(const Bytes& blocks, Bytes lastBlock) {
  const Bytes sample = Sample("song.flac");
  TFlacTag layout;
  TMemoryStream stream(sample);
  EXPECT_EQ(layout.LoadFromStream(stream, false), FlacResult::Ok);
  // The block is passed by value so that the flag lands in a copy. It must not be empty, and the
  // blocks before it must not carry the flag.
  lastBlock[0] |= 0x80;
  ByteWriter file;
  file.Put(Slice(sample, 0, 42)).Put(blocks).Put(lastBlock);
  return {"song.flac", file.Put(Slice(sample, layout.AudioOffset())).Finish()};
}

// Sixteen blocks of 90,000 fields "A=b" each: the limit counts across them.
TinyFields TinyVorbisCommentsInManyBlocks() {
  constexpr int kFields = 90'000;
  ByteWriter list;
  PutVorbisListHead(list, u"v", kFields);
  const int64_t headSize = list.Size();
  for (int field = 0; field < kFields; ++field) list.U32LE(3).Put("A=b");
  const Bytes block = ByteWriter().U8(4).U24BE(list.Size()).Put(list.View()).Finish();
  constexpr int64_t kFieldSize = 7;
  // Two block headers and two list heads are counted because the limit is expected to be reached
  // inside the second block.
  return {FlacWithBlocks(Repeated(block, 15), block), ttFlac, 2 * (4 + headSize) + kMaxFieldsInTag * kFieldSize};
}

// 400,000 small PICTURE blocks: a JPEG signature and empty fields.
TinyFields TinyPictureBlocks() {
  // Type 3, empty MIME type and description, four zero fields for the dimensions and colours, then
  // a length of 2 and the signature: 34 bytes, or 38 with the block header.
  const Bytes body = Hex("00000003 00000000 00000000 00000000 00000000 00000000 00000000 00000002 FFD8");
  const Bytes block = ByteWriter().U8(6).U24BE(body.size()).Put(body).Finish();
  return {FlacWithBlocks(Repeated(block, 399'999), block), ttFlac, kMaxFieldsInTag * std::ssize(block)};
}

// 4 MiB of items "A" with the value "b", at the end of the file.
TinyFields TinyAPEv2Items() {
  // Value size, flags, key, its closing zero and the value: 4 + 4 + 1 + 1 + 1 = 11 bytes, so 4 MiB
  // hold 381,300 items.
  const Bytes item = ByteWriter().U32LE(1).U32LE(0).Put("A").U8(0).Put("b").Finish();
  const int items = (4 << 20) / std::ssize(item);
  const auto footer = [&](uint32_t flags) {
    // The size field counts the items and the footer's 32 bytes but not the header. The flags
    // 0xA0000000 mark a header and 0x80000000 the footer of a tag that has one.
    return ByteWriter().Put("APETAGEX").U32LE(2000).U32LE(items * item.size() + 32).U32LE(items).U32LE(flags).U64LE(0);
  };
  const Bytes tag = footer(0xA0000000).Put(Repeated(item, items)).Finish() + footer(0x80000000).Finish();
  constexpr int64_t kFooterSize = 32;
  return {{"song.wv", Sample("song.wv") + tag}, ttAPEv2, kFooterSize + kMaxFieldsInTag * std::ssize(item)};
}

TEST(Hostile, TinyFieldsCostInProportionToTheBytesReadAndStopAtTheLimit) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "The address space cannot be limited here.";
  for (const auto& make : {TinyVorbisComments, TinyVorbisCommentsInManyBlocks, TinyPictureBlocks, TinyAPEv2Items}) {
    const TinyFields tiny = make();
    const Bytes before = tiny.song.Content();
    // Sixteen bytes of memory for each tag byte read, plus a fixed 32 MiB. The allowance follows
    // what is parsed, not the size of the file, so reading on past the limit would exceed it.
    EXPECT_TRUE(RunsWithin(16 * tiny.tagBytesRead + (int64_t{32} << 20), [&] {
      TTags tags;
      tags.LoadFromFile(tiny.song.Name());
      tags.SetTag(u"TITLE", u"New title");
      // The title that was just added is taken off. Pictures are counted separately, as they are
      // not in the list of tags.
      const int fields = tags.Count() - 1 + tags.CoverArtCount();
      return fields == kMaxFieldsInTag && tags.ReportOf(tiny.format).Why() == LoadStop::TooMany &&
             tags.SaveToFile(tiny.song.Name(), ttAutomatic) == Result::Corrupt;
    })) << Narrow(tiny.song.Name());
    // The refused save must leave the file as it was, for the load saw only part of its fields.
    EXPECT_TRUE(tiny.song.Content() == before);
  }
}
#endif

#ifdef QUENDRA_CAN_LIMIT_MEMORY
// As many tiny fields as the limit lets through, each with a name of its own. The heap that earlier tests freed would
// hide most of their cost.
TEST(Hostile, TinyFieldsUnderTheLimitCostNoMoreToSaveThanToLoad) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "The address space cannot be limited here.";
  const auto numbered = [](int count, const std::function<Bytes(const std::string&)>& field) {
    ByteWriter out;
    for (int number = 0; number < count; ++number) out.Put(field(std::to_string(number)));
    return out.Finish();
  };
  const Bytes pictures = Repeated(Frame3("APIC", Hex("00 00 03 00 FFD8")), 99'990);
  const Bytes userTexts = numbered(
      96'000, [](const std::string& number) { return Frame3("TXXX", Bytes{0} + Ascii("d" + number) + Hex("00 'v'")); });
  const Bytes urls = numbered(
      96'000, [](const std::string& number) { return Frame3("WXXX", Bytes{0} + Ascii("d" + number) + Hex("00 'u'")); });
  const Bytes comments = numbered(96'000, [](const std::string& number) {
    return Frame3("COMM", Hex("00 'eng'") + Ascii("d" + number) + Hex("00 'v'"));
  });
  // One description, in tags of two sizes.
  const auto shared = [&](int count) {
    // The values differ while the description stays "d", so these frames cannot be told apart by
    // name. A cost that grew faster than the tag would pass at 6,000 and fail at 96,000.
    return numbered(count, [](const std::string& number) { return Frame3("TXXX", Hex("00 'd' 00") + Ascii(number)); });
  };
  const Bytes sharedSmall = shared(6'000);
  const Bytes sharedLarge = shared(96'000);
  const Bytes items = numbered(96'000, [](const std::string& number) {
    return ByteWriter().U32LE(1).U32LE(0).Put("K" + number).U8(0).Put("b").Finish();
  });
  const auto apev2 = [&](uint32_t flags) {
    return ByteWriter().Put("APETAGEX").U32LE(2000).U32LE(items.size() + 32).U32LE(96'000).U32LE(flags).U64LE(0);
  };
  // A movie whose cover item holds 99,990 empty values.
  const auto atom = [](std::string_view id, const Bytes& body) {
    return ByteWriter().U32BE(8 + body.size()).Put(id).Put(body).Finish();
  };
  // Each "data" atom has the JPEG type, 0x0D, and no picture bytes, so it is 16 bytes long.
  const Bytes covers = atom("covr", Repeated(atom("data", Hex("0000000D 00000000")), 99'990));
  const Bytes handler = atom("hdlr", Hex("00000000 00000000 'mdirappl'") + Bytes(9));
  // "meta" starts with four bytes of version and flags before its child atoms, which is why zeros
  // precede the handler.
  const Bytes movie = atom("ftyp", Hex("'M4A ' 00000000")) +
                      atom("moov", atom("udta", atom("meta", Bytes(4) + handler + atom("ilst", covers))));
  const struct {
    TestFile song;
    int64_t tagBytes;
    int fields;
  } cases[] = {
      {{"covers.m4a", movie}, std::ssize(covers), 99'990},
      {{"pictures.mp3", Tag(3, 0, pictures) + Sample("song.mp3")}, std::ssize(pictures), 99'990},
      {{"texts.mp3", Tag(3, 0, userTexts) + Sample("song.mp3")}, std::ssize(userTexts), 96'000},
      {{"urls.mp3", Tag(3, 0, urls) + Sample("song.mp3")}, std::ssize(urls), 96'000},
      {{"comments.mp3", Tag(3, 0, comments) + Sample("song.mp3")}, std::ssize(comments), 96'000},
      {{"shared6k.mp3", Tag(3, 0, sharedSmall) + Sample("song.mp3")}, std::ssize(sharedSmall), 6'000},
      {{"shared96k.mp3", Tag(3, 0, sharedLarge) + Sample("song.mp3")}, std::ssize(sharedLarge), 96'000},
      {{"items.wv", Sample("song.wv") + apev2(0xA0000000).Put(items).Finish() + apev2(0x80000000).Finish()},
       std::ssize(items) + 64,
       96'000},
  };
  for (const auto& [song, tagBytes, fields] : cases) {
    EXPECT_TRUE(RunsWithin(
        16 * tagBytes + (32 << 20),
        [&] {
          TTags tags;
          tags.LoadFromFile(song.Name());
          tags.SetTag(u"TITLE", u"New title");
          return tags.SaveToFile(song.Name(), ttAutomatic) == Result::Ok;
        },
        FreedHeap::TakenUp))
        << Narrow(song.Name());
    // Loaded again outside the memory limit, to show that the save kept the fields and added the
    // title.
    const auto tags = Load(song);
    EXPECT_EQ(tags->Count() - 1 + tags->CoverArtCount(), fields);
    EXPECT_EQ(tags->GetTag(u"TITLE"), u"New title");
  }
}

TEST(Hostile, TinyFramesCostInProportionToTheBytesRead) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "The address space cannot be limited here.";
  const Bytes frame = Frame3("TPE1", Hex("00 'a'"));
  // A frame is 12 bytes, so 40 MiB hold 3,495,253 of them.
  const TestFile song("tiny.mp3", Tag(3, 0, Repeated(frame, (40 << 20) / std::ssize(frame))) + Sample("song.mp3"));
  const Bytes before = song.Content();
  // The load stops at the limit, and so the save is refused.
  const int64_t tagBytesRead = int64_t{kMaxFieldsInTag} * std::ssize(frame);
  EXPECT_TRUE(RunsWithin(16 * tagBytesRead + (32 << 20), [&] {
    TTags tags;
    tags.LoadFromFile(song.Name());
    tags.SetTag(u"TITLE", u"New title");
    // The added title goes beyond the limit, which binds the load and not later edits.
    return tags.ID3v2Tag.Report.Why() == LoadStop::TooMany && tags.Count() == kMaxFieldsInTag + 1 &&
           tags.SaveToFile(song.Name(), ttAutomatic) == Result::Corrupt;
  }));
  EXPECT_TRUE(song.Content() == before);
}
#endif

}  // namespace
}  // namespace quendra
