// What the fuzz targets do with a loaded handle, all through the exports.
#pragma once

#include <quendra/quendra.h>

#include <memory>

#include "platform/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace quendra {

// Decisions that follow from the input's size. So every input is a plain audio file, and most mutations keep them.
class Choices {
 public:
  explicit Choices(size_t size) : state_(size) {}

  // From 0 up to, but without, `count`.
  int Below(int count) {
    state_ = state_ * 6364136223846793005U + 1442695040888963407U;
    return static_cast<int>((state_ >> 33) % count);
  }
  bool OneIn(int count) { return Below(count) == 0; }

 private:
  uint64_t state_;
};

using Handle = std::unique_ptr<QuendraTags, decltype(&Quendra_Free)>;
Handle NewHandle();

// Ends the process with a report unless the claim holds.
void Require(bool holds, const char* claim);

// Asks for every tag, raw item, picture and attribute, and touches every byte that is handed out.
void ReadEverything(QuendraHandle handle);
// Changes, adds and deletes tags and pictures of that type, partly by passing back what the handle has given out.
void Edit(QuendraHandle handle, QuendraTagType type, Choices& choices);

}  // namespace quendra
