// The ID3v1 and ID3v1.1 codec: the last 128 bytes of a file, with the Lyrics3 v2 block that may stand before them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "streams/item_list.h"
#include "streams/load_report.h"
#include "streams/save_target.h"

namespace quendra {

enum class ID3v1Result : int32_t {
  Ok = 0,
  CannotOpen = 3,
  ReadFailed = 4,
  WriteFailed = 5,
  // This format does not tell the two apart.
  NoTag = 0xFFFF,
  Unexpected = 0xFFFF,
};

struct TID3LyricsFrame {
  std::u16string ID;
  std::u16string Data;
};

class TID3v1Tag {
 public:
  // The options and the two lyrics indicators stay.
  void Clear();
  // Copies neither TrackString nor the sizes nor the options.
  void Assign(const TID3v1Tag& source);

  ID3v1Result LoadFromFile(std::u16string_view fileName);
  ID3v1Result LoadFromStream(TStream& stream);
  // Reads 128 bytes.
  ID3v1Result LoadFromMemory(const void* address);
  // With `writeLyricsTag` a Lyrics3 block in the file is replaced. Without it the block stays as it is, unless it holds
  // another title, artist or album; then those fields of it are rewritten, and its other fields stay.
  ID3v1Result SaveToFile(std::u16string_view fileName, bool writeLyricsTag);
  ID3v1Result SaveToStream(TStream& stream) const;

  // Reads the block before a trailing ID3v1 tag; raises when one of its sizes is not a number.
  ID3v1Result LoadLyricsTag(TStream& stream);
  // Appends a block, in place of one that ends the stream.
  ID3v1Result LyricsTagSaveToStream(TStream& stream) const;
  TID3LyricsFrame& AddLyricsFrame(std::u16string_view id);
  TID3LyricsFrame* FindLyricsFrame(std::u16string_view id);
  bool DeleteLyricsFrame(int index) { return LyricsFrames.Delete(index); }
  // Reads the last "LYR" frame, but writes the first; the empty text deletes it.
  std::u16string Lyrics() const;
  void SetLyrics(std::u16string_view text);

  uint32_t LyricsSize() const { return lyricsSize_; }
  int64_t FileSize() const { return fileSize_; }

  std::u16string SourceFileName;
  bool Loaded = false;
  // Whether the load read all that the tag holds.
  LoadReport Report;
  bool Revision1 = false;
  std::u16string Title;
  std::u16string Artist;
  std::u16string Album;
  std::u16string Year;
  std::u16string Comment;
  uint8_t Track = 0;
  // Empty for ID3v1.0, which has no track.
  std::u16string TrackString;
  std::u16string Genre;
  ItemList<TID3LyricsFrame> LyricsFrames;
  bool LyricsHasTimeStamp = false;
  bool InhibitTracksForRandomSelection = false;

  bool TrimText = true;
  bool TreatUnknownGenresAsOther = false;
  // The ANSI code page, or else ISO-8859-1.
  bool ReturnANSIText = true;
  bool SetANSIText = true;

 private:
  void ReadRecord(ByteView record);
  Bytes BuildRecord(uint8_t genre) const;
  Bytes BuildLyricsBlock() const;
  // The stream's block with the new title, artist and album, where it holds another text for one of them.
  std::optional<Bytes> UpdatedLyricsBlock(TStream& stream) const;
  ID3v1Result Save(SaveTarget& target, bool writeLyricsTag) const;

  uint32_t lyricsSize_ = 0;
  int64_t fileSize_ = 0;
};

// These cut off the tag and the Lyrics3 block before it.
ID3v1Result RemoveID3v1TagFromFile(std::u16string_view fileName);
ID3v1Result RemoveID3v1TagFromStream(TStream& stream);

}  // namespace quendra
