// The WAV codec: the INFO list, the "bext" and "cart" chunks and the audio attributes of RIFF WAVE and RF64 files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "streams/load_report.h"
#include "streams/named_frames.h"
#include "streams/save_target.h"
#include "streams/wave_format.h"
#include "wav/broadcast_records.h"
#include "wav/wave_repair.h"

namespace quendra {

enum class WAVResult : int32_t {
  Ok = 0,
  // For a removal: the file is missing or the stream is empty.
  CannotOpen = 4,
  CannotCreateTemporary = 6,
  // Not RIFF WAVE or RF64; for a save also one whose chunks run past its end.
  NotSupported = 9,
  TooLarge = 10,
  NotExclusive = 11,
  // Known to the translation; this codec gives none of them.
  NoTag = 1,
  NoItems = 2,
  ItemsEmpty = 3,
  ReadFailed = 5,
  ValidationFailed = 7,
  UnsupportedVersion = 8,
  Unexpected = 0xFFFF,
};

enum class TWAVTagFrameFormat : int32_t { ffUnknown, ffText, ffBinary };

class TWAVTag;
struct WaveLayout;

// An item of the INFO list. Its name is its four-character ID.
class TWAVTagFrame : public NamedFrame<TWAVTag, TWAVTagFrame> {
 public:
  using NamedFrame::NamedFrame;

  bool HasName(std::u16string_view name) const { return Name == name; }
  bool IsText() const { return Format == TWAVTagFrameFormat::ffText; }

  // Up to the first zero byte; empty for an item that is not text.
  std::u16string GetAsText() const;
  // The empty text empties the item, which a save then drops.
  void SetAsText(std::u16string_view text);
  // Entries are "name=value".
  StringList GetAsList() const;
  void SetAsList(const StringList& list);

  // Neither of these changes the name.
  void Clear();
  void Assign(const TWAVTagFrame& source);

  TWAVTagFrameFormat Format = TWAVTagFrameFormat::ffUnknown;
};

class TWAVTag : public NamedFrames<TWAVTag, TWAVTagFrame> {
 public:
  // AutomaticallyFix stays.
  void Clear();
  // Of several text items with one name the copy keeps the last value. The audio attributes are not copied.
  void Assign(const TWAVTag& source);

  WAVResult LoadFromFile(std::u16string_view fileName);
  // The form starts at the stream's position, which stays.
  WAVResult LoadFromStream(TStream& stream);
  // The new chunks go directly behind the header, in a complete copy. A missing file or an empty stream becomes a
  // form that holds nothing else.
  WAVResult SaveToFile(std::u16string_view fileName);
  WAVResult SaveToStream(TStream& stream);

  using NamedFrames::DeleteFrame;
  bool DeleteFrame(std::u16string_view name) { return DeleteFrameByName(name); }
  TWAVTagFrame& AddBinaryFrame(std::u16string_view name, ByteView data);

  // Whether a save writes the chunk.
  bool HaveBEXT() const;
  bool HaveCART() const;
  // The chunks that a save writes. A record that has no version yet gets one.
  Bytes CreateTagChunks();
  // The sizes of the two chunks' bodies, and of the items with their headers.
  int64_t CalculateBEXTSize() const;
  int64_t CalculateCARTSize() const;
  int64_t CalculateTotalFramesSize() const;
  // Counts all three chunks, also those that a save would not write.
  int64_t CalculateTagSize() const;

  // Part of every load; here the form starts at offset 0.
  void ReadAudioAttributes(TStream& stream);
  // The name of Attributes.FormatTag.
  std::u16string_view Codec() const;
  int64_t FileSize() const { return fileSize_; }

  std::u16string FileName;
  bool Loaded = false;
  // Whether the load read all that the tag holds.
  LoadReport Report;
  // What the loaded tag chunks take in the file.
  uint32_t Size = 0;
  TBEXT BEXT;
  TCART CART;

  TWaveFmt Attributes;
  // In seconds.
  double PlayTime = 0;
  uint64_t SampleCount = 0;
  // In kbit/s.
  int32_t BitRate = 0;
  int64_t SampleDataStartPosition = 0;
  uint64_t SampleDataSize = 0;

  // What new tags start with.
  static inline bool DefaultAutomaticallyFix = false;
  // Whether SaveToStream repairs the stream first; FixedOnSave tells how that went.
  bool AutomaticallyFix = DefaultAutomaticallyFix;
  TFixWAVEResult FixedOnSave = fwrFalse;

 private:
  void ClearAudioAttributes();
  void ReadTagChunks(TStream& stream, const WaveLayout& layout);
  void ReadInfoItems(TStream& stream, const Chunk& list);
  void ReadFormatAndDataChunks(TStream& stream, const WaveLayout& layout);
  WAVResult Save(SaveTarget& target, bool createForm);
  WAVResult RepairAndSave(SaveTarget& target);

  int64_t fileSize_ = 0;
};

// These drop every INFO list and every "bext" and "cart" chunk.
WAVResult RemoveWAVTagFromFile(std::u16string_view fileName);
WAVResult RemoveWAVTagFromStream(TStream& stream);

}  // namespace quendra
