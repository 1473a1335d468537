// Stands in for libFuzzer in the other presets: runs a target once on every file of the folders given.
#include <filesystem>
#include <iostream>

#include "handle.h"
#include "streams/file_stream.h"

int main(int argc, char** argv) {
  for (const char* folder : std::span(argv, argc).subspan(1)) {
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      std::cerr << file.path().string() << '\n';
      const quendra::Bytes input = quendra::ReadWholeFile(file.path().u16string());
      LLVMFuzzerTestOneInput(input.data(), input.size());
    }
  }
}
