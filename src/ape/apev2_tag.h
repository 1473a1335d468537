// The APE codec: reads APEv1 and APEv2 tags at the end of a file or before its ID3v1 tag, and writes APEv2.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "streams/load_report.h"
#include "streams/named_frames.h"
#include "streams/save_target.h"

namespace quendra {

enum class APEv2Result : int32_t {
  Ok = 0,
  NoTag = 1,
  NoItems = 2,
  CannotOpen = 4,
  // An item that cannot be read or stored, or a footer whose flags or size cannot be right.
  Damaged = 7,
  UnsupportedVersion = 8,
  BadFooter = 9,
  // Known to the translation; this codec gives none of them.
  ItemsEmpty = 3,
  ReadFailed = 5,
  WriteFailed = 6,
  Unexpected = 0xFFFF,
};

enum class TAPEv2FrameFormat : int32_t { ffUnknown, ffText, ffBinary };

enum TAPEv2PictureFormat : int32_t { pfUnknown, pfJPEG, pfPNG, pfBMP, pfGIF };

inline constexpr std::u16string_view kAPEv2FrontCoverName = u"Cover Art (Front)";

// The key of a picture of that ID3v2 picture type: "Cover Art (Front)" for 3, and the key of 0 for a type beyond 20.
// Keys are unique, so the second and further pictures of a type add a blank and their number.
std::u16string APEv2CoverArtName(uint32_t pictureType, int number = 1);
// The picture type whose key the name is, ASCII case ignored; none for any other name.
std::optional<uint32_t> APEv2CoverArtType(std::u16string_view name);

struct TAPEv2CoverArtInfo {
  TAPEv2PictureFormat PictureFormat = pfUnknown;
  std::u16string Description;
};

struct TAPEv2CoverArt : TAPEv2CoverArtInfo {
  Bytes Data;
};

// Points into an item, and is valid until that changes.
struct TAPEv2CoverArtPointer {
  TAPEv2PictureFormat PictureFormat = pfUnknown;
  // As stored, ended by a zero byte.
  const char* Description = nullptr;
  ByteView Data;
};

class TAPEv2Tag;
struct APEFooter;
struct APEItem;

// The flags of an item as the file had them, with a fingerprint of the name, in any case, and the value that it was
// loaded with.
struct APEStoredItem {
  uint64_t hash = 0;
  uint32_t valueSize = 0;
  uint32_t flags = 0;
};

class TAPEv2Frame : public NamedFrame<TAPEv2Tag, TAPEv2Frame> {
 public:
  using NamedFrame::NamedFrame;

  // These two leave the name alone.
  void Clear();
  void Assign(const TAPEv2Frame& source);

  bool IsText() const { return Format == TAPEv2FrameFormat::ffText; }
  bool IsBinary() const { return Format == TAPEv2FrameFormat::ffBinary; }
  // A binary item that has a picture's key, or a picture signature anywhere behind its description.
  bool IsCoverArt() const;
  // A binary item that has a picture's key.
  bool IsNamedPicture() const;

  // Without trailing blanks and control characters; for a binary item, "BINARY" and its size.
  std::u16string GetAsText() const;
  std::u16string GetAsTextANSI() const;
  void SetAsText(std::u16string_view text);
  // Zero bytes separate the values of one name. Each is decoded as GetAsText decodes it; empty ones are left out, and
  // an item that has none gives one empty value. A binary item gives its GetAsText.
  StringList GetValues() const;
  void SetValues(const StringList& values);
  // "name=value" entries; none for an item that is not text.
  StringList GetAsList() const;
  void SetAsList(const StringList& list);

  TAPEv2FrameFormat Format = TAPEv2FrameFormat::ffUnknown;
  // Set by the load of an APEv2 tag. While the item has its name, in any case, its type and its value, a save writes
  // it with the flags that it had and its name as the key, in the case that it has, whatever the case of the keys
  // that it writes otherwise.
  std::optional<APEStoredItem> Stored;
};

class TAPEv2Tag : public NamedFrames<TAPEv2Tag, TAPEv2Frame> {
 public:
  // The option stays.
  void Clear();
  // Text items of one name become one, with the last value; items of unknown format are left out.
  void Assign(const TAPEv2Tag& source);

  // After a failure the items that were read up to it stay.
  APEv2Result LoadFromFile(std::u16string_view fileName);
  APEv2Result LoadFromStream(TStream& stream);
  // These delete the empty items first, and refuse a name that IsAPEv2ItemName refuses.
  APEv2Result SaveToFile(std::u16string_view fileName);
  APEv2Result SaveToStream(TStream& stream);

  // Unlike the other operations by name, this one tells upper from lower case.
  int FrameExists(std::u16string_view name) const;
  int AddBinaryFrame(std::u16string_view name, ByteView data);

  // The indices are those of the item list. The getters give nothing for an item without a picture signature, unless
  // it has a picture's key: then the picture is all that follows the description, in a format that may be unknown.
  int AddCoverArtFrame(std::u16string_view name, ByteView picture, std::u16string_view description);
  bool SetCoverArtFrame(int index, ByteView picture, std::u16string_view description);
  std::optional<TAPEv2CoverArt> GetCoverArtFromFrame(int index) const;
  std::optional<TAPEv2CoverArtInfo> GetCoverArtInfo(int index) const;
  std::optional<TAPEv2CoverArtPointer> GetCoverArtInfoPointer(int index) const;

  // Of the items in the list; the second with the footer.
  int64_t CalculateTotalFramesSize() const;
  int64_t CalculateTagSize() const;
  int64_t FileSize() const { return fileSize_; }

  std::u16string FileName;
  bool Loaded = false;
  // Whether the load read all that the tag holds.
  LoadReport Report;
  // From the footer that was loaded.
  uint32_t Version = 0;
  uint32_t Flags = 0;
  uint32_t Size = 0;

  bool UpperCaseFieldNamesToWrite = true;

 private:
  APEv2Result LoadItems(TStream& stream, const APEFooter& footer);
  void LoadItem(TStream& stream, const APEItem& item);
  // At least `oldSize` bytes long where that leaves little room.
  Bytes BuildTag(int64_t oldSize) const;
  APEv2Result Save(SaveTarget& target) const;

  int64_t fileSize_ = 0;
  // The links to outside data and the items of the reserved type, each whole as it was stored. They are not listed,
  // only written back.
  std::vector<Bytes> unlisted_;
  // In upper case. The mark goes by name, because callers delete an item and add it anew to write it.
  std::set<std::u16string> readOnlyNames_;
};

// A name that is empty or holds a zero character cannot be a key: the zero would end it early, and other readers stop
// at an empty one. A save refuses such an item, and the setters of the library refuse such a name.
bool IsAPEv2ItemName(std::u16string_view name);

// Reads eight bytes at the position, and tells whether they open a header or a footer.
bool CheckAPEv2ID(TStream& stream);

// An ID3v1 tag behind the tag stays.
APEv2Result RemoveAPEv2FromFile(std::u16string_view fileName);
APEv2Result RemoveAPEv2FromStream(TStream& stream);

}  // namespace quendra
