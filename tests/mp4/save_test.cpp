/*
 * Checks that saving or removing a tag changes the tag and nothing else. The first tests save into
 * memory streams and compare whole files byte for byte: where the movie goes, how free space is
 * reused, and which media offsets are corrected. The next ones cover input that must be refused
 * and left as it was, and data that a load did not keep. The later tests work on sample and
 * encoded files on disk and let ffmpeg and other readers confirm that title and media are right
 * after each change.
 */
#include <gtest/gtest.h>

#include "model/removal.h"
#include "model/tags.h"
#include "mp4/atom_builders.h"
#include "support/system.h"
#include "support/tools.h"

namespace quendra {
namespace {

constexpr TAtomName kTitle = u"\u00A9nam";

Bytes Mdat() { return Atom("mdat", Noise(40)); }
// The entry count is derived from the length, four bytes an entry here and eight in "co64", so a
// table with a false count has to be built by hand.
Bytes Stco(const Bytes& entries) { return FullAtom("stco", U32(entries.size() / 4) + entries); }
Bytes Co64(const Bytes& entries) { return FullAtom("co64", U32(entries.size() / 8) + entries); }
Bytes References(const Bytes& entries) { return Atom("dinf", FullAtom("dref", U32(1) + entries)); }
// Flags of 0 followed by a name mean that the media lies in another file; a flag of 1 would mean
// this one.
Bytes OtherFile() { return FullAtom("url ", Hex("'other.mp4' 00")); }

Bytes Saved(TMP4Tag& tag, const Bytes& file, bool keepPadding = true, MP4Result expected = MP4Result::Ok) {
  TMemoryStream stream(file);
  EXPECT_EQ(tag.SaveToStream(stream, true, keepPadding), expected);
  return stream.Memory();
}

// The file after a tag with the title "new" and no padding of its own has been saved to it.
Bytes Retitled(const Bytes& file, MP4Result expected = MP4Result::Ok) {
  TMP4Tag tag;
  tag.PaddingToWrite = 0;
  tag.SetText(kTitle, u"new");
  return Saved(tag, file, true, expected);
}

TEST(MP4Save, BuildsTheMovieAnew) {
  const Bytes udta = Udta(Title("new"));
  const Bytes other = Atom("name", Ascii("kept"));
  const Bytes keys = Atom("keys", Ascii("kept"));
  // The rebuilt movie has a fixed order: "udta" comes last in "moov", "meta" last in "udta" and
  // "ilst" last in "meta". Free atoms and an empty "Xtra" are dropped and a missing handler is
  // added. An open-ended "mdat" gets its real size, since it would otherwise swallow the movie
  // written behind it. Zeros or stray bytes at the end of the file stay at the end.
  const struct {
    const char* what;
    Bytes before, after;
  } cases[] = {
      {"empty", {}, Atom("ftyp") + Atom("moov", udta)},
      {"no moov", Ftyp() + Mdat(), Ftyp() + Mdat() + Atom("moov", udta)},
      {"zeros at the end", Ftyp() + Mdat() + U32(0), Ftyp() + Mdat() + Atom("moov", udta) + U32(0)},
      {"a zero at the end", Ftyp() + Mdat() + Bytes(1), Ftyp() + Mdat() + Atom("moov", udta) + Bytes(1)},
      {"open-ended mdat", Ftyp() + Hex("00000000 'mdat'") + Noise(40), Ftyp() + Mdat() + Atom("moov", udta)},
      {"open-ended moov", Ftyp() + Hex("00000000 'moov'") + other, Movie(other + udta)},
      {"large header", Ftyp() + LargeAtom("moov", other), Movie(other + udta)},
      {"terminator", Movie(Atom("udta", other + U32(0))), Movie(Atom("udta", other + Meta(Title("new"))))},
      {"QuickTime meta", Movie(Atom("udta", Atom("meta", Handler() + Atom("ilst")))), Movie(udta)},
      {"stray bytes", Movie({}) + Mdat() + Ascii("TAGTitle"), Movie(udta) + Mdat() + Ascii("TAGTitle")},
      // Were it room, the new movie would fit into it.
      {"free past the end", Movie(Udta(Title("a"))) + Hex("00001000 'free'") + Bytes(100),
       Movie(udta) + Hex("00001000 'free'") + Bytes(100)},
      {"children everywhere",
       Movie(Free(8) + Atom("udta", FullAtom("meta", Atom("ilst") + keys) + Atom("Xtra") + other) + other),
       Movie(other + Atom("udta", other + FullAtom("meta", Handler() + keys + Atom("ilst", Title("new")))))},
  };
  for (const auto& [what, before, after] : cases) EXPECT_EQ(Retitled(before), after) << what;
}

TEST(MP4Save, UsesTheOldSpaceWhenItFits) {
  // With keepPadding, 10 spare bytes become the padding, while 9 are not kept and the 50 of
  // PaddingToWrite are written instead. Without keepPadding the old space does not count. A wish
  // for 7 gives no padding, because an atom needs 8 bytes for its header alone.
  const struct {
    size_t spare;
    bool keepPadding;
    uint32_t paddingToWrite;
    size_t padding;
  } cases[] = {{0, true, 50, 0},   {9, true, 50, 50}, {10, true, 50, 10},
               {0, false, 50, 50}, {99, false, 0, 0}, {99, false, 7, 0}};
  const auto free = [](size_t size) { return size > 0 ? Free(size) : Bytes(); };
  for (const auto& [spare, keepPadding, paddingToWrite, padding] : cases) {
    TMP4Tag tag;
    const Bytes before = Movie(Udta(Title("a"))) + free(spare) + Mdat();
    ASSERT_EQ(Load(tag, before), MP4Result::Ok);
    tag.PaddingToWrite = paddingToWrite;
    const Bytes after = Saved(tag, before, keepPadding);
    EXPECT_EQ(after, Movie(Udta(Title("a"), free(padding))) + Mdat()) << spare;
    // Saving the same tag again must change nothing, or files would creep with each save. It also
    // shows that the items outlive a save although Loaded() turns false.
    EXPECT_EQ(Saved(tag, after, keepPadding), after);
    EXPECT_FALSE(tag.Loaded());
  }
}

TEST(MP4Save, MovesExactlyTheOffsetsThatPointBehindTheMovie) {
  const auto file = [](std::string_view title, bool tagFirst) {
    // This offset depends on the title's length just as the size of the movie does, so building
    // the file with "new" yields the expected offsets. Offset 24 lies in the first "mdat", in
    // front of the movie, and must stay. So must the 600 of the third track, whose media is in
    // another file. The entry above 4 GB proves that 64-bit values are moved in full.
    const size_t behind = 600 + title.size();
    const Bytes tracks = Track(Stco(U32(24) + U32(behind)) + FullAtom("saio", U32(1) + U32(behind))) +
                         Track(Co64(U64(24) + U64(behind + (1ULL << 32)))) +
                         Track(Stco(U32(600)), References(OtherFile()));
    const Bytes udta = Udta(Title(title));
    return Ftyp() + Mdat() + Atom("moov", tagFirst ? udta + tracks : tracks + udta) + Hex("00000000 'mdat'") +
           Noise(500);
  };
  for (const bool tagFirst : {false, true}) {
    // From "a" to "new" the movie grows by two bytes, from "longer" it shrinks by three, so
    // offsets move in both directions. The tag ends up behind the tracks wherever it was.
    EXPECT_EQ(Retitled(file("a", tagFirst)), file("new", false));
    EXPECT_EQ(Retitled(file("longer", tagFirst)), file("new", false));
  }
}

TEST(MP4Save, FollowsAuxiliaryDataInsideTheMovie) {
  const auto track = [](size_t trackOffset) {
    // The offset points into the track itself. When "udta" moves behind the track, the track
    // slides forward by the size of "udta" and the offset has to follow, although its target is
    // not behind the movie.
    return Track(Atom("senc", Noise(8)) + FullAtom("saio", U32(1) + U32(trackOffset + 40)));
  };
  const Bytes udta = Udta(Title("new"));
  EXPECT_EQ(Retitled(Movie(udta + track(24 + udta.size())) + Mdat()), Movie(track(24) + udta) + Mdat());
}

TEST(MP4Save, CorrectsTheOffsetsOfFragments) {
  const auto file = [](std::string_view title) {
    const Bytes movie = Movie(Udta(Title(title)));
    // Flag 1 says that a 64-bit base offset follows the track number, and that one must move. The
    // second "tfhd" lacks the flag, so its 999 is some other field and must stay.
    const Bytes absolute = Atom("tfhd", Hex("00000001 00000001") + U64(movie.size()) + U32(999));
    const Bytes relative = Atom("tfhd", Hex("00020008 00000002") + U32(999));
    // The 4 in the header below sets the widths of the three numbers at the end to 1, 2 and 1
    // bytes, so a row takes 8 + 8 + 4 = 20. A wrong width would pass with one row but miss the
    // offset in the second.
    const Bytes row = U64(999) + U64(movie.size()) + Hex("01 0001 01");
    return movie + Atom("moof", Atom("traf", absolute) + Atom("traf", relative)) + Mdat() +
           Atom("mfra", Atom("tfra", Hex("01000000 00000001 00000004 00000002") + row + row));
  };
  EXPECT_EQ(Retitled(file("a")), file("new"));
}

TEST(MP4Save, RefusesWhatItCannotMove) {
  constexpr MP4Result k32 = MP4Result::CannotShiftOffsets32;
  const Bytes selfContained = Atom("url ", U32(1));
  // A save is refused whole if any offset cannot be corrected. A table may claim more entries than
  // it has, a value like 0xFFFFFFF0 may pass 32 bits once the movie grows, or a track may draw on
  // two files so that the owner of an offset is unclear. Item locations, a compressed movie and an
  // index in front of the movie are refused with the 32-bit code as well.
  const struct {
    const char* what;
    Bytes file;
    MP4Result result;
  } cases[] = {
      {"foreign", Noise(100), MP4Result::NotMP4},
      {"short stco", Movie(Track(FullAtom("stco", U32(2) + U32(500))) + Track(Stco({}))) + Mdat(), k32},
      {"short co64", Movie(Track(FullAtom("co64", U32(1)))) + Mdat(), MP4Result::CannotShiftOffsets64},
      {"overflow", Movie(Track(Stco(U32(0xFFFFFFF0)))) + Mdat(), k32},
      {"two files", Movie(Track(Stco(U32(500)), References(selfContained + OtherFile()))) + Mdat(), k32},
      {"item locations", Movie({}) + FullAtom("meta", Atom("iloc")) + Mdat(), k32},
      {"compressed", Movie(Atom("cmov")) + Mdat(), k32},
      {"index in front", Ftyp() + Atom("sidx") + Atom("moov") + Mdat(), k32},
  };
  for (const auto& [what, file, result] : cases) EXPECT_EQ(Retitled(file, result), file) << what;
}

TEST(MP4Save, LeavesDamagedAndForeignFilesAlone) {
  // Removal never creates anything: an empty file gives CannotOpen here, whereas saving a title to
  // an empty stream builds a new movie.
  const std::pair<Bytes, MP4Result> cases[] = {{Movie(Hex("00000004 'udta'")), MP4Result::SaveFailed},
                                               {Ftyp() + Mdat() + Ascii("TAG") + Bytes(125), MP4Result::SaveFailed},
                                               {Sample("song.mp3"), MP4Result::NotMP4},
                                               {{}, MP4Result::CannotOpen}};
  for (const auto& [content, result] : cases) {
    const TestFile file("song", content);
    EXPECT_EQ(RemoveMP4TagFromFile(file.Name(), false, 0), result);
    EXPECT_EQ(file.Content(), content);
  }
  const TestFile missing("missing.m4a");
  EXPECT_EQ(RemoveMP4TagFromFile(missing.Name(), false, 0), MP4Result::CannotOpen);
  EXPECT_FALSE(FileExists(missing.Name()));

  const Bytes song = Sample("faststart.m4a");
  FailingStream stream(song, 2000);
  // The failure arrives as an exception, and by then the stream must hold its old bytes.
  EXPECT_THROW(RemoveMP4TagFromStream(stream, false, 0), SaveError);
  EXPECT_EQ(stream.Memory(), song);
}

TEST(MP4Save, KeepsWhatItDoesNotUnderstand) {
  // The nonzero locale, the extra "itif" child and the second value of WM/Category are more than a
  // single text value needs. They must survive loading, Assign and saving, so that the file comes
  // out identical.
  const Bytes item = Atom("desc", Atom("data", Hex("00000001 01020304 'x'")) + FullAtom("itif", U32(7)));
  const Bytes entries =
      XtraEntry("WM/Category", {Hex("0008 6100"), Hex("0008 6200")}) + XtraEntry("WM/Mood", {Hex("0008 6300")});
  const Bytes file = Movie(Atom("udta", Meta(item) + Atom("Xtra", entries)));
  TMP4Tag tag;
  ASSERT_EQ(Load(tag, file), MP4Result::Ok);
  EXPECT_EQ(tag.GetTextXtra(u"WM/Mood"), u"c");
  TMP4Tag copy;
  copy.Assign(tag);
  EXPECT_EQ(Saved(copy, file), file);

  const Bytes damaged = Movie(Atom("udta", Atom("Xtra", Bytes(18)) + Meta(item)));
  ASSERT_EQ(Load(tag, damaged), MP4Result::ReadFailed);
  EXPECT_EQ(tag.Report.Why(), LoadStop::Damaged);
}

TEST(MP4Save, KeepsWhatTheLoadSkipped) {
  const auto file = [](const Bytes& pictures, const Bytes& entries) {
    return Movie(Atom("udta", Meta(Atom("covr", pictures)) + Atom("Xtra", entries)));
  };
  const auto picture = [](uint32_t seed) { return Value(14, Noise(30, seed)); };
  const Bytes kept = XtraEntry("Kept", {Hex("0008 6100")});
  const Bytes before = file(picture(1) + picture(2) + picture(3), XtraEntry("Set", {Hex("0008 6100")}) + kept);
  TMP4Tag tag;
  tag.ParseCoverArts = tag.ParseXtra = false;
  tag.PaddingToWrite = 0;
  ASSERT_EQ(Load(tag, before), MP4Result::Ok);
  ASSERT_EQ(tag.CoverArtCount(), 3);
  EXPECT_TRUE(tag.Atoms[0].Datas[0].Data.empty());

  const Bytes another = file(Value(13, Noise(5)), kept);
  // The other file holds a different picture, and fewer of them. Pictures that were skipped and
  // not touched are left as the target has them.
  EXPECT_EQ(Saved(tag, another, false), another);

  // Deleting works by position without the picture's data ever being loaded; pictures 2 and 3 are
  // then taken from the target.
  tag.Atoms[0].DeleteData(0);
  tag.SetTextXtra(u"Set", u"b");
  // Nothing follows the movie, so the room that the picture leaves stays behind it.
  const Bytes after = file(picture(2) + picture(3), XtraEntry("Set", {Hex("0008 6200")}) + kept);
  const Bytes padded = after + Free(before.size() - after.size());
  EXPECT_EQ(Saved(tag, before, false), padded);
  // The deletion must not be applied a second time, which would cost the file picture 2.
  EXPECT_EQ(Saved(tag, padded, false), padded);
}

// What a load skipped on purpose only the target holds, and a target whose tag is damaged cannot give it.
TEST(MP4Save, RefusesContentWhoseTagItCouldNotReadWhole) {
  const Bytes healthy = Movie(Udta(Title("a"))) + Mdat();
  const Bytes cases[] = {Movie(Udta(Title("a") + Hex("00000000 'desc'") + Title("b"))) + Mdat(),
                         Movie(Atom("udta", Meta(Title("a")) + Atom("Xtra", Bytes(18)))) + Mdat()};
  for (const Bytes& damaged : cases) {
    TMP4Tag tag;
    tag.PaddingToWrite = 0;
    // Skipping "Xtra" is what makes this tag depend on the target: the save has to fetch the
    // attributes there.
    tag.ParseXtra = false;
    ASSERT_EQ(Load(tag, healthy), MP4Result::Ok);
    TMemoryStream stream(damaged);
    EXPECT_THROW(tag.SaveToStream(stream, true, true), EStreamError);
    EXPECT_EQ(stream.Memory(), damaged);
    // The failed save must leave the tag usable for a sound target.
    EXPECT_EQ(Saved(tag, healthy, false), healthy);

    // Removal needs nothing from the old tag, so damage does not stop it.
    EXPECT_EQ(RemoveMP4TagFromStream(stream, false, 0), MP4Result::Ok);
    EXPECT_EQ(stream.Memory(), Movie(Udta({})) + Mdat());
  }
}

// The handle keeps the items in front of the damage, refuses to save, and still removes the tag.
TEST(MP4Save, LeavesAFileWithADamagedItemAsItIs) {
  const Bytes song = Sample("faststart.m4a");
  TReadMemoryStream stream(song);
  const MP4AtomHeader meta = *MP4AtomWalk(stream, WholeMP4File(stream)).Find("moov/udta/meta");
  const MP4AtomHeader ilst = *MP4AtomWalk(stream, MetaAtomContent(stream, meta)).Find("ilst");
  // Zeroing the size field of the second item makes it an item of size 0, which ends the list as
  // damaged. The first item stays readable, so the load still succeeds and the refusal has to come
  // from the save.
  const MP4AtomHeader second = *++MP4AtomWalk(stream, ilst).begin();
  Bytes damaged = song;
  std::ranges::fill(std::span(damaged).subspan(second.offset, 4), 0);
  const TestFile file("song.m4a", damaged);

  TTags tags;
  ASSERT_EQ(tags.LoadFromFile(file.Name()), Result::Ok);
  EXPECT_EQ(tags.MP4Tag.Count(), 1);
  tags.SetTag(u"TITLE", u"New title");
  EXPECT_EQ(tags.SaveToFile(file.Name(), ttAutomatic), Result::Corrupt);
  EXPECT_EQ(tags.SaveToFile(file.Name(), ttMP4), Result::Corrupt);
  EXPECT_EQ(tags.SaveCodec(ttMP4, {file.Name()}), Result::Corrupt);
  EXPECT_EQ(file.Content(), damaged);

  EXPECT_EQ(RemoveTagFromFile(file.Name(), ttMP4), Result::Ok);
  EXPECT_EQ(ProbeTag(file, "title"), "");
  EXPECT_EQ(RunTool(file, "ffmpeg -v error -i \"$f\" -f null - && echo played"), "played");
}

// A file that a player holds open cannot be replaced by a copy.
TEST(MP4Save, CopiesTheFileOnlyWhenTheMediaMoves) {
  // In the first three files the longer title can be written in place: the movie is last, has just
  // a small atom behind it, or is followed by 2000 free bytes. In the last one the media would
  // have to move, which needs a copy, so the save fails while the player holds the file.
  const std::pair<Bytes, MP4Result> cases[] = {
      {Sample("song.m4a"), MP4Result::Ok},
      {Sample("song.m4a") + Atom("uuid", Noise(16)), MP4Result::Ok},
      {Ftyp() + LargeAtom("moov", Udta({}) + Track({})) + Free(2000) + Mdat(), MP4Result::Ok},
      {Sample("faststart.m4a"), MP4Result::SaveFailed}};
  for (const auto& [content, result] : cases) {
    const TestFile song("song.m4a", content);
    const auto player = HoldOpen(song, Holder::Player);
    TMP4Tag tag;
    tag.SetText(kTitle, std::u16string(1000, u'x'));
    EXPECT_EQ(tag.SaveToFile(song.Name(), true), result);
  }
}

TEST(MP4Save, SurvivesDamageAnywhere) {
  const Bytes sound = Movie(Track(Stco(U32(300)), References(Atom("url ", U32(1)))) +
                            Atom("udta", Meta(Title("a")) + Atom("Xtra", XtraEntry("A", {Hex("0015 01")})))) +
                      Mdat();
  for (size_t at = 0; at < sound.size(); ++at) {
    for (const uint8_t byte : {0x00, 0x01, 0x09, 0xFF}) {
      Bytes damaged = sound;
      damaged[at] = byte;
      TMP4Tag tag;
      Load(tag, damaged);
      TMemoryStream stream(damaged);
      bool saved = false;
      try {
        saved = tag.SaveToStream(stream, true, false) == MP4Result::Ok;
      } catch (const EStreamError&) {
      }
      // A save may succeed, report an error or throw. After a success the file must be readable
      // again; after anything else it must not have changed by a byte.
      ASSERT_TRUE(saved ? Load(tag, stream.Memory()) != MP4Result::ReadFailed : stream.Memory() == damaged) << at;
    }
  }
}

// Bytes behind the last atom that form none stay as they are, and the offsets into a download cut short still follow
// its media.
TEST(MP4Save, KeepsTheBytesBehindTheLastAtom) {
  const Bytes moovLast = Sample("song.m4a");
  const Bytes moovFirst = Sample("faststart.m4a");
  const Bytes junk = Ascii("junk") + Noise(120);
  // The tail is measured from the last atom that fits the file, so an atom that claims too much
  // counts with its header: 8 + 100 = 108 bytes. The cut download has a tail of 0, because its
  // incomplete "mdat" is media whose offsets must still move.
  const struct {
    const char* what;
    Bytes content;
    // Behind the last whole atom.
    size_t tail;
  } cases[] = {
      {"junk", moovLast + junk, junk.size()},
      {"junk behind the media", moovFirst + junk, junk.size()},
      {"a few zeros", moovLast + Bytes(3), 3},
      {"zeros behind the media", moovFirst + Bytes(12), 12},
      {"a header without its body", moovFirst + Hex("00001000 'mdat'"), 8},
      {"free past the end", moovLast + Hex("00100000 'free'") + Bytes(100), 108},
      {"free past the end behind the media", moovFirst + Hex("00100000 'free'") + Bytes(100), 108},
      {"a download cut short", Slice(moovFirst, 0, moovFirst.size() - 5000), 0},
  };
  for (const auto& [what, content, tail] : cases) {
    SCOPED_TRACE(what);
    const TestFile song("song.m4a", content);
    const std::string audio = AudioDigest(song);
    const Bytes behind = Slice(content, content.size() - tail);
    TTags tags;
    ASSERT_EQ(tags.LoadFromFile(song.Name()), Result::Ok);
    EXPECT_EQ(Narrow(tags.GetTag(u"ARTIST")), "Old artist");
    // Far more than any padding, so that the movie grows.
    const std::string title(6000, 'x');
    tags.SetTag(u"TITLE", Widen(title));
    ASSERT_EQ(tags.SaveToFile(song.Name(), ttAutomatic), Result::Ok);
    EXPECT_GT(song.Content().size(), content.size());
    EXPECT_EQ(Slice(song.Content(), song.Content().size() - tail), behind);
    EXPECT_EQ(ProbeTag(song, "title"), title);
    EXPECT_EQ(MutagenTag(song, "\u00A9nam"), title);
    EXPECT_EQ(MutagenTag(song, "\u00A9ART"), "Old artist");
    EXPECT_EQ(AudioDigest(song), audio);

    ASSERT_EQ(RemoveTagFromFile(song.Name(), ttAutomatic), Result::Ok);
    EXPECT_EQ(Slice(song.Content(), song.Content().size() - tail), behind);
    EXPECT_EQ(ProbeTag(song, "title") + ProbeTag(song, "artist"), "");
    EXPECT_EQ(AudioDigest(song), audio);
  }
}

// Makes "stco" a "co64" in a file whose "moov" is first and has one track.
Bytes WithWideOffsets(const Bytes& file) {
  // The body after its first 8 bytes, version and count, is the bare list of 32-bit offsets.
  TReadMemoryStream stream(file);
  const MP4AtomWalk atoms(stream, WholeMP4File(stream));
  const std::string path = "moov/trak/mdia/minf/stbl/stco";
  const MP4AtomHeader stco = *atoms.Find(path);
  const Bytes narrow = ReadAtomBody(stream, stco.After(8));
  Bytes wide;
  // Eight bytes an entry instead of four make the table longer by exactly the old list's size. The
  // media behind "moov" moves by that much, so it is added to each offset: with 3 entries, 12.
  for (ByteReader in(narrow); !in.AtEnd();) wide = wide + U64(in.U32BE() + narrow.size());
  Splice splice;
  // Names are four letters and a slash, so lengths 4, 9, 14, 19 and 24 give the five parents from
  // "moov" to "stbl". Each must grow by the same amount, or the longer table would run past its
  // end.
  for (size_t length = 4; length < path.size(); length += 5) {
    const MP4AtomHeader parent = *atoms.Find(path.substr(0, length));
    splice.Overwrite(parent.offset, U32(parent.Size() + narrow.size()));
  }
  TMemoryStream out;
  splice.Replace(stco.offset, stco.Size(), Co64(wide)).Render(stream, out);
  return out.Memory();
}

Bytes WithoutUserData(Bytes file) {
  // Renaming keeps every size and offset valid. The first match in the bytes is taken, so the file
  // must contain the name and have its movie in front of the media.
  std::ranges::copy(AsBytes("free"), file.begin() + AsChars(file).find("udta"));
  return file;
}

Bytes Encoded(const std::string& options) {
  const TestFile file("made.mp4");
  RunTool(file, "ffmpeg -v error -f lavfi -i sine=d=1 " + options + " \"$f\"");
  return file.Content();
}

// The decoded streams, with any complaint of the decoder's, and the title.
std::string Played(const TestFile& file) {
  return RunTool(file,
                 "ffmpeg -v error -i \"$f\" -map 0:a -map '0:V?' -f md5 - && "
                 "ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 \"$f\"");
}

void ExpectSameMediaAfterEachChange(const Bytes& content) {
  const TestFile song("song.mp4", content);
  // "MD5=" and 32 digits are the checksum alone. Cutting there drops a title that the file may
  // already have, so titles can be appended for the comparisons.
  const std::string media = Played(song).substr(0, std::string("MD5=").size() + 32);
  TMP4Tag tag;
  // The result is not asserted, since a file without "udta" gives NoTag and is a valid start here.
  tag.LoadFromFile(song.Name());
  tag.SetText(kTitle, u"Grown");
  tag.SetText("ldes", std::u16string(9000, u'x'));
  tag.SetTextXtra(u"WM/Mood", u"calm");
  ASSERT_EQ(tag.SaveToFile(song.Name(), true), MP4Result::Ok);
  EXPECT_EQ(Played(song), media + "\nGrown");

  tag.SetText(kTitle, u"Shrunk");
  tag.DeleteAtom("ldes");
  ASSERT_EQ(tag.SaveToFile(song.Name(), false), MP4Result::Ok);
  EXPECT_EQ(Played(song), media + "\nShrunk");

  ASSERT_EQ(RemoveMP4TagFromFile(song.Name(), false, 0), MP4Result::Ok);
  EXPECT_EQ(Played(song), media);
  // No temporary copy may be left beside the file.
  EXPECT_TRUE(song.Siblings().empty());
}

TEST(MP4Save, KeepsRealFilesPlayable) {
  const std::string video = "-f lavfi -i testsrc=size=64x32:d=1 -c:v mpeg4 ";
  const std::pair<const char*, Bytes> cases[] = {
      {"AAC, moov last", Sample("song.m4a")},
      {"AAC, co64", WithWideOffsets(Sample("faststart.m4a"))},
      {"ALAC, no udta", WithoutUserData(Encoded("-c:a alac -movflags +faststart"))},
      {"video, moov first", Encoded(video + "-movflags +faststart")},
      {"video, moov last", Encoded(video)},
      {"video, fragments", Encoded(video + "-frag_duration 300000")}};
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    ExpectSameMediaAfterEachChange(content);
  }
}

// Where nothing but the movie follows the media, a change is one range from the movie on, and a smaller tag leaves
// the file its length.
TEST(MP4Save, ChangesAMovieAtTheEndAsOneRangeBehindTheMedia) {
  const std::pair<const char*, Bytes> cases[] = {{"AAC", Sample("song.m4a")},
                                                 {"video", Encoded("-f lavfi -i testsrc=size=64x32:d=1 -c:v mpeg4 ")}};
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    const TestFile song("song.mp4", content);
    const std::string media = Played(song).substr(0, std::string("MD5=").size() + 32);
    TReadMemoryStream stream(content);
    const int64_t moov = MP4AtomWalk(stream, WholeMP4File(stream)).Find("moov")->offset;
    // Comparing the bytes in front of the old movie shows that nothing there was rewritten, not
    // even with the same decoded result.
    const auto expectMediaKept = [&](const std::string& title) {
      EXPECT_EQ(Slice(song.Content(), 0, moov), Slice(content, 0, moov));
      EXPECT_EQ(Played(song), media + title);
    };

    TMP4Tag tag;
    tag.LoadFromFile(song.Name());
    tag.SetText("ldes", std::u16string(9000, u'x'));
    tag.SetText(kTitle, u"Grown");
    ASSERT_EQ(tag.SaveToFile(song.Name(), true), MP4Result::Ok);
    expectMediaKept("\nGrown");
    const size_t grown = song.Content().size();
    EXPECT_GT(grown, content.size());

    tag.DeleteAtom("ldes");
    tag.SetText(kTitle, u"Shrunk");
    ASSERT_EQ(tag.SaveToFile(song.Name(), false), MP4Result::Ok);
    expectMediaKept("\nShrunk");
    // The room left by the smaller tag, and by the removal below, stays in the file as space for
    // the next save, so the length remains that of the largest tag.
    EXPECT_EQ(song.Content().size(), grown);

    ASSERT_EQ(RemoveMP4TagFromFile(song.Name(), false, 0), MP4Result::Ok);
    expectMediaKept("");
    EXPECT_EQ(song.Content().size(), grown);
    ASSERT_EQ(tag.SaveToFile(song.Name(), true), MP4Result::Ok);
    expectMediaKept("\nShrunk");
    EXPECT_EQ(song.Content().size(), grown);
  }
}

TEST(MP4Save, WritesAPictureThatFfmpegReads) {
  const auto song = TestFile::FromSample("faststart.m4a");
  TMP4Tag tag;
  ASSERT_EQ(tag.LoadFromFile(song.Name()), MP4Result::Ok);
  // The reference is read again after the save, so saving must leave the value in place and its
  // data unchanged.
  TMP4AtomData& cover = tag.AddAtom(kMP4CoverAtom).AddData();
  cover.DataType = 13;  // JPEG.
  cover.Data = Sample("cover.jpg");
  ASSERT_EQ(tag.SaveToFile(song.Name(), true), MP4Result::Ok);
  EXPECT_EQ(ProbePicture(song), cover.Data);
  EXPECT_EQ(ProbeTag(song, "artist"), "Old artist");
}

}  // namespace
}  // namespace quendra
