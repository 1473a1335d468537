// Stands in for the BASS audio library. A channel has the one kind of data that its number says; kAllKinds has all.
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr uint32_t kAllKinds = 0xFFFFFFFF;

std::string Padded(std::string record, size_t size) {
  record.resize(size);
  return record;
}

std::string DataOf(uint32_t kind) {
  // clang-format off
  switch (kind) {
    case 0: return Padded("TAGFirst version", 127) + "\xFF";
    case 1: return "ID3\3\0\0\0\0\0\x11TIT2\0\0\0\7\0\0\0Second"s;
    case 2: return "TITLE=Söng\0no name\0metadata_block_picture="
                   "AAAAAwAAAAlpbWFnZS9wbmcAAAAAAAAAAQAAAAIAAAAAAAAAAAAAAANhYmM=\0\0"s;
    case 5: return "StreamTitle='Now';\0"s;
    case 10: return "LYRICSBEGIN\0"s;
    case 0x100: return "IART=Band\0dropped\0\0"s;
    case 0x101: return Padded("Described", 602) + "A=PCM\0"s;
    case 0x102: return Padded("0101Cart title", 2048) + '\0';
    case 0x103: return "Shown\0"s;
    case 0x10000: return "Module\0"s;
    case 0x13100: return "\xE5\7\3\4\7\x08\0\0\0\0\4\0\0\0Note"s;
    case 0x13000: return "Caf\xE9\0"s;
    default: return {};
  }
  // clang-format on
}

}  // namespace

// The block is exactly as long as the data, so that a sanitizer sees a read beyond it.
extern "C" const char* BASS_ChannelGetTags(uint32_t channel, uint32_t kind) {
  static std::vector<char> block;
  const std::string data = channel == kind || channel == kAllKinds ? DataOf(kind) : "";
  block = std::vector<char>(data.begin(), data.end());
  return block.empty() ? nullptr : block.data();
}
