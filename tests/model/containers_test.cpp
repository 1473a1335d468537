// A real file of every container on its whole way through the model, checked by ffmpeg.
#include "id3/builders.h"
#include "model/detection.h"
#include "model/model_support.h"
#include "model/removal.h"
#include "streams/file_stream.h"

namespace quendra {
namespace {

using enum TAudioFileFormat;

// One row of the table that both the parameterised suite and the AudioAttributes test run through.
// The format is what detection has to answer, which for "song.wma" is Unknown even though its tags
// load and save.
struct Container {
  const char* sample;
  TAudioFileFormat format;
  // Zero means that the attributes give no rate, and the expected channel count then becomes zero
  // too instead of two.
  uint32_t sampleRate;
  // Whether ffmpeg shows a picture that is saved automatically.
  bool holdsPictures = true;
  // False for "song.ogv" and "song.wma", whose in-memory runs are skipped in SetUp.
  bool worksInMemory = true;
};

constexpr Container kContainers[] = {
    {"song.mp3", MPEG, 44100},
    {"song.flac", Flac, 44100},
    {"song.oga", OggFlac, 44100, false},
    {"song.ogg", Vorbis, 44100},
    {"song.opus", Opus, 44100},
    {"song.ogv", Theora, 0, false, false},
    {"song.m4a", MP4, 44100},
    {"faststart.m4a", MP4, 44100},
    {"song.wv", WavPack, 44100},
    {"song.mpc", Musepack, 44100},
    {"song.wav", WAVE, 44100, false},
    {"song.rf64", RF64, 44100, false},
    {"song.aiff", AIFF, 44100},
    {"song.wma", Unknown, 0, true, false},
};

// googletest finds this overload by the type's namespace and prints the sample's name for a
// parameter instead of its raw bytes.
void PrintTo(const Container& container, std::ostream* out) { *out << container.sample; }

// The second parameter picks the way in and out: false works on the file by name, true on a memory
// image of it. The checks themselves look at the file in both modes, so one test body serves both.
class EveryContainer : public testing::TestWithParam<std::tuple<Container, bool>> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (inMemory_ && !container_.worksInMemory) GTEST_SKIP() << "Files only.";
  }

  std::unique_ptr<TTags> LoadSong() const {
    if (!inMemory_) return Load(song_);
    auto tags = std::make_unique<TTags>();
    const Bytes image = song_.Content();
    EXPECT_EQ(tags->LoadFromMemory(image.data(), std::ssize(image)), Result::Ok);
    return tags;
  }

  // Runs one of the two callbacks. A changed image is written back over the song's file, because
  // the probes and digests that follow read that file. The last check finds anything left beside
  // the song, such as a temporary file.
  void Write(const std::function<Result()>& toFile, const std::function<Result(TStream&)>& toMemory) const {
    TMemoryStream image(song_.Content());
    EXPECT_EQ(inMemory_ ? toMemory(image) : toFile(), Result::Ok);
    if (inMemory_) image.SaveToFile(song_.Name());
    EXPECT_TRUE(song_.Siblings().empty());
  }

  void Save(TTags& tags) const {
    Write([&] { return tags.SaveToFile(song_.Name(), ttAutomatic); },
          [&](TStream& image) { return tags.SaveToStream(image, false, ttAutomatic); });
  }

  // The streams' values come first, a picture's description among them, and the file's last.
  std::string Probe(const std::string& name) const {
    const std::string values = ProbeTag(song_, name);
    // The range test leans on the order of the enumerators, so a format inserted between Opus and
    // Theora would count as Ogg. OggFlac lies outside the range and is named by itself.
    const bool isOgg = container_.format == OggFlac || (container_.format >= Opus && container_.format <= Theora);
    // From "a\nb" an Ogg file yields "a" and another file "b". Without a line break both forms
    // give the whole text: find returns npos, which substr takes as "to the end", and rfind's npos
    // plus one wraps to 0.
    return isOgg ? values.substr(0, values.find('\n')) : values.substr(values.rfind('\n') + 1);
  }

  // Members are initialised in the order of their declaration, and song_ reads container_, so
  // container_ has to stay above it.
  const Container container_ = std::get<0>(GetParam());
  const bool inMemory_ = std::get<1>(GetParam());
  const TestFile song_ = TestFile::FromSample(container_.sample);
};

TEST_P(EveryContainer, KeepsItsAudioThroughEditsAndRemoval) {
  // Taken before the first edit, as the reference for the digests after the save and after the
  // removal.
  const std::string audio = AudioDigest(song_);
  const Bytes cover = Sample("cover.jpg");
  EXPECT_EQ(DetectAudioFormatFromFile(song_.Name()), container_.format);

  auto tags = LoadSong();
  // The lower-case name also checks that lookup ignores case.
  EXPECT_EQ(tags->GetTag(u"title"), u"Old title");
  // One letter beyond ASCII and one beyond Latin-1, so a format that falls back to a narrow
  // encoding would fail the comparison below.
  tags->SetTag(u"TITLE", u"Nový 歌");
  tags->SetTag(u"GENRE", u"Sea shanty");
  // In APEv2 ffmpeg takes the description for a file name, and wants its extension.
  tags->AddCoverArt(u"Front", cover, u"image/jpeg").Description = u"front.jpg";
  Save(*tags);
  EXPECT_EQ(Probe("title"), "Nový 歌");
  EXPECT_EQ(Probe("genre"), "Sea shanty");
  EXPECT_EQ(Probe("artist"), "Old artist");
  EXPECT_TRUE(!container_.holdsPictures || ProbePicture(song_) == cover);
  EXPECT_EQ(AudioDigest(song_), audio);

  // Loading and saving without an edit has to give the same bytes, so padding, field order and
  // picture data must settle after the first save.
  const Bytes saved = song_.Content();
  Save(*LoadSong());
  EXPECT_TRUE(song_.Content() == saved);

  tags = LoadSong();
  EXPECT_EQ(tags->GetTag(u"TITLE"), u"Nový 歌");
  // This differs from holdsPictures: the OggFlac and Theora rows are checked here, since the
  // library reads back a picture that ffmpeg does not show.
  if (container_.format != WAVE && container_.format != RF64) {
    // An assertion that stops the test, because the next line indexes the first picture.
    ASSERT_EQ(tags->CoverArtCount(), 1);
    EXPECT_TRUE(tags->CoverArts[0].Stream == cover);
  }
  tags->DeleteAllCoverArts();
  EXPECT_TRUE(tags->Delete(u"GENRE"));
  Save(*tags);
  EXPECT_EQ(Probe("genre"), "");
  EXPECT_EQ(LoadSong()->CoverArtCount(), 0);

  Write([&] { return RemoveTagFromFile(song_.Name(), ttAutomatic); },
        [&](TStream& image) { return RemoveTagFromStream(image, ttAutomatic); });
  EXPECT_EQ(Listed(*LoadSong(), u"TITLE"), "");
  // The comments of a Theora file's sound and AIFF's "NAME" chunk are not this library's.
  EXPECT_TRUE(container_.format == Theora || container_.format == AIFF || Probe("title").empty());
  EXPECT_EQ(AudioDigest(song_), audio);
}

// Combine pairs the 14 rows with both modes, which makes 28 runs, two of them skipped.
INSTANTIATE_TEST_SUITE_P(, EveryContainer, testing::Combine(testing::ValuesIn(kContainers), testing::Bool()));

// The WAVE files that other programs write: a tag chunk named in upper case, a last chunk of odd size without its
// pad byte, and the sizes of a stream written into a pipe. Each is saved and removed with its audio and fields.
TEST(OtherWriters, LeaveWAVEFilesThatSaveAndRemoveSoundly) {
  // The fixed seed makes the noise the same in each run.
  const std::string pipe = "ffmpeg -v error -f lavfi -i anoisesrc=d=1:seed=1 -metadata 'artist=Old artist' ";
  const std::string odd = "-ac 1 -ar 8000 -c:a pcm_u8 -af atrim=end_sample=7999 ";
  const Bytes taggedChunk = RiffChunk(
      "ID3 ", Tag(3, 0, Frame3("TIT2", Hex("00 'Old title' 00")) + Frame3("TPE1", Hex("00 'Old artist' 00"))));
  // An empty command means that the content is the file; otherwise the command writes it to "$f".
  // The Python row writes 255 * 31 = 7905 one-byte samples, hence an odd data size.
  const struct {
    const char* name;
    std::string command;
    Bytes content;
    std::string artist = "Old artist";
    // mutagen reads the ID3v2 chunk of a WAVE file, which only a file that has one keeps.
    std::string mutagenTitle = "";
  } cases[] = {
      {"ID3 chunk in upper case", "",
       Patched(Sample("plain.wav") + taggedChunk, 4, ByteWriter().U32LE(352836 + 40).Finish()), "Old artist",
       "New title"},
      {"odd 8-bit mono by Python",
       "/usr/bin/python3 -c 'import sys, wave\nw = wave.open(sys.argv[1], \"wb\")\n"
       "w.setnchannels(1); w.setsampwidth(1); w.setframerate(8000); w.writeframes(bytes(range(255)) * 31)' \"$f\"",
       {},
       ""},
      {"streamed", pipe + "-f wav pipe:1 > \"$f\""},
      {"streamed odd 8-bit mono", pipe + odd + "-f wav pipe:1 > \"$f\""}};
  for (const auto& [name, command, content, artist, mutagenTitle] : cases) {
    SCOPED_TRACE(name);
    const TestFile song("song.wav", content);
    if (!command.empty()) RunTool(song, command);
    const std::string audio = AudioDigest(song);
    ASSERT_EQ(Listed(*Load(song), u"ARTIST"), artist.empty() ? "" : "ARTIST=" + artist);

    const auto tags = Retitled(song);
    EXPECT_EQ(tags->GetTag(u"TITLE"), u"New title");
    EXPECT_EQ(ProbeTag(song, "title"), "New title");
    EXPECT_EQ(ProbeTag(song, "artist"), artist);
    EXPECT_EQ(MutagenTag(song, "TIT2"), mutagenTitle);
    EXPECT_EQ(AudioDigest(song), audio);
    // True sizes, and one tag chunk where there was one.
    const Bytes saved = song.Content();
    TReadMemoryStream stream(saved);
    // The outer chunk has to end exactly where the file does, also for the streamed rows, whose
    // writer could not go back to fill in the sizes.
    EXPECT_EQ(ReadChunk(stream, ChunkDialect::RIFF, 0).End(), stream.Size());
    const auto data = Chunks(stream, ChunkDialect::RIFF).Find("data");
    ASSERT_TRUE(data);
    // Not an equality, because other chunks may follow the audio.
    EXPECT_LE(data->End(), stream.Size());
    // Both spellings are counted, so a save that added a lower-case chunk beside the upper-case
    // one would give 2.
    const auto tagChunks = std::ranges::count_if(Chunks(stream, ChunkDialect::RIFF), [](const Chunk& chunk) {
      return chunk.id == "id3 " || chunk.id == "ID3 ";
    });
    EXPECT_EQ(tagChunks, mutagenTitle.empty() ? 0 : 1);

    // A second edit, now of a file that this library wrote, must keep the title from the first.
    Change(song, [](TTags& edited) { edited.SetTag(u"ALBUM", u"Album"); });
    EXPECT_EQ(Listed(*Load(song), u"TITLE"), "TITLE=New title");
    EXPECT_EQ(ProbeTag(song, "album"), "Album");

    ASSERT_EQ(RemoveTagFromFile(song.Name(), ttAutomatic), Result::Ok);
    EXPECT_EQ(ProbeTag(song, "title,artist,album"), "");
    EXPECT_EQ(MutagenTag(song, "*"), "");
    EXPECT_EQ(AudioDigest(song), audio);
    EXPECT_TRUE(song.Siblings().empty());
  }
}

TEST(AudioAttributes, ComeFromTheFileThatWasLoadedLast) {
  TTags tags;
  tags.ParseWavPackAudioAttributes = true;
  tags.ParseMusePackAudioAttributes = true;
  // The reference stays bound to the one handle, so each expectation below sees what the latest
  // load left there.
  const TSourceAudioAttributes& audio = tags.SourceAudioAttributes;
  for (const Container& container : kContainers) {
    SCOPED_TRACE(container.sample);
    tags.LoadFromFile(TestFile::FromSample(container.sample).Name());
    EXPECT_EQ(audio.SamplesPerSec(), container.sampleRate);
    EXPECT_EQ(audio.Channels(), container.sampleRate != 0 ? 2 : 0);
    EXPECT_NEAR(audio.PlayTime(), container.format == Theora ? 0 : 2, 0.1);
    EXPECT_EQ(audio.BitRate() > 0, container.format != Theora);

    // A file without audio between two samples shows that a failed load clears the attributes
    // instead of keeping the last song's.
    tags.LoadFromFile(TestFile("notes.txt", Ascii("no audio")).Name());
    EXPECT_FALSE(tags.Loaded);
    EXPECT_EQ(audio.PlayTime() + audio.Channels() + audio.BitRate() + audio.SampleCount() + audio.BitsPerSample(), 0);
  }
}

TEST(AudioAttributes, OfMemoryComeFromNoReaderOfAnotherFormat) {
  TTags tags;
  tags.ParseWavPackAudioAttributes = true;
  tags.ParseMusePackAudioAttributes = true;
  // Neighbours differ in format, so a value left by the previous reader would show. Two seconds at
  // 44100 Hz are the 88200 samples expected.
  for (const char* sample : {"song.ogg", "song.aiff", "song.wav", "song.mpc", "song.wv"}) {
    const Bytes image = Sample(sample);
    tags.LoadFromMemory(image.data(), std::ssize(image));
    EXPECT_NEAR(tags.SourceAudioAttributes.PlayTime(), 2, 0.1) << sample;
    EXPECT_EQ(tags.SourceAudioAttributes.SampleCount(), 88200) << sample;
  }
}

TEST(Detection, GoesByTheBytesBehindALeadingTag) {
  // An ID3v2.3 header that declares two bytes of content, then those two bytes, 12 in all.
  const Bytes tag = Hex("'ID3' 030000 00000002 0000");
  const std::pair<Bytes, TAudioFileFormat> cases[] = {
      {tag + Ascii("fLaC"), Flac},
      {Ascii("MAC "), MonkeysAudio},
      {Ascii("OFR "), OptimFROG},
      {Ascii("DSD "), DSF},
      {Hex("'FRM8' 0000000000000004 'DSD '"), DSDIFF},
      {Hex("'FORM' 00000004 'AIFC'"), AIFC},
      {Hex("'FORM' 00000004 'ILBM'"), Unknown},
      {tag + Bytes(1024) + Hex("FF FB"), MPEG},
      {tag + Bytes(1025) + Hex("FF FB"), Unknown},
      {tag + Hex("FF FF FB"), Unknown},
      {Slice(Sample("song.wma"), 0, 40) + Hex("FF FB 90 64"), Unknown},
      {{}, Unknown},
  };
  // The limits come in pairs: an MPEG sync 1024 bytes behind the tag is found and one at 1025 is
  // not, and FORM is decided by its type, AIFC against ILBM. The WMA header wins over the MPEG
  // sync behind it.
  for (const auto& [bytes, format] : cases) {
    TReadMemoryStream stream(bytes);
    EXPECT_EQ(DetectAudioFormatFromStream(stream), format) << AsChars(bytes).substr(0, 16);
  }
}

}  // namespace
}  // namespace quendra
