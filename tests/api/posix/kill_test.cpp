// Saves and removals that die before one of their writing calls: each is made by a program of its own, which strace
// kills at the call. The file is then whole: the old one, the new one, or one in which each tag is the old or the new,
// the audio is the same and the format's tool accepts it; the next try succeeds and leaves no other file behind.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <ranges>
#include <regex>
#include <sstream>

#include "api/songs.h"
#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

extern char** environ;

namespace quendra {
namespace {

// Every call that writes to a file or changes one: data, length, room, flushes, names, permissions and owners.
constexpr const char* kWritingCalls =
    "write,pwrite64,writev,pwritev,pwritev2,ftruncate,truncate,fallocate,copy_file_range,sendfile,splice,"
    "sync_file_range,fsync,fdatasync,link,linkat,rename,renameat,renameat2,unlink,unlinkat,fchmod,fchmodat,chmod,"
    "fchown,"
    "fchownat,chown,lchown,fsetxattr,setxattr,utimensat";

// Runs the program and gives its wait status.
int Run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  EXPECT_EQ(posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0) << arguments[0];
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return status;
}

std::vector<std::string> SaveOnce(const std::string& change, const TestFile& file) {
  return {QUENDRA_SAVE_ONCE, change, file.Path()};
}

bool Succeeds(const std::string& change, const TestFile& file) {
  const int status = Run(SaveOnce(change, file));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How often the change makes each writing call.
std::map<std::string, int> CountCalls(const std::string& change, const Song& song) {
  const TestFile file(song.name, song.content);
  const std::string log = file.Folder() + "/calls.log";
  std::vector<std::string> command = {"strace", "-f", "-qq", "-o", log, "-e", std::string("trace=") + kWritingCalls};
  for (std::string& argument : SaveOnce(change, file)) command.push_back(std::move(argument));
  EXPECT_EQ(Run(command), 0) << "strace fails, or the change does";
  std::map<std::string, int> counts;
  std::ifstream lines(log);
  const std::regex call(R"(^\d+\s+(\w+)\()");
  std::smatch match;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, match, call)) ++counts[match[1]];
  return counts;
}

// A readable check of the new file by the format's own tool, which the bytes of every later try are compared with.
std::string ToolCheck(const std::string& name) {
  const std::string extension = std::filesystem::path(name).extension();
  if (extension == ".flac") return "flac -s -t \"$f\"";
  if (extension == ".oga") return "flac -s -t --ogg \"$f\"";
  if (extension == ".ogg") return "ogginfo -q \"$f\"";
  if (extension == ".opus") return "opusinfo -q \"$f\"";
  if (extension == ".wv") return "wvunpack -q -v \"$f\"";
  return "ffprobe -v error -show_streams \"$f\" >/dev/null && test -z \"$(ffprobe -v error \"$f\" 2>&1)\"";
}

// A WAVE file with an ID3v2 chunk behind its audio that has no room for a longer title.
Bytes WithTagChunkLast(Bytes wave) {
  wave = wave + RiffChunk("id3 ", TitleTag("Old"));
  return Patched(wave, 4, ByteWriter().U32LE(wave.size() - 8).Finish());
}

// Audio long enough that the tags at its two ends are written apart.
Song Longer(const char* name, std::initializer_list<QuendraTagType> types) {
  const TestFile file(name);
  RunTool(file, "ffmpeg -v error -f lavfi -i anoisesrc=d=5:seed=1 -b:a 128k -metadata title=Old \"$f\"");
  const Handle tags(file);
  // A longer title, so that the first save gives the tag its padding.
  EXPECT_EQ(Quendra_SetTag(tags, QUENDRA_TEXT("TITLE"), QUENDRA_TEXT("Old title"), QUENDRA_TAG_AUTOMATIC),
            QUENDRA_TRUE);
  for (const QuendraTagType type : types) EXPECT_EQ(Quendra_Save(tags, Text(file), type), QUENDRA_OK);
  return {name, file.Content()};
}

// A FLAC as `flac --picture` writes it: its comments, then a picture of 400 KB, then padding.
Song FlacWithPicture() {
  const TestFile picture("cover.png");
  RunTool(picture,
          "ffmpeg -v error -f lavfi -i color=c=gray:s=400x400,format=rgb24,noise=alls=100:allf=u "
          "-frames:v 1 \"$f\"");
  const TestFile wave = TestFile::FromSample("plain.wav");
  const TestFile file("picture.flac");
  RunTool(file, "flac -s --picture=\"" + picture.Path() + "\" -T TITLE=Old -o \"$f\" \"" + wave.Path() + "\"");
  return {"picture.flac", file.Content()};
}

// The songs of the other tests, and those whose save changes several ranges: tags at both ends of the audio, and a
// tag behind the audio that grows while a size or pointer in front of it changes.
std::vector<Song> KillTable() {
  std::vector<Song> songs = Songs();
  songs.push_back(WithTags("padded.mp3", "song.mp3", {QUENDRA_TAG_ID3V2}));
  songs.push_back(Longer("two tags.mp3", {QUENDRA_TAG_ID3V2, QUENDRA_TAG_ID3V1}));
  songs.push_back(Longer("three tags.mp3", {QUENDRA_TAG_ID3V2, QUENDRA_TAG_APEV2, QUENDRA_TAG_ID3V1}));
  songs.push_back({"grown.dsf", Dsf(TitleTag("Old"), 100'000), true});
  songs.push_back(FlacWithPicture());
  return songs;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields of each format, as a reader takes them; nothing when the file does not load.
std::vector<Fields> TagsOf(const TestFile& file) {
  const Handle tags;
  if (Quendra_Load(tags, Text(file), QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE) != QUENDRA_OK) return {};
  std::vector<Fields> all;
  for (const QuendraTagType type : {QUENDRA_TAG_APEV2, QUENDRA_TAG_FLAC, QUENDRA_TAG_ID3V1, QUENDRA_TAG_ID3V2,
                                    QUENDRA_TAG_MP4, QUENDRA_TAG_OPUS_VORBIS, QUENDRA_TAG_WAV}) {
    Fields& fields = all.emplace_back();
    QuendraExtTag field{};
    for (int32_t index = 0; Quendra_GetTagByIndexEx(tags, index, type, &field); ++index)
      fields.emplace_back(Shown(field.Name), Shown(field.Value));
  }
  return all;
}

std::string Digest(const TestFile& file) {
  return TryTool(file, "ffmpeg -v fatal -i \"$f\" -map 0:a -c copy -f md5 -").output;
}

// The old file and the new one, by which the files that deaths leave are judged.
class Judge {
 public:
  Judge(const std::string& name, const Bytes& old, const Bytes& changed)
      : name_(name),
        old_(old),
        changed_(changed),
        oldFile_(name, old),
        changedFile_(name, changed),
        oldTags_(TagsOf(oldFile_)),
        changedTags_(TagsOf(changedFile_)),
        audio_(Digest(oldFile_)),
        // Some songs carry tags that the tool takes for damage, such as ID3v1 behind FLAC frames.
        toolAccepts_(TryTool(oldFile_, ToolCheck(name)).succeeded) {}

  // Empty for a whole file, else what is wrong with it.
  std::string Fault(const Bytes& left) const {
    if (left == old_ || left == changed_) return "";
    const TestFile file(name_, left);
    const std::vector<Fields> tags = TagsOf(file);
    if (tags.empty()) return "it does not load";
    for (size_t type = 0; type < tags.size(); ++type)
      if (tags[type] != oldTags_[type] && tags[type] != changedTags_[type]) return "a tag is torn";
    if (Digest(file) != audio_) return "the audio differs";
    if (toolAccepts_ && !TryTool(file, ToolCheck(name_)).succeeded) return "its tool refuses it";
    return "";
  }
  bool ToolAccepts() const { return toolAccepts_; }

 private:
  std::string name_;
  Bytes old_, changed_;
  TestFile oldFile_, changedFile_;
  std::vector<Fields> oldTags_, changedTags_;
  std::string audio_;
  bool toolAccepts_;
};

void CheckEveryDeath(const std::string& change, const std::vector<Song>& songs = KillTable()) {
  for (const Song& song : songs) {
    SCOPED_TRACE(std::string(song.name) + ", " + change);
    const TestFile expected(song.name, song.content);
    ASSERT_TRUE(Succeeds(change, expected));
    const Bytes changed = expected.Content();
    const Judge judge(song.name, song.content, changed);
    if (judge.ToolAccepts()) RunTool(expected, ToolCheck(song.name));

    std::ostringstream torn;
    int deaths = 0, between = 0;
    for (const auto& [call, count] : CountCalls(change, song)) {
      for (int n = 1; n <= count; ++n) {
        const TestFile file(song.name, song.content);
        const std::string inject = call + ":signal=KILL:when=" + std::to_string(n);
        std::vector<std::string> command = {
            "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e", "inject=" + inject};
        for (std::string& argument : SaveOnce(change, file)) command.push_back(std::move(argument));
        Run(command);
        ++deaths;
        const Bytes left = file.Content();
        between += left != song.content && left != changed;
        if (const std::string fault = judge.Fault(left); !fault.empty())
          torn << " " << call << "#" << n << " (" << fault << ")";
        const std::string at = "after a death at " + call + " #" + std::to_string(n);
        EXPECT_TRUE(Succeeds(change, file)) << at;
        EXPECT_TRUE(file.Content() == changed) << at;
        EXPECT_EQ(file.Siblings(), std::vector<std::string>()) << at;
      }
    }
    EXPECT_TRUE(torn.str().empty()) << "not whole after a death at" << torn.str();
    std::cout << song.name << ", " << change << ": " << deaths << " deaths, " << between << " between the writes"
              << (torn.str().empty() ? ", each leaving a whole file" : ", torn at" + torn.str()) << "\n";
  }
}

TEST(Kill, TellsATornTagFromAWholeFile) {
  const Song song = Longer("two tags.mp3", {QUENDRA_TAG_ID3V2, QUENDRA_TAG_ID3V1});
  const TestFile file(song.name, song.content);
  ASSERT_TRUE(Succeeds("short", file));
  const Bytes changed = file.Content();
  ASSERT_EQ(changed.size(), song.content.size());
  const Judge judge(song.name, song.content, changed);
  // The new ID3v1 tag behind the old ID3v2 tag is whole; half of the new title over the old one is not.
  const size_t id3v1 = changed.size() - 128;
  const Bytes whole = Slice(song.content, 0, id3v1) + Slice(changed, id3v1, 128);
  EXPECT_EQ(judge.Fault(whole), "");
  const auto differs = std::ranges::mismatch(song.content, changed).in1 - song.content.begin();
  ASSERT_LT(differs, id3v1);
  Bytes halfTitle = song.content;
  std::copy_n(changed.begin(), differs + 2, halfTitle.begin());
  EXPECT_EQ(judge.Fault(halfTitle), "a tag is torn");
}

// Also by a name without its folder, which the copy, made without a name, and the flush need.
TEST(Kill, AReplacementIsOnDiskBeforeItIsReported) {
  const TestFile file = TestFile::FromSample("song.mp3");
  const std::string calls =
      RunTool(file, "cd \"$(dirname \"$f\")\" && strace -f -qq -y -e trace=openat,rename,fsync " QUENDRA_SAVE_ONCE
                    " long \"$(basename \"$f\")\" 2>&1");
  EXPECT_NE(calls.find("O_TMPFILE, 0600) = "), calls.npos) << calls;
  EXPECT_EQ(calls.find("O_TMPFILE, 0600) = -1"), calls.npos) << calls;
  const size_t rename = calls.find("rename");
  ASSERT_NE(rename, calls.npos) << calls;
  EXPECT_NE(calls.find("fsync(", rename), calls.npos) << "no flush of the folder after the rename:\n" << calls;
  EXPECT_NE(calls.find("<" + file.Folder() + ">", rename), calls.npos) << calls;
}

ino_t Identity(const TestFile& file) {
  struct stat status {};
  EXPECT_EQ(stat(file.Path().c_str(), &status), 0);
  return status.st_ino;
}

// A kill may also cut one write short, between two pages of the file. Where a change is made in place, every such cut
// of it leaves blocks that chain up to the audio, which the format's tool decodes, and a file that loads and saves
// again; a change that would move the picture is made on a copy, which leaves the old file or the new one.
TEST(Kill, AFlacWithItsPictureBehindItsCommentsChainsItsBlocksAtEveryPageOfAChange) {
  constexpr size_t kPageSize = 4096;
  const Song song = FlacWithPicture();
  const TestFile file(song.name, song.content);
  int inPlace = 0, cuts = 0;
  for (const std::string& title : {std::string("New title"), std::string("A title longer than the first"),
                                   std::string("T"), std::string(3000, 'x'), std::string("Short again")}) {
    SCOPED_TRACE(title.substr(0, 20));
    const Bytes old = file.Content();
    const ino_t identity = Identity(file);
    {
      const Handle tags(file);
      tags.Set("TITLE", title);
      ASSERT_EQ(Quendra_Save(tags, Text(file), QUENDRA_TAG_AUTOMATIC), QUENDRA_OK);
    }
    const Bytes changed = file.Content();
    RunTool(file, "flac -s -t \"$f\"");
    if (Identity(file) != identity) continue;
    ++inPlace;
    ASSERT_EQ(changed.size(), old.size());
    const size_t first = std::ranges::mismatch(old, changed).in1 - old.begin();
    const size_t last =
        old.size() -
        (std::ranges::mismatch(old | std::views::reverse, changed | std::views::reverse).in1 - old.rbegin());
    for (size_t cut = (first / kPageSize + 1) * kPageSize; cut < last; cut += kPageSize, ++cuts) {
      const TestFile torn(song.name, Slice(changed, 0, cut) + Slice(old, cut, old.size() - cut));
      EXPECT_TRUE(TryTool(torn, "flac -s -t \"$f\"").succeeded) << "cut at " << cut;
      EXPECT_TRUE(Succeeds("short", torn)) << "cut at " << cut;
    }
  }
  EXPECT_GT(inPlace, 0);
  std::cout << song.name << ": " << inPlace << " changes in place, " << cuts << " cuts inside them\n";
}

TEST(Kill, ASaveThatMovesAudioLeavesTheOldFileOrTheNew) { CheckEveryDeath("long"); }

TEST(Kill, ASaveInPlaceLeavesTheOldFileOrTheNew) { CheckEveryDeath("short"); }

TEST(Kill, ASaveInPlaceOfAGrowingWaveChunkLeavesTheOldFileOrTheNew) {
  CheckEveryDeath("id3v2", {{"chunk last.wav", WithTagChunkLast(Sample("plain.wav")), true}});
}

TEST(Kill, ARemovalLeavesTheOldFileOrTheNew) { CheckEveryDeath("strip"); }

// A form whose tag chunk grows, with a chunk behind it, and a DSF file that gets its first tag: a death between
// writing the tag and writing the size or pointer leaves chunks outside the form or a tag that no header names. The
// next save takes them back, so that it gives the file that a save without a death gives: the form holds it whole.
TEST(Kill, ASaveAfterADeathBetweenTheWritesTakesBackWhatItLeft) {
  const auto withChunkBehind = [](const Bytes& form, ChunkDialect dialect, FourCC id, const Bytes& body) {
    const Bytes file = form + BuildChunk(dialect, id, body);
    return Patched(file, 4, ChunkSizeField(dialect, file.size() - ChunkHeaderSize(dialect)));
  };
  const std::vector<Song> songs = {
      {"note behind.aiff", withChunkBehind(Sample("song.aiff"), ChunkDialect::AIFF, "ANNO", Ascii("A note")), true},
      {"comment behind.dff",
       withChunkBehind(Dff(DffChunk("DSD ", Noise(100'000)) + DffChunk("ID3 ", TitleTag("Old title"))),
                       ChunkDialect::DSDIFF, "COMT", Hex("0000")),
       true},
      {"untagged.dsf", Dsf({}, 100'000), true}};
  CheckEveryDeath("long", songs);
  for (const Song& song : songs) {
    const TestFile file(song.name, song.content);
    ASSERT_TRUE(Succeeds("long", file));
    const Bytes saved = file.Content();
    TReadMemoryStream stream(saved);
    const bool isDSF = std::string_view(song.name).ends_with(".dsf");
    const int64_t end =
        isDSF ? static_cast<int64_t>(ByteReader(ByteView(saved).subspan(12, 8)).U64LE())
              : ReadChunk(stream, song.name[0] == 'n' ? ChunkDialect::AIFF : ChunkDialect::DSDIFF, 0).End();
    EXPECT_EQ(end, std::ssize(saved)) << song.name;
    EXPECT_EQ(Handle(file).Get("TITLE"), kLongTitle) << song.name;
    const std::string audio = Digest(TestFile(song.name, song.content));
    EXPECT_NE(audio, "") << song.name;
    EXPECT_EQ(Digest(file), audio) << song.name;
  }
}

}  // namespace
}  // namespace quendra
