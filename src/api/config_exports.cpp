// The exports for the options, the load priority and the vendor string.
#include <algorithm>
#include <atomic>
#include <iterator>
#include <span>
#include <variant>

#include "api/boundary.h"
#include "model/defaults.h"

namespace quendra {
namespace {

using Field = std::variant<uint32_t*, int32_t*, ByteBool*, std::atomic<uint32_t>*, std::atomic<ByteBool>*>;

// The visitor dereferences whichever pointer the variant holds; for an atomic that is an atomic
// load. An unsigned value above 2147483647 comes back negative.
int32_t Read(Field field) {
  return std::visit([](const auto* target) { return static_cast<int32_t>(*target); }, field);
}

// A byte takes the low bits.
void Write(Field field, int32_t value) {
  // For the atomic alternatives this assignment is an atomic store, so a library-wide default can
  // be written while another thread reads it.
  std::visit([value](auto* target) { *target = value; }, field);
}

// A row needs no tag type, because each library-wide default has a single field. The addresses are
// those of static objects, which is what lets the table be constexpr.
struct DefaultOption {
  int32_t option;
  Field field;
};

constexpr DefaultOption kDefaultOptions[] = {
    {QUENDRA_OPTION_PADDING_SIZE, &libraryDefaults.PaddingSize},
    {QUENDRA_OPTION_PARSE_OGG_PLAY_TIME, &libraryDefaults.ParseOggPlayTime},
    {QUENDRA_OPTION_PARSE_ID3V2_AUDIO_ATTRIBUTES, &TID3v2Tag::DefaultParseAudioAttributes},
    {QUENDRA_OPTION_MP4_KEEP_PADDING, &libraryDefaults.MP4KeepPadding},
    {QUENDRA_OPTION_PARSE_WAVPACK_AUDIO_ATTRIBUTES, &libraryDefaults.ParseWavPackAudioAttributes},
    {QUENDRA_OPTION_PARSE_MUSEPACK_AUDIO_ATTRIBUTES, &libraryDefaults.ParseMusePackAudioAttributes},
    {QUENDRA_OPTION_DEEP_OPUS_BIT_RATE_SCAN, &TOpusTag::DefaultDeepOpusBitRateScan},
    {QUENDRA_OPTION_PARSE_COVER_ARTS, &libraryDefaults.ParseCoverArts},
    {QUENDRA_OPTION_PARSE_AUDIO_ATTRIBUTES, &libraryDefaults.ParseAudioAttributes},
};

// The field at the end of a path of members.
template <auto... Path>
Field At(TTags& tags) {
  // A left fold over the member pointers. At<&TTags::FlacTag, &TFlacTag::PaddingSizeToWrite>
  // becomes &((tags.*&TTags::FlacTag).*&TFlacTag::PaddingSizeToWrite), and the type of that
  // address selects the alternative of Field.
  return &(tags.*....*Path);
}

// A handle's fields have no fixed address, so a row holds a function that finds the field in a
// given TTags. Option and type together are the key.
struct HandleOption {
  int32_t option;
  TTagType type;
  Field (*field)(TTags&);
};

constexpr auto kOgg = &TTags::OggVorbisAndOpusTag;
constexpr auto kID3v2 = &TTags::ID3v2Tag;

// Two rows may lead to the same field: the Ogg play time is reached with ttAutomatic and with
// ttOpusVorbis. Others differ by type: ttAutomatic and ttID3v2 have separate ParseCoverArts
// fields. The padding size has no ttAutomatic row, because it stands for four fields at once;
// SetOption deals with that case itself.
constexpr HandleOption kHandleOptions[] = {
    {QUENDRA_OPTION_PADDING_SIZE, ttFlac, At<&TTags::FlacTag, &TFlacTag::PaddingSizeToWrite>},
    {QUENDRA_OPTION_PADDING_SIZE, ttID3v2, At<kID3v2, &TID3v2Tag::PaddingToWrite>},
    {QUENDRA_OPTION_PADDING_SIZE, ttMP4, At<&TTags::MP4Tag, &TMP4Tag::PaddingToWrite>},
    {QUENDRA_OPTION_PADDING_SIZE, ttOpusVorbis, At<kOgg, &TOpusTag::PaddingSizeToWrite>},
    {QUENDRA_OPTION_PARSE_OGG_PLAY_TIME, ttAutomatic, At<kOgg, &TOpusTag::ParsePlayTime>},
    {QUENDRA_OPTION_PARSE_OGG_PLAY_TIME, ttOpusVorbis, At<kOgg, &TOpusTag::ParsePlayTime>},
    {QUENDRA_OPTION_PARSE_ID3V2_AUDIO_ATTRIBUTES, ttAutomatic, At<kID3v2, &TID3v2Tag::ParseAudioAttributes>},
    {QUENDRA_OPTION_PARSE_ID3V2_AUDIO_ATTRIBUTES, ttID3v2, At<kID3v2, &TID3v2Tag::ParseAudioAttributes>},
    {QUENDRA_OPTION_MP4_KEEP_PADDING, ttMP4, At<&TTags::MP4KeepPadding>},
    {QUENDRA_OPTION_PARSE_WAVPACK_AUDIO_ATTRIBUTES, ttAutomatic, At<&TTags::ParseWavPackAudioAttributes>},
    {QUENDRA_OPTION_PARSE_MUSEPACK_AUDIO_ATTRIBUTES, ttAutomatic, At<&TTags::ParseMusePackAudioAttributes>},
    {QUENDRA_OPTION_DEEP_OPUS_BIT_RATE_SCAN, ttAutomatic, At<kOgg, &TOpusTag::DeepOpusBitRateScan>},
    {QUENDRA_OPTION_DEEP_OPUS_BIT_RATE_SCAN, ttOpusVorbis, At<kOgg, &TOpusTag::DeepOpusBitRateScan>},
    {QUENDRA_OPTION_PARSE_COVER_ARTS, ttAutomatic, At<&TTags::ParseCoverArts>},
    {QUENDRA_OPTION_PARSE_COVER_ARTS, ttID3v2, At<kID3v2, &TID3v2Tag::ParseCoverArts>},
    {QUENDRA_OPTION_PARSE_COVER_ARTS, ttMP4, At<&TTags::MP4Tag, &TMP4Tag::ParseCoverArts>},
    {QUENDRA_OPTION_PARSE_AUDIO_ATTRIBUTES, ttAutomatic, At<&TTags::ParseAudioAttributes>},
    {QUENDRA_OPTION_PARSE_AUDIO_ATTRIBUTES, ttID3v2, At<kID3v2, &TID3v2Tag::ParseAudioAttributes>},
};

// Without a handle it is the library-wide default, whatever the tag type.
std::optional<Field> FindOption(TTags* tags, int32_t option, TTagType type) {
  if (tags == nullptr) {
    const auto* found = std::ranges::find(kDefaultOptions, option, &DefaultOption::option);
    return found != std::end(kDefaultOptions) ? std::optional(found->field) : std::nullopt;
  }
  for (const HandleOption& row : kHandleOptions)
    if (row.option == option && row.type == type) return row.field(*tags);
  // A pair that is not in the table is no error here. SetOption turns it into false and
  // Quendra_GetConfig into 0.
  return std::nullopt;
}

bool SetOption(TTags* tags, int32_t option, TTagType type, int32_t value) {
  // A negative padding is refused before any field is touched, for a handle and for the library
  // defaults alike.
  if (option == QUENDRA_OPTION_PADDING_SIZE && value < 0) return false;
  // With ttAutomatic a value such as 4096 goes to the FLAC, ID3v2, MP4 and Ogg paddings of the
  // handle. FindOption would find no row for this pair. Without a handle the call passes on to the
  // one library-wide default.
  if (option == QUENDRA_OPTION_PADDING_SIZE && tags != nullptr && type == ttAutomatic) {
    for (const HandleOption& row : kHandleOptions)
      if (row.option == option) Write(row.field(*tags), value);
    return true;
  }
  const auto field = FindOption(tags, option, type);
  if (field) Write(*field, value);
  return field.has_value();
}

// Null for a format that has none.
std::u16string* VendorOf(TTags& tags, TTagType format) {
  if (format == ttFlac) return &tags.FlacTag.VendorString;
  return format == ttOpusVorbis ? &tags.OggVorbisAndOpusTag.VendorString : nullptr;
}

// Takes the first format in the load priority that both has a vendor string and is loaded. If the
// priority names APEv2, Opus and FLAC in that order and all are loaded, APEv2 is passed over and
// the Opus vendor is given.
std::u16string* PreferredVendor(TTags& tags) {
  for (const TTagType format : tags.TagLoadPriority)
    if (std::u16string* vendor = VendorOf(tags, format); vendor != nullptr && tags.IsLoaded(format)) return vendor;
  return nullptr;
}

}  // namespace
}  // namespace quendra

using namespace quendra;

// The handle is not passed through Required, since null is a legal value here that selects the
// library-wide defaults.
QuendraBool Quendra_SetConfig(QuendraHandle handle, int32_t value, int32_t option, QuendraTagType tagType) {
  return Guarded(kFalse, [&] { return ToBool(SetOption(FromHandle(handle), option, ToTagType(tagType), value)); });
}

// A result of 0 may be the stored value, an option that does not exist for this type, or a
// failure.
int32_t Quendra_GetConfig(QuendraHandle handle, int32_t option, QuendraTagType tagType) {
  return Guarded(0, [&] {
    const auto field = FindOption(FromHandle(handle), option, ToTagType(tagType));
    return field ? Read(*field) : 0;
  });
}

QuendraBool Quendra_SetTagLoadPriority(QuendraHandle handle, const QuendraTagType* priority) {
  return Guarded(kFalse, [&] {
    // The caller must supply QUENDRA_PRIORITY_COUNT entries, as a bare pointer carries no length.
    const std::span<const QuendraTagType> types(&Required(priority), QUENDRA_PRIORITY_COUNT);
    if (TTags* tags = FromHandle(handle)) {
      std::ranges::transform(types, tags->TagLoadPriority.begin(), ToTagType);
    } else {
      std::ranges::transform(types, libraryDefaults.TagLoadPriority.begin(), ToTagType);
    }
    return QUENDRA_TRUE;
  });
}

// The text is the tag's own string, not a copy, so it lasts until that vendor is next changed. An
// empty vendor gives an empty text, whereas null says that there is no vendor string to show. A
// named format is read whether or not it is loaded.
const QuendraChar* Quendra_GetVendor(QuendraHandle handle, QuendraTagType tagType) {
  return Guarded(handle, kNoText, [&](TTags& tags) {
    const TTagType type = ToTagType(tagType);
    const std::u16string* vendor = type == ttAutomatic ? PreferredVendor(tags) : VendorOf(tags, type);
    return vendor != nullptr ? Direct(*vendor) : kNoText;
  });
}

QuendraBool Quendra_SetVendor(QuendraHandle handle, const QuendraChar* vendor, QuendraTagType tagType) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    // Copied before any assignment, because the argument may be the pointer that Quendra_GetVendor
    // gave, which leads into the string about to be overwritten.
    const std::u16string text = CopyText(vendor);
    const TTagType type = ToTagType(tagType);
    // Both vendors are set, loaded or not. VendorOf has a string for each of these two formats, so
    // neither dereference meets null.
    if (type == ttAutomatic) {
      *VendorOf(tags, ttFlac) = *VendorOf(tags, ttOpusVorbis) = text;
    } else {
      // For a format without a vendor string Required raises, and the guard turns that into
      // kFalse.
      Required(VendorOf(tags, type)) = text;
    }
    return QUENDRA_TRUE;
  });
}
