// What a program does with the library, from a new handle to its end. A failure or a wrong answer raises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quendra::bench {

void Require(bool holds, const char* otherwise);

// Loads the file, and reads its title and its play time, which must be about `seconds`.
void LoadSong(const std::u16string& file, double seconds);
// The same, then changes the title and saves.
void RetitleSong(const std::u16string& file, double seconds);
// Saves twelve fields and "cover.jpg" into the file.
void TagSong(const std::u16string& file);

// Gives a new file a title and an artist in each of these tag types, in this order; with `padding` false its ID3v2 tag
// gets none and a short title, so that the other title makes it grow.
void TitleFile(const std::u16string& file, const std::vector<int32_t>& types, bool padding);
// Loads the file and gives it the other title; the step that is returned saves it, in `type` alone or, with the
// automatic type, in all the formats that the file carries.
std::function<void()> PrepareRetitle(const std::u16string& file, int32_t type);

using Names = std::vector<std::u16string>;
Names FieldNames(int count);
// Saves a field of each name, with that name for its value.
void WriteFields(const std::u16string& file, const Names& names);
// These load the file and read all that WriteFields wrote.
void ReadFieldsByName(const std::u16string& file, const Names& names);
void ReadFieldsByIndex(const std::u16string& file, const Names& names);

}  // namespace quendra::bench
