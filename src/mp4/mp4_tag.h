// The MP4 codec: the items of moov/udta/meta/ilst, the "Xtra" attributes, and the audio and video attributes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mp4/mp4_item.h"
#include "mp4/mp4_xtra.h"
#include "streams/load_report.h"
#include "streams/save_target.h"

namespace quendra {

enum class MP4Result : int32_t {
  Ok = 0,
  NoTag = 1,
  // This format does not tell the two apart.
  CannotOpen = 4,
  SaveFailed = 4,
  ReadFailed = 5,
  NotMP4 = 9,
  // The media would have to move, and an offset to it cannot follow: one of "co64" for 12, any other for 11.
  CannotShiftOffsets32 = 11,
  CannotShiftOffsets64 = 12,
  // Known to the translation; this codec gives none of them.
  NoItems = 2,
  ItemsEmpty = 3,
  WriteFailed = 6,
  TooLarge = 7,
  UnsupportedVersion = 8,
  NotExclusive = 10,
  Unexpected = 0xFFFF,
};

enum TMP4AudioFormat : int32_t { mp4afUnknown, mp4afAAC, mp4afALAC, mpfafAC3 };

// Whether GetCommon reads attributes, and SetCommon writes them beside the item or in its place.
enum TMP4XtraUsageConversion : int32_t {
  mp4eucNone,
  mp4eucParse,
  mp4eucWrite,
  mp4eucParseAndWrite,
  mp4eucWriteJustXtra,
};
enum TMP4XtraPriority : int32_t { mp4epXtraHasPriority, mp4epCommonHasPriority };

inline constexpr TAtomName kMP4CoverAtom = "covr";
inline constexpr TAtomName kMP4FreeformAtom = "----";
inline constexpr TAtomName kMP4TrackAtom = "trkn";
inline constexpr TAtomName kMP4DiscAtom = "disk";

// The width of the integer that the codec writes into an item of the type: the flags, the tempo, the season and
// episode numbers, the account type, the genre, the media kind and the store. 0 for the other types; "trkn" and
// "disk" hold a number and a total of 16 bits each.
int MP4IntegerBits(TAtomName id);

struct MP4Extent {
  int64_t position = 0;
  int64_t size = 0;
};

// An operation by type works on the first item that has it, and on that item's first value.
class TMP4Tag {
 public:
  TMP4Tag() = default;
  TMP4Tag(const TMP4Tag&) = delete;
  TMP4Tag& operator=(const TMP4Tag&) = delete;

  // FileName and the options stay.
  void Clear();
  // Copies neither the attributes of the file nor, but for PaddingToWrite, the options.
  void Assign(const TMP4Tag& source);

  // Both empty FileName. After ReadFailed, or any load that Report says has stopped early, what was read before the
  // damage is there.
  MP4Result LoadFromFile(std::u16string_view fileName);
  MP4Result LoadFromStream(TStream& stream, bool buffered);

  // With `keepPadding` the new "moov" fills the old one's space when it fits. Afterwards Loaded() is false.
  // Nothing is staged, so the last argument has no effect.
  MP4Result SaveToFile(std::u16string_view fileName, bool keepPadding, int64_t useMemoryForTempDataMaxFileSize = 0);
  // Raises where SaveToFile gives SaveFailed; the stream then has its old content.
  MP4Result SaveToStream(TStream& stream, bool buffered, bool keepPadding, std::u16string_view fileName = {});
  // Of the "ilst" atom; 0 without items.
  int64_t CalculateSize() const;

  int Count() const { return Atoms.Count(); }
  TMP4Atom& AddAtom(TAtomName id) { return Atoms.Add(*this, id); }
  TMP4Atom* FindAtom(TAtomName id) { return Atoms.At(IndexOf(id)); }
  const TMP4Atom* FindAtom(TAtomName id) const { return Atoms.At(IndexOf(id)); }
  TMP4Atom& FindOrAddAtom(TAtomName id);
  bool DeleteAtom(int index) { return Atoms.Delete(index); }
  bool DeleteAtom(TAtomName id) { return Atoms.Delete(IndexOf(id)); }
  bool DeleteAllAtoms(TAtomName id);
  // Name and mean are compared without regard to ASCII case.
  TMP4Atom* FindAtomCommon(TAtomName id, std::u16string_view name, std::u16string_view mean);
  const TMP4Atom* FindAtomCommon(TAtomName id, std::u16string_view name, std::u16string_view mean) const;
  bool DeleteAtomCommon(TAtomName id, std::u16string_view name, std::u16string_view mean);
  int CoverArtCount() const { return Get(kMP4CoverAtom, &TMP4Atom::Count); }
  void ReSetAlreadyParsedState();

  std::u16string GetText(TAtomName id) const { return Get(id, &TMP4Atom::GetAsText); }
  std::optional<uint64_t> GetInteger(TAtomName id) const { return Get(id, &TMP4Atom::GetAsInteger); }
  uint8_t GetInteger8(TAtomName id) const { return Get(id, &TMP4Atom::GetAsInteger8); }
  uint16_t GetInteger16(TAtomName id) const { return Get(id, &TMP4Atom::GetAsInteger16); }
  uint32_t GetInteger32(TAtomName id) const { return Get(id, &TMP4Atom::GetAsInteger32); }
  std::optional<uint64_t> GetInteger48(TAtomName id) const { return Get(id, &TMP4Atom::GetAsInteger48); }
  std::optional<uint64_t> GetInteger64(TAtomName id) const { return Get(id, &TMP4Atom::GetAsInteger64); }
  bool GetBool(TAtomName id) const { return Get(id, &TMP4Atom::GetAsBool); }
  StringList GetList(TAtomName id) const { return Get(id, &TMP4Atom::GetAsList); }

  // The empty text deletes the item.
  void SetText(TAtomName id, std::u16string_view text);
  void SetInteger8(TAtomName id, uint8_t value) { FindOrAddAtom(id).SetAsInteger8(value); }
  void SetInteger16(TAtomName id, uint16_t value) { FindOrAddAtom(id).SetAsInteger16(value); }
  void SetInteger32(TAtomName id, uint32_t value) { FindOrAddAtom(id).SetAsInteger32(value); }
  void SetInteger48(TAtomName id, uint64_t value) { FindOrAddAtom(id).SetAsInteger48(value); }
  void SetInteger48(TAtomName id, uint32_t low, uint16_t high) { FindOrAddAtom(id).SetAsInteger48(low, high); }
  void SetInteger64(TAtomName id, uint64_t value) { FindOrAddAtom(id).SetAsInteger64(value); }
  void SetInteger64(TAtomName id, uint32_t low, uint32_t high) { FindOrAddAtom(id).SetAsInteger64(low, high); }
  void SetBool(TAtomName id, bool value) { FindOrAddAtom(id).SetAsBool(value); }
  void SetList(TAtomName id, const StringList& list) { FindOrAddAtom(id).SetAsList(list); }

  // These three work on every item of the type.
  StringList GetMultipleValuesMultipleAtoms(TAtomName id) const;
  void SetMultipleValuesMultipleAtoms(TAtomName id, const StringList& values);
  void SetMultipleValuesCommaSeparated(TAtomName id, const StringList& values);

  uint16_t GetTrack() const;
  uint16_t GetTotalTracks() const;
  uint16_t GetDisc() const;
  uint16_t GetTotalDiscs() const;
  // Two zeros delete the item.
  void SetTrack(uint16_t track, uint16_t totalTracks);
  void SetDisc(uint16_t disc, uint16_t totalDiscs);
  // A name of the ID3v1 list is stored as its number, any other as text.
  std::u16string GetGenre() const;
  void SetGenre(std::u16string_view genre);
  std::u16string GetMediaType() const;
  // Takes a name as it is shown, or the number of one. False, and nothing changes, for any other text.
  bool SetMediaType(std::u16string_view media);
  // The country's name, or else the number of its store.
  std::u16string GetPurchaseCountry() const;
  // Takes a name as it is shown, or a number from 0 to 2^31 - 1. False, and nothing changes, for any other text.
  bool SetPurchaseCountry(std::u16string_view country);

  // Attribute names are compared without regard to ASCII case.
  TMP4Xtra& AddXtra(std::u16string_view name) { return Xtras.Add(*this, name); }
  int FindAtomXtraIndex(std::u16string_view name) const;
  TMP4Xtra* FindAtomXtra(std::u16string_view name) { return Xtras.At(FindAtomXtraIndex(name)); }
  const TMP4Xtra* FindAtomXtra(std::u16string_view name) const { return Xtras.At(FindAtomXtraIndex(name)); }
  TMP4Xtra& FindOrAddXtra(std::u16string_view name);
  bool DeleteXtra(int index) { return Xtras.Delete(index); }
  bool DeleteXtra(std::u16string_view name) { return Xtras.Delete(FindAtomXtraIndex(name)); }
  void ClearXtras();
  // Appends the entries of the atom and tells whether there were any; raises for a damaged one.
  bool LoadXtra(TStream& stream, const MP4AtomHeader& xtra);
  // The whole atom; empty when there is nothing to write.
  Bytes CreateXtraAtomStream() const;

  std::u16string GetTextXtra(std::u16string_view name) const;
  std::optional<int64_t> GetIntegerXtra(std::u16string_view name) const;
  std::optional<Guid> GetGUIDXtra(std::u16string_view name) const;
  std::optional<TDateTime> GetFileTimeXtra(std::u16string_view name) const;
  // The empty text, or the time 0, deletes the attribute. False when there was none to delete, or no name.
  bool SetTextXtra(std::u16string_view name, std::u16string_view value);
  bool SetFileTimeXtra(std::u16string_view name, TDateTime value);
  void SetIntegerXtra(std::u16string_view name, int64_t value) { FindOrAddXtra(name).SetAsInteger(value); }
  void SetGUIDXtra(std::u16string_view name, const Guid& value) { FindOrAddXtra(name).SetAsGUID(value); }

  // A freeform item together with its attribute in kMP4CommonNames, as XtraUsageConversion and XtraPriority say.
  std::u16string GetCommon(std::u16string_view name, std::u16string_view mean) const;
  // Raises std::invalid_argument when the attribute is a GUID and the value is none.
  void SetCommon(std::u16string_view name, std::u16string_view mean, std::u16string_view value);
  // The text of the attribute alone; a rating goes from 0..99 to 0..255.
  std::u16string GetCommonXtra(const MP4CommonName& common) const;

  // Whether the last load read an item, and no save has followed.
  bool Loaded() const { return file_.loaded; }
  // Whether the load read all that the tag holds.
  LoadReport Report;
  int64_t FileSize() const { return file_.size; }
  // -1 when the load found no "mdat".
  int64_t mdatAtomPosition() const { return file_.mdat.position; }
  int64_t mdatAtomSize() const { return file_.mdat.size; }
  int64_t AtommoovPosition() const { return file_.moov.offset; }
  int64_t AtommoovSize() const { return file_.moov.Size(); }
  int64_t AtomudtaPosition() const { return file_.udta.offset; }
  int64_t AtomudtaSize() const { return file_.udta.Size(); }
  int64_t AtommetaPosition() const { return file_.meta.offset; }
  int64_t AtommetaSize() const { return file_.meta.Size(); }
  int64_t AtomilstPosition() const { return file_.ilst.offset; }
  int64_t AtomilstSize() const { return file_.ilst.Size(); }
  // In seconds.
  double Playtime() const { return file_.playtime; }
  // In kbit/s.
  int32_t BitRate() const { return file_.bitRate; }
  uint16_t AudioChannelCount() const { return file_.channelCount; }
  int32_t AudioResolution() const { return file_.resolution; }
  uint32_t AudioSampleRate() const { return file_.sampleRate; }
  TMP4AudioFormat AudioFormat() const { return file_.format; }
  int32_t VideoWidth() const { return file_.videoWidth; }
  int32_t VideoHeight() const { return file_.videoHeight; }

  // Of the last save.
  std::u16string FileName;
  ItemList<TMP4Atom> Atoms;
  ItemList<TMP4Xtra> Xtras;
  // Of the "meta" atom. The flags have their first byte lowest, and are saved as zeros.
  uint8_t Version = 0;
  uint32_t Flags = 0;

  // The size of the "free" atom; less than its header gives none.
  uint32_t PaddingToWrite = 4096;
  // After a load without this, a save keeps those of the file's attributes whose names are not in Xtras.
  bool ParseXtra = true;
  TMP4XtraUsageConversion XtraUsageConversion = mp4eucParseAndWrite;
  TMP4XtraPriority XtraPriority = mp4epXtraHasPriority;
  // Without this the values of "covr" items are loaded empty (see TMP4AtomData::IsSkipped), and a save takes their
  // bytes from the file. Deleting such a value or its item does delete the picture.
  ByteBool ParseCoverArts = true;

 private:
  // What a load finds out about the file.
  struct FileInfo {
    bool loaded = false;
    int64_t size = 0;
    MP4Extent mdat;
    MP4AtomHeader moov, udta, meta, ilst;
    double playtime = 0;
    int32_t bitRate = 0;
    uint16_t channelCount = 0;
    int32_t resolution = 0;
    uint32_t sampleRate = 0;
    TMP4AudioFormat format = mp4afUnknown;
    int32_t videoWidth = 0;
    int32_t videoHeight = 0;
    // Items, values and attributes read.
    int fields = 0;
  };

  template <class Value>
  Value Get(TAtomName id, Value (TMP4Atom::*getter)() const) const {
    const TMP4Atom* atom = FindAtom(id);
    return atom != nullptr ? (atom->*getter)() : Value();
  }
  int IndexOf(TAtomName id) const;
  int IndexOf(TAtomName id, std::u16string_view name, std::u16string_view mean) const;
  bool SetCommonXtra(const MP4CommonName& common, std::u16string_view value);

  void ReadAttributes(TStream& stream);
  void ReadTrackProperties(TStream& stream);
  void ReadTrackHeader(TStream& stream, const MP4AtomHeader& tkhd);
  void ReadSampleDescription(TStream& stream, const MP4AtomHeader& stsd);
  void ReadUserData(TStream& stream);
  bool ReadMeta(TStream& stream, const MP4AtomHeader& meta);
  void ReadAtom(TStream& stream, const MP4AtomHeader& header, TMP4Atom& atom);
  void ReadAtomData(TStream& stream, const MP4AtomHeader& header, TMP4AtomData& data, bool skipPayload);
  // Counts one more field, or stops the load at the limit.
  bool TakeField();

  MP4Result Save(SaveTarget& target, bool buffered, bool keepPadding, std::u16string_view fileName);
  void CompleteInto(TMP4Tag& complete, TStream& stream);
  void TakeSkippedPictures(const TMP4Tag& stored, bool onlyOfSameSize);
  void TakeSkippedXtras(const TMP4Tag& stored);

  FileInfo file_;
  // What the load has left in the file.
  size_t skippedPictures_ = 0;
  bool skippedXtras_ = false;
};

// The first top-level "mdat" with its declared size; position -1 when there is none.
MP4Extent FindmdatAtom(TStream& stream);
inline int64_t FindmdatPosition(TStream& stream) { return FindmdatAtom(stream).position; }
// In seconds; 0 when the stream does not say.
double ReadPlayTime(TStream& stream);

// These save an empty tag, and give CannotOpen for what is missing or empty. The second raises as SaveToStream does.
MP4Result RemoveMP4TagFromFile(std::u16string_view fileName, bool keepPadding, uint32_t paddingToWrite);
MP4Result RemoveMP4TagFromStream(TStream& stream, bool keepPadding, uint32_t paddingToWrite);

}  // namespace quendra
