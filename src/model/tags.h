// The handle: one codec object for each format, and the unified lists into which their contents are merged.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ape/apev2_tag.h"
#include "id3/id3v1_tag.h"
#include "id3/id3v2_tag.h"
#include "model/audio_attributes.h"
#include "model/destination.h"
#include "model/names.h"
#include "model/result.h"
#include "model/tag.h"
#include "mp4/mp4_tag.h"
#include "streams/item_list.h"
#include "vorbis/flac_tag.h"
#include "vorbis/opus_tag.h"
#include "wav/wav_tag.h"
#include "wma/wma_tag.h"

namespace quendra {

// Something that a handle owns for the layer above it.
struct UserData {
  virtual ~UserData() = default;
};

// Names are compared without regard to ASCII case, and an operation by name works on the first tag that has it.
class TTags {
 public:
  // Takes the library-wide defaults.
  TTags();
  TTags(const TTags&) = delete;
  TTags& operator=(const TTags&) = delete;

  // The options, the priority and the user data stay.
  void Clear();
  // Copies the loaded codec objects and merges them anew; changes to the source's unified lists do not come along.
  bool Assign(const TTags& source);
  // Of the tags that were loaded, in bytes.
  int64_t Size() const;

  // The unified tags.
  const ItemList<TTag>& Tags() const { return tags_; }
  int Count() const { return tags_.Count(); }
  int Exists(std::u16string_view name) const;
  int TypeCount(std::u16string_view name) const;
  TTag* Tag(int index) { return tags_.At(index); }
  TTag* Tag(std::u16string_view name) { return Tag(Exists(name)); }
  std::u16string_view GetTag(std::u16string_view name) const;
  // The values of all tags of the name, less those that repeat an earlier one in any case.
  StringList GetMultipleList(std::u16string_view name) const;
  static bool ItemAlreadyOnList(const StringList& list, std::u16string_view item);
  TTag& Add(std::u16string_view name);
  // A tag that was made apart, which becomes one of this handle's.
  TTag& Add(std::unique_ptr<TTag> tag);
  // These return the index of the tag that they changed or added.
  int SetTag(std::u16string_view name, std::u16string_view text);
  int SetList(std::u16string_view name, const StringList& list);
  // These touch the unified list only, so a codec object may write the value again.
  bool Remove(int index);
  void RemoveIf(const std::function<bool(const TTag&)>& matches);
  void DeleteAllTags();
  // These also delete the tag's counterparts in every codec object.
  bool Delete(int index);
  bool Delete(std::u16string_view name) { return Delete(Exists(name)); }
  int Clear(std::u16string_view name);
  void RemoveEmptyTags();
  void ReSetAlreadyParsedState();

  // The unified pictures.
  int CoverArtCount() const { return CoverArts.Count(); }
  TCoverArt* CoverArt(std::u16string_view name);
  TCoverArt& AddCoverArt(std::u16string_view name);
  TCoverArt& AddCoverArt(std::u16string_view name, ByteView picture, std::u16string_view mimeType);
  // Null when the file does not exist.
  TCoverArt* AddCoverArt(std::u16string_view name, std::u16string_view fileName);
  bool DeleteCoverArt(int index) { return CoverArts.Delete(index); }
  void DeleteAllCoverArts() { CoverArts.Clear(); }

  // Every codec tries the input, and LoadTags merges what they found. Ok says only that the input was there.
  Result LoadFromFile(std::u16string_view fileName);
  Result LoadFromStream(TStream& stream, bool buffered);
  Result LoadFromMemory(const void* address, int64_t size);
  Result LoadFromBASS(uint32_t channel);
  // Runs the load bridges of the loaded formats, from the lowest priority to the highest.
  void LoadTags();

  // Write the unified lists: into one format, or with ttAutomatic into those that the destination calls for.
  Result SaveToFile(std::u16string_view fileName, TTagType type);
  Result SaveToStream(TStream& stream, bool buffered, TTagType type);

  // One codec object by its tag type. The loads return the codec's own code, and 0xFFFF for a type without a codec.
  bool IsLoaded(TTagType format) const;
  // The MP4 codec drops its flag with every save, and is no less part of the file for that.
  bool WasLoaded(TTagType format) const { return IsLoaded(format) || (format == ttMP4 && MP4Tag.AtomilstSize() > 0); }
  int32_t LoadCodecFromFile(TTagType format, std::u16string_view fileName);
  int32_t LoadCodecFromStream(TTagType format, TStream& stream, bool buffered);
  // Writes the codec object's own fields as they stand. WMA cannot go into a stream: WrongFormat.
  Result SaveCodec(TTagType format, const Destination& destination);
  // What the last load of the format read. A format that was not loaded has a complete report.
  LoadReport& ReportOf(TTagType format);
  const LoadReport& ReportOf(TTagType format) const { return const_cast<TTags&>(*this).ReportOf(format); }
  // The code of a save of the format into `destination` that would drop what its load did not read, or Ok.
  Result RefusalToSave(TTagType format, const Destination& destination) const;

  // The bridges. One direction merges a codec object into the unified lists; the other writes the lists into the
  // codec object and saves that.
  void LoadFormatTags(TTagType format);
  Result SaveFormatTag(TTagType format, const Destination& destination);

  // Of the last LoadFromFile.
  std::u16string FileName;
  bool Loaded = false;
  TTagPriority TagLoadPriority{};

  TAPEv2Tag APEv2Tag;
  TFlacTag FlacTag;
  TID3v1Tag ID3v1Tag;
  TID3v2Tag ID3v2Tag;
  TMP4Tag MP4Tag;
  TOpusTag OggVorbisAndOpusTag;
  TWAVTag WAVTag;
  TWMATag WMATag;

  ItemList<TCoverArt> CoverArts;
  // The format whose pictures the last merge took.
  TTagType CoverArtsSource = ttNone;
  // A load has passed over pictures that the file holds, so CoverArts does not speak for them.
  bool CoverArtsSkipped = false;
  // Another format than CoverArtsSource holds pictures of its own, which a save leaves it until the list changes.
  bool CoverArtsElsewhere = false;
  // CoverArts as the last merge left it, where CoverArtsElsewhere makes that matter.
  std::vector<TCoverArt> MergedCoverArts;
  TSourceAudioAttributes SourceAudioAttributes{*this};

  bool UpperCaseFieldNamesToWrite = true;
  ByteBool MP4KeepPadding;
  ByteBool ParseWavPackAudioAttributes;
  ByteBool ParseMusePackAudioAttributes;
  ByteBool ParseAudioAttributes;
  ByteBool ParseCoverArts;
  bool PreserveFileDate = false;

  std::unique_ptr<UserData> User1;
  std::unique_ptr<UserData> User2;

 private:
  friend class TTag;

  void LoadCodecs(TStream& stream, bool buffered, bool tryWavPack, bool tryMusepack);
  void NoteFileNameInCodecs(std::u16string_view fileName);
  void MergeLoadedFormats();
  void MergeFormat(TTagType format);
  void NoteMergedCoverArts();
  Result LoadOutcome() const;
  int32_t LoadFromFileByCodec(TTagType format, std::u16string_view fileName);
  int32_t LoadFromStreamByCodec(TTagType format, TStream& stream, bool buffered);
  // Runs a load of the format's codec, and gives Unexpected for whatever it raises. Memory that runs out is no
  // property of the input, but it leaves fields unread that a save would drop.
  int32_t LoadCodec(TTagType format, const std::function<int32_t()>& load);
  int DeleteIf(const std::function<bool(const TTag&)>& matches);
  void ForgetNameIndex();

  // Where a format was last loaded from. A memory block cannot be told from another, so every stream counts as it.
  struct LoadSource {
    std::u16string fileName;
    bool stream = false;
  };
  void NoteLoadSource(TTagType format, LoadSource source);
  void NoteReadFailure();

  ItemList<TTag> tags_;
  struct TagName {
    std::u16string_view operator()(int index) const { return (*tags)[index].Name(); }
    const ItemList<TTag>* tags;
  };
  // The first tag of each name, among the `indexed_` first tags. A lookup brings it up to date.
  mutable NameIndex<TagName> firstOfName_{TagName{&tags_}};
  mutable int indexed_ = 0;
  std::array<LoadSource, std::size(kFormats)> loadSources_;
};

}  // namespace quendra
