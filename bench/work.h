// What a program does with the library, from a new handle to its end. A failure or a wrong answer raises.
#pragma once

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

using Names = std::vector<std::u16string>;
Names FieldNames(int count);
// Saves a field of each name, with that name for its value.
void WriteFields(const std::u16string& file, const Names& names);
// These load the file and read all that WriteFields wrote.
void ReadFieldsByName(const std::u16string& file, const Names& names);
void ReadFieldsByIndex(const std::u16string& file, const Names& names);

}  // namespace quendra::bench
