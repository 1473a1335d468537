// Makes one change to a file through the exports, for the tests that watch or end a save from outside.
// Usage: save_once long|short|id3v2|strip FILE: a title that no padding has room for, one that fits, one that fits
// saved into the ID3v2 tag alone, or the removal of all tags. The exit status is the result code.
#include <quendra/quendra.h>

#include <string>
#include <string_view>

namespace {

std::basic_string<QuendraChar> Wide(std::string_view utf8) {
  std::basic_string<QuendraChar> text;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Test files have ASCII names; anything else is passed byte by byte.
    text += static_cast<QuendraChar>(static_cast<unsigned char>(utf8[i]));
  }
  return text;
}

QuendraResult Change(std::string_view change, const QuendraChar* fileName) {
  if (change == "strip") return Quendra_RemoveTag(fileName, QUENDRA_TAG_AUTOMATIC);
  const auto title = Wide(change == "long" ? std::string(20'000, 'x') : "New title");
  const QuendraHandle tags = Quendra_Create();
  QuendraResult result = Quendra_Load(tags, fileName, QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE);
  if (result == QUENDRA_OK) {
    Quendra_SetTag(tags, QUENDRA_TEXT("TITLE"), title.c_str(), QUENDRA_TAG_AUTOMATIC);
    result = Quendra_Save(tags, fileName, change == "id3v2" ? QUENDRA_TAG_ID3V2 : QUENDRA_TAG_AUTOMATIC);
  }
  Quendra_Free(tags);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return QUENDRA_ERROR_UNEXPECTED & 0xFF;
  const QuendraResult result = Change(argv[1], Wide(argv[2]).c_str());
  return result == QUENDRA_OK ? 0 : 1 + (result & 0x7F);
}
