/*
 * Runs whole jobs on the library and checks the answers as it goes, so that a wrong result ends
 * the run instead of counting as a fast one. A job gets its handle from Load or Create, works on
 * the tags in memory, and touches the file again only when it saves. The handle owns the library's
 * object and frees it on every exit, also when Require throws. Files have to be prepared first:
 * ReadSong expects the title and the single cover that TagSong writes, and the field readers
 * expect the names that WriteFields saved.
 */
#include "work.h"

#include <quendra/quendra.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace quendra::bench {
namespace {

constexpr QuendraTagType kUnified = QUENDRA_TAG_AUTOMATIC;
constexpr std::u16string_view kFieldPrefix = u"FIELD";
constexpr const char16_t* kTitle = u"Rain on a tin roof";
// Of the same length, since Ogg has no padding: any other would not stay within the old space.
constexpr const char16_t* kOtherTitle = u"Snow on a tin roof";
// For a tag without padding, which the other title makes grow.
constexpr const char16_t* kShortTitle = u"Rain";
constexpr std::pair<const char16_t*, const char16_t*> kSongFields[] = {
    {u"TITLE", kTitle},
    {u"ARTIST", u"The Pink Noise Ensemble"},
    {u"ALBUM", u"Études for a long night"},
    {u"ALBUMARTIST", u"Various artists"},
    {u"COMPOSER", u"A. Generator"},
    {u"GENRE", u"Ambient"},
    {u"YEAR", u"2024"},
    {u"TRACKNUMBER", u"3"},
    {u"DISCNUMBER", u"1"},
    {u"COPYRIGHT", u"Nobody in particular"},
    {u"PUBLISHER", u"Warm Cache Records"},
    {u"COMMENT", u"Three minutes in which very little happens."},
};

using Handle = std::unique_ptr<QuendraTags, decltype(&Quendra_Free)>;

// What a handle saves without having loaded goes into all formats that the container calls for.
Handle Create() { return {Quendra_Create(), &Quendra_Free}; }

Handle Load(const std::u16string& file) {
  Handle tags = Create();
  // Has to come before the load, which is when the stream header is read. The play time that
  // ReadSong checks for a WavPack file depends on it.
  Quendra_SetConfig(tags.get(), 1, QUENDRA_OPTION_PARSE_WAVPACK_AUDIO_ATTRIBUTES, kUnified);
  Require(Quendra_Load(tags.get(), file.c_str(), kUnified, QUENDRA_TRUE) == QUENDRA_OK, "The load failed.");
  return tags;
}

void Save(const Handle& tags, const std::u16string& file) {
  Require(Quendra_Save(tags.get(), file.c_str(), kUnified) == QUENDRA_OK, "The save failed.");
}

// The unified list takes only the WMA attributes that it has a name for.
QuendraTagType TypeForFields(const std::u16string& file) {
  return file.ends_with(u".wma") ? QUENDRA_TAG_WMA : kUnified;
}

// Returns the title.
std::u16string_view ReadSong(const Handle& tags, double seconds) {
  const std::u16string_view title = Quendra_GetTag(tags.get(), u"TITLE", kUnified);
  const double playTime = Quendra_GetAudioAttribute(tags.get(), QUENDRA_ATTRIBUTE_PLAY_TIME);
  Require(title == kTitle || title == kOtherTitle, "The title is wrong.");
  // The tolerance is two percent: 3.6 seconds either way for a song of 180 seconds, 72 for an
  // hour.
  Require(std::abs(playTime - seconds) < seconds / 50, "The play time is wrong.");
  Require(Quendra_CoverArtCount(tags.get(), kUnified) == 1, "The cover is missing.");
  return title;
}

}  // namespace

void Require(bool holds, const char* otherwise) {
  if (!holds) throw std::runtime_error(otherwise);
}

void LoadSong(const std::u16string& file, double seconds) { ReadSong(Load(file), seconds); }

void RetitleSong(const std::u16string& file, double seconds) {
  const Handle tags = Load(file);
  // Swaps between the two titles, so that each call on the same file makes a real change. The
  // title is compared before Quendra_SetTag runs, so the view into the handle's text is not used
  // after the change.
  Quendra_SetTag(tags.get(), u"TITLE", ReadSong(tags, seconds) == kTitle ? kOtherTitle : kTitle, kUnified);
  Save(tags, file);
}

void TagSong(const std::u16string& file) {
  const Handle tags = Create();
  for (const auto& [name, value] : kSongFields) Quendra_SetTag(tags.get(), name, value, kUnified);
  const QuendraCoverArtData cover = {
      .Name = u"Front", .CoverType = 3, .MIMEType = u"image/jpeg", .PictureFormat = QUENDRA_PICTURE_JPEG};
  // A relative name, so the program must run in the folder that holds the picture.
  Require(Quendra_AddCoverArtFromFile(tags.get(), kUnified, u"cover.jpg", &cover), "There is no cover.jpg.");
  Save(tags, file);
}

void TitleFile(const std::u16string& file, const std::vector<int32_t>& types, bool padding) {
  const Handle tags = Create();
  // Set before the first save, and it then holds for each type in the loop below.
  Quendra_SetConfig(tags.get(), padding ? 4096 : 0, QUENDRA_OPTION_PADDING_SIZE, kUnified);
  Quendra_SetTag(tags.get(), u"TITLE", padding ? kTitle : kShortTitle, kUnified);
  Quendra_SetTag(tags.get(), u"ARTIST", u"The Pink Noise Ensemble", kUnified);
  // One handle writes the same two fields once for each type, so the order of the types is the
  // order in which the tags enter the file.
  for (const int32_t type : types)
    Require(Quendra_Save(tags.get(), file.c_str(), static_cast<QuendraTagType>(type)) == QUENDRA_OK,
            "The save failed.");
}

// Splits a retitle in two, so that a caller can time the save without the load. The title is set
// to the other one whatever the file holds, so the file needs a different title beforehand if the
// save is to change anything.
std::function<void()> PrepareRetitle(const std::u16string& file, int32_t type) {
  // std::function wants something that can be copied, and Handle cannot be. The shared pointer
  // also keeps the handle alive for as long as the returned step exists.
  auto tags = std::make_shared<Handle>(Load(file));
  Quendra_SetTag(tags->get(), u"TITLE", kOtherTitle, kUnified);
  return [tags, file, type] {
    Require(Quendra_Save(tags->get(), file.c_str(), static_cast<QuendraTagType>(type)) == QUENDRA_OK,
            "The save failed.");
  };
}

Names FieldNames(int count) {
  Names names;
  for (int index = 0; index < count; ++index) {
    // Starting at 100000 gives names of equal length: index 7 becomes FIELD100007 and index 9999
    // becomes FIELD109999.
    const std::string digits = std::to_string(100'000 + index);
    names.emplace_back(kFieldPrefix).append(digits.begin(), digits.end());
  }
  return names;
}

void WriteFields(const std::u16string& file, const Names& names) {
  const Handle tags = Create();
  const QuendraTagType type = TypeForFields(file);
  for (const std::u16string& name : names) Quendra_AddTag(tags.get(), name.c_str(), name.c_str(), type);
  Require(Quendra_SaveEx(tags.get(), file.c_str(), type) == QUENDRA_OK, "The save failed.");
}

void ReadFieldsByName(const std::u16string& file, const Names& names) {
  const Handle tags = Load(file);
  const QuendraTagType type = TypeForFields(file);
  // One search for each name, so the cost of a single lookup is multiplied by the number of
  // fields.
  for (const std::u16string& name : names)
    Require(Quendra_GetTag(tags.get(), name.c_str(), type) == name, "A field is missing.");
}

void ReadFieldsByIndex(const std::u16string& file, const Names& names) {
  const Handle tags = Load(file);
  const QuendraTagType type = TypeForFields(file);
  size_t found = 0;
  QuendraExtTag field{};
  // Walks until the library has no field at the index. Counting by prefix leaves out fields that
  // WriteFields did not put there.
  for (int32_t index = 0; Quendra_GetTagByIndexEx(tags.get(), index, type, &field); ++index)
    if (std::u16string_view(field.Value).starts_with(kFieldPrefix)) ++found;
  Require(found == names.size(), "A field is missing.");
}

}  // namespace quendra::bench
