// A file of every container, for the tests of saves that cannot go their usual way.
#pragma once

#include <vector>

#include "api/api_support.h"
#include "id3/builders.h"

namespace quendra {

struct Song {
  const char* name;
  Bytes content;
  // Whether its tags lie behind the audio, so that changing them takes no copy.
  bool inPlace = false;
};

// A title that no padding has room for.
inline const std::string kLongTitle(20'000, 'x');

inline QuendraResult Retitle(const TestFile& file) {
  const Handle tags;
  if (const int32_t loaded = Quendra_Load(tags, Text(file), QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE); loaded != QUENDRA_OK)
    return loaded;
  tags.Set("TITLE", kLongTitle);
  return Quendra_Save(tags, Text(file), QUENDRA_TAG_AUTOMATIC);
}

inline QuendraResult Strip(const TestFile& file) { return Quendra_RemoveTag(Text(file), QUENDRA_TAG_AUTOMATIC); }

inline Song WithTags(const char* name, const char* sample, std::initializer_list<QuendraTagType> types) {
  const TestFile file = TestFile::FromSample(sample);
  const Handle tags(file);
  for (const QuendraTagType type : types) EXPECT_EQ(Quendra_Save(tags, Text(file), type), QUENDRA_OK);
  return {name, file.Content()};
}

inline std::vector<Song> Songs() {
  std::vector<Song> songs = {
      WithTags("three tags.mp3", "song.mp3", {QUENDRA_TAG_APEV2, QUENDRA_TAG_ID3V1}),
      WithTags("three tags.flac", "song.flac", {QUENDRA_TAG_ID3V2, QUENDRA_TAG_ID3V1}),
      WithTags("two tags.wav", "song.wav", {QUENDRA_TAG_ID3V2}),
      {"song.dsf", Dsf(TitleTag("Old title")), true},
      {"song.dff", Dff(DffChunk("DSD ", Noise(8192)) + DffChunk("ID3 ", TitleTag("Old title"))), true},
      {"tag first.dff", Dff(DffChunk("ID3 ", TitleTag("Old title")) + DffChunk("DSD ", Noise(8192)))}};
  for (const char* name : {"song.mp3", "song.flac", "song.oga", "song.ogg", "song.opus", "faststart.m4a", "song.wav",
                           "song.rf64", "song.wma"})
    songs.push_back({name, Sample(name)});
  for (const char* name : {"song.aiff", "song.m4a", "song.wv", "song.mpc"}) songs.push_back({name, Sample(name), true});
  return songs;
}

using Change = QuendraResult (*)(const TestFile&);

// Calls `check` for a save and a removal on every song, with the content that these give when nothing is in the way.
template <class Check>
void ForEachChange(Check check) {
  for (const Song& song : Songs()) {
    for (const Change change : {Retitle, Strip}) {
      SCOPED_TRACE(std::string(song.name) + (change == Retitle ? ", save" : ", removal"));
      const TestFile file(song.name, song.content);
      ASSERT_EQ(change(file), QUENDRA_OK);
      ASSERT_EQ(Handle(file).Get("TITLE"), change == Retitle ? kLongTitle : "");
      check(song, change, file.Content());
    }
  }
}

}  // namespace quendra
