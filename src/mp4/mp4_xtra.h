// One attribute of the "Xtra" atom, in which Windows keeps values under their Windows Media names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/date_time.h"
#include "streams/guid.h"

namespace quendra {

class TMP4Tag;

// Values of TMP4Xtra::PropType.
inline constexpr uint16_t kXtraTextType = 8;
inline constexpr uint16_t kXtraIntegerType = 19;
inline constexpr uint16_t kXtraDateTimeType = 21;
inline constexpr uint16_t kXtraGUIDType = 72;

// Only GetAsText looks at the type. A GUID or a date shorter than its width reads as if filled up with zeros, as a
// short integer does. That is no short read: the entry gave the value's length and all of it was there, and a save
// writes the value back as it was.
class TMP4Xtra {
 public:
  TMP4Xtra(TMP4Tag& parent, std::u16string_view name) : Name(name), Parent(&parent) {}

  std::u16string GetAsText() const;
  // Nothing unless the value is 1, 2, 4 or 8 bytes long.
  std::optional<int64_t> GetAsInteger() const;
  Guid GetAsGUID() const;
  // In local time.
  TDateTime GetAsDateTime() const;

  void SetAsText(std::u16string_view text);
  void SetAsInteger(int64_t value);
  void SetAsGUID(const Guid& value);
  // False, and nothing changes, for a time before 1601, which a file time cannot hold.
  bool SetAsDateTime(TDateTime value);

  void Clear();
  void Assign(const TMP4Xtra& source);
  int Index() const;
  // Takes one entry of the atom, or raises.
  void Read(ByteReader& in);
  // Writes nothing for an attribute without a name, a type or a value.
  void Write(ByteWriter& out) const;

  std::u16string Name;
  uint16_t PropType = 0;
  // The first value.
  Bytes Data;
  TMP4Tag* Parent;
  mutable bool AlreadyParsed = false;

 private:
  void Set(uint16_t type, Bytes data);

  // The values behind the first one, as they were read.
  uint32_t furtherCount_ = 0;
  Bytes furtherValues_;
};

// The name of a freeform item that has a counterpart among the attributes.
struct MP4CommonName {
  enum class Kind { Rating, Text, Identifier };

  // The attribute's name without "WM/".
  constexpr std::u16string_view Name() const { return attribute.substr(3); }

  std::u16string_view attribute;
  // Another name for the same, or empty.
  std::u16string_view alias;
  Kind kind = Kind::Text;
};

inline constexpr MP4CommonName kMP4CommonNames[] = {
    {u"WM/SharedUserRating", u"RATING", MP4CommonName::Kind::Rating},
    {u"WM/AuthorURL"},
    {u"WM/PromotionURL"},
    {u"WM/SubTitle"},
    {u"WM/Category"},
    {u"WM/Producer"},
    {u"WM/EncodedBy"},
    {u"WM/Conductor"},
    {u"WM/ParentalRating"},
    {u"WM/Writer", u"WRITTEN_BY"},
    {u"WM/Director", u"DIRECTED_BY"},
    {u"WM/Publisher"},
    {u"WM/Mood"},
    {u"WM/ContentDistributor", u"DISTRIBUTED_BY"},
    {u"WM/InitialKey", u"KEY"},
    {u"WM/Period"},
    {u"WM/PartOfSet"},
    {u"WM/MediaClassPrimaryID", {}, MP4CommonName::Kind::Identifier},
    {u"WM/MediaClassSecondaryID", {}, MP4CommonName::Kind::Identifier},
    {u"WM/WMContentID", {}, MP4CommonName::Kind::Identifier},
    {u"WM/WMCollectionID", {}, MP4CommonName::Kind::Identifier},
    {u"WM/WMCollectionGroupID", {}, MP4CommonName::Kind::Identifier},
};

}  // namespace quendra
