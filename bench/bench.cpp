// Measures the shared library against floors, in the folder that make_songs.sh has filled. Each benchmark is named
// KIND/FORMAT and gives its result as the counter "figure"; scripts/bench.sh makes a table of those.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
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
  } else {
    Require(arguments.empty(), "Usage: quendra_bench [--benchmark_filter=KIND/FORMAT | tag FILE | fields FILE COUNT]");
    RunBenchmarks();
  }
  return 0;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
