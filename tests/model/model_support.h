// What the tests of the model share.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/tags.h"
#include "support/bytes.h"
#include "support/tools.h"

namespace quendra {

// "TITLE=Song; ARTIST=Band": the unified tags in their order; with a name, those that begin with it.
inline std::string Listed(const TTags& tags, std::u16string_view name = {}) {
  StringList entries;
  for (const TTag& tag : tags.Tags())
    if (auto entry = tag.Name() + u'=' + tag.Value; UpperCase(entry).starts_with(UpperCase(name)))
      entries.push_back(entry);
  return Narrow(Join(entries, u"; "));
}

inline std::unique_ptr<TTags> Load(const TestFile& file) {
  auto tags = std::make_unique<TTags>();
  EXPECT_EQ(tags->LoadFromFile(file.Name()), Result::Ok);
  return tags;
}

using Edit = std::function<void(TTags&)>;

// Loads the file, edits the handle and saves it back.
inline void Change(const TestFile& file, const Edit& edit) {
  const auto tags = Load(file);
  edit(*tags);
  EXPECT_EQ(tags->SaveToFile(file.Name(), ttAutomatic), Result::Ok);
}

// The same with one codec's own fields, to prepare a file.
inline void Prepare(const TestFile& file, TTagType format, const Edit& edit) {
  const auto tags = Load(file);
  edit(*tags);
  EXPECT_EQ(tags->SaveCodec(format, {file.Name()}), Result::Ok);
}

// Changes the title, and expects a second round to change nothing. Gives the file as it then loads.
inline std::unique_ptr<TTags> Retitled(const TestFile& file) {
  const auto retitle = [](TTags& tags) { tags.SetTag(u"TITLE", u"New title"); };
  Change(file, retitle);
  const Bytes once = file.Content();
  Change(file, retitle);
  EXPECT_TRUE(file.Content() == once) << "The second round has changed the file.";
  return Load(file);
}

}  // namespace quendra
