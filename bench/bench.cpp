// Measures the shared library against floors, in the folder that make_songs.sh has filled. Each benchmark is named
// KIND/FORMAT and gives its result as the counter "figure"; scripts/bench.sh makes a table of those.
#include <benchmark/benchmark.h>
#include <quendra/quendra.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "floors.h"
#include "work.h"

namespace quendra::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kSongSeconds = 180;
constexpr double kHourSeconds = 3600;

template <class Step>
double SecondsOf(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double>& values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// Floor and work take turns, and their medians are compared, so that a busy moment distorts neither.
template <class Floor, class Work>
void Compare(benchmark::State& state, Floor floor, Work work) {
  std::vector<double> floorTimes;
  std::vector<double> workTimes;
  floorTimes.reserve(state.max_iterations);
  workTimes.reserve(state.max_iterations);
  while (state.KeepRunning()) {
    floorTimes.push_back(SecondsOf(floor));
    workTimes.push_back(SecondsOf(work));
    state.SetIterationTime(workTimes.back());
  }
  state.counters["floor_us"] = Median(floorTimes) * 1e6;
  state.counters["figure"] = Median(workTimes) / Median(floorTimes);
}

// A file under both of its names, so that no measurement includes the conversion.
struct File {
  File(const std::string& stem, const std::string& format) : path(stem + "." + format), name(path.u16string()) {}

  fs::path path;
  std::u16string name;
};

ino_t InodeOf(const File& file) {
  struct stat status {};
  Require(stat(file.path.c_str(), &status) == 0, "A file is missing.");
  return status.st_ino;
}

// The untagged file has no room for the cover, so a new file must take its place.
void MoveAudio(const File& file) {
  const ino_t before = InodeOf(file);
  TagSong(file.name);
  Require(InodeOf(file) != before, "The audio has not moved.");
}

double StatusInMiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string word; status >> word && word != key;) continue;
  double kibibytes = 0;
  Require(static_cast<bool>(status >> kibibytes), "The system does not tell the memory in use.");
  return kibibytes / 1024;
}

void Load(benchmark::State& state, const std::string& format) {
  const File song("song", format);
  Compare(
      state, [&] { ReadBothEnds(song.path); }, [&] { LoadSong(song.name, kSongSeconds); });
}

void Retitle(benchmark::State& state, const std::string& format) {
  const File song("song", format);
  Compare(
      state, [&] { ReadAndWriteInPlace(song.path); }, [&] { RetitleSong(song.name, kSongSeconds); });
}

// Each copy that the floor makes is the file for the next save.
void Move(benchmark::State& state, const std::string& format) {
  const File large("large", format);
  const File copy("copy", format);
  CopyFlushRename(large.path, copy.path);
  Compare(
      state, [&] { CopyFlushRename(large.path, copy.path); }, [&] { MoveAudio(copy); });
  fs::remove(copy.path);
}

// The peak is that of the whole process, so this one must run alone.
void Memory(benchmark::State& state, const std::string& format) {
  const File copy("copy", format);
  CopyFlushRename(File("large", format).path, copy.path);
  const double idle = StatusInMiB("VmRSS:");
  while (state.KeepRunning()) state.SetIterationTime(SecondsOf([&] { MoveAudio(copy); }));
  state.counters["figure"] = StatusInMiB("VmHWM:") - idle;
  fs::remove(copy.path);
}

template <auto Read>
void Fields(benchmark::State& state, const std::string& format) {
  const File few("fields1000", format);
  const File many("fields10000", format);
  const Names fewNames = FieldNames(1'000);
  const Names manyNames = FieldNames(10'000);
  Compare(
      state, [&] { Read(few.name, fewNames); }, [&] { Read(many.name, manyNames); });
}

void Hour(benchmark::State& state, const std::string& format) {
  const File song("song", format);
  const File hour("hour", format);
  Compare(
      state, [&] { LoadSong(song.name, kSongSeconds); }, [&] { LoadSong(hour.name, kHourSeconds); });
}

uint32_t ReadLE32(const std::vector<char>& bytes, size_t at) {
  uint32_t value = 0;
  for (int index = 3; index >= 0; --index) value = value << 8 | static_cast<uint8_t>(bytes[at + index]);
  return value;
}

// The ranges of the tags in a file that a retitle changes: an ID3v2 tag in front, an APEv2 and an ID3v1 tag behind
// the audio, or the last chunk of a WAVE file and the form size.
std::vector<Range> TagRanges(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
  const auto at = [&](size_t offset, std::string_view text) {
    return std::string_view(&bytes[offset], text.size()) == text;
  };
  const auto range = [&](size_t offset, size_t end) {
    return Range{static_cast<off_t>(offset), std::vector<char>(bytes.begin() + offset, bytes.begin() + end)};
  };
  std::vector<Range> ranges;
  if (at(0, "RIFF")) {
    size_t offset = 12;
    while (!at(offset, "id3 ")) offset += 8 + ReadLE32(bytes, offset + 4) + ReadLE32(bytes, offset + 4) % 2;
    return {range(4, 8), range(offset, bytes.size())};
  }
  if (at(0, "ID3")) {
    const size_t size =
        10 + ((bytes[6] & 0x7F) << 21 | (bytes[7] & 0x7F) << 14 | (bytes[8] & 0x7F) << 7 | (bytes[9] & 0x7F));
    ranges.push_back(range(0, size));
  }
  size_t end = bytes.size();
  if (at(end - 128, "TAG")) end -= 128;
  if (at(end - 32, "APETAGEX")) end -= 32 + ReadLE32(bytes, end - 32 + 12);
  ranges.push_back(range(end, bytes.size()));
  return ranges;
}

// The save alone, on a file made anew for each turn, against writing the ranges of its new tags into such a file.
void InPlace(benchmark::State& state, const std::string& name, int32_t type) {
  const fs::path pristine = name;
  const fs::path work = "work-" + name;
  const auto renew = [&] { fs::copy_file(pristine, work, fs::copy_options::overwrite_existing); };
  renew();
  PrepareRetitle(work.u16string(), type)();
  const std::vector<Range> ranges = TagRanges(work);
  std::vector<double> floorTimes;
  std::vector<double> workTimes;
  while (state.KeepRunning()) {
    renew();
    floorTimes.push_back(SecondsOf([&] { WriteRanges(work, ranges); }));
    renew();
    const auto save = PrepareRetitle(work.u16string(), type);
    workTimes.push_back(SecondsOf(save));
    state.SetIterationTime(workTimes.back());
  }
  state.counters["floor_us"] = Median(floorTimes) * 1e6;
  state.counters["save_us"] = Median(workTimes) * 1e6;
  state.counters["figure"] = Median(workTimes) / Median(floorTimes);
  fs::remove(work);
}

// The files of the changes in place, which scripts/bench.sh makes, and the tag type that each save writes.
constexpr std::pair<const char*, int32_t> kInPlaceFiles[] = {
    {"two-tags-small.mp3", QUENDRA_TAG_AUTOMATIC},
    {"two-tags-large.mp3", QUENDRA_TAG_AUTOMATIC},
    {"three-tags.mp3", QUENDRA_TAG_AUTOMATIC},
    // The WAV chunks would be saved as well, and they always take a copy.
    {"chunk-last.wav", QUENDRA_TAG_ID3V2},
};

void Register(const std::string& kind, void (*measure)(benchmark::State&, const std::string&), int iterations) {
  for (const std::string format : {"mp3", "flac", "ogg", "opus", "m4a", "wv", "wav", "wma"}) {
    // APEv2 stands behind the audio, which therefore never moves; a WAV file is copied by every save.
    if (format == "wv" && (measure == Move || measure == Memory)) continue;
    if (format == "wav" && measure == Retitle) continue;
    benchmark::RegisterBenchmark(std::string(kind).append("/").append(format).c_str(), measure, format)
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
}

void RunBenchmarks() {
  Register("load", Load, 5000);
  Register("retitle", Retitle, 2000);
  Register("move", Move, 9);
  Register("memory", Memory, 1);
  Register("by_name", Fields<ReadFieldsByName>, 25);
  Register("by_index", Fields<ReadFieldsByIndex>, 25);
  Register("hour", Hour, 2000);
  for (const auto& [name, type] : kInPlaceFiles)
    if (fs::exists(name))
      benchmark::RegisterBenchmark(std::string("in_place/").append(name).c_str(), InPlace, name, type)
          ->Iterations(200)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
}

}  // namespace
}  // namespace quendra::bench

int main(int argc, char** argv) try {
  using namespace quendra::bench;
  benchmark::Initialize(&argc, argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "tag") {
    TagSong(fs::path(arguments[1]).u16string());
  } else if (arguments.size() == 3 && arguments[0] == "fields") {
    WriteFields(fs::path(arguments[1]).u16string(), FieldNames(std::stoi(arguments[2])));
  } else if (arguments.size() >= 3 && (arguments[0] == "title" || arguments[0] == "bare")) {
    std::vector<int32_t> types;
    for (auto type = arguments.begin() + 2; type != arguments.end(); ++type) types.push_back(std::stoi(*type));
    TitleFile(fs::path(arguments[1]).u16string(), types, arguments[0] == "title");
  } else if (arguments.size() == 2 && arguments[0] == "retitle") {
    for (const auto& [name, type] : kInPlaceFiles)
      if (fs::path(arguments[1]).filename().string().ends_with(name))
        PrepareRetitle(fs::path(arguments[1]).u16string(), type)();
  } else if (arguments.size() == 2 && arguments[0] == "tag_bytes") {
    size_t count = 0;
    for (const Range& range : TagRanges(arguments[1])) count += range.bytes.size();
    std::cout << count << '\n';
  } else {
    Require(
        arguments.empty(),
        "Usage: quendra_bench [--benchmark_filter=KIND/FORMAT | tag FILE | fields FILE COUNT | title|bare FILE TYPE... "
        "| retitle FILE | tag_bytes FILE]");
    RunBenchmarks();
  }
  return 0;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
