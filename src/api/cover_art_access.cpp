/*
 * Gives the unified picture list and the pictures of six codecs one interface. PicturesOf picks
 * the adapter; the public methods of CoverArtAccess check the number and the input, then call the
 * adapter's Describe, Extract, Remove, Replace or Append. Where pictures lie among other items,
 * FrameOf translates the picture number into an item index on each call. Describe fills the
 * caller's record with pointers into the tag, or into copies pinned for it where the stored form
 * cannot be handed out, so changing the tag may end what a record points to.
 */
#include "api/cover_art_access.h"

#include <utility>

#include "api/pinned.h"
#include "model/bridges/pictures.h"

namespace quendra {
namespace {

using Record = QuendraCoverArtData;

// For the formats whose pictures have no names.
const QuendraChar* NumberedName(TTags& tags, int number) { return Pinned(tags, NumberedPictureName(number)); }

// The text need not be UTF-16, nor aligned.
const QuendraChar* StoredText(const void* text) { return static_cast<const QuendraChar*>(text); }

// Only the address and the size are stored, so the view must refer to memory that outlasts this
// call.
void PutData(Record& record, ByteView data) {
  record.Data = data.data();
  record.DataSize = std::ssize(data);
}

// From a unified picture or a FLAC record.
template <class Source>
void PutGeometry(Record& record, const Source& source) {
  record.Width = source.Width;
  record.Height = source.Height;
  record.ColorDepth = source.ColorDepth;
  record.NoOfColors = source.NoOfColors;
}

// Puts in the values of a default FLAC record, so that a record the caller uses again does not
// keep the geometry of an earlier picture.
void ClearGeometry(Record& record) { PutGeometry(record, TFlacTagCoverArtInfo()); }

// The texts point into `info`, which must therefore belong to the tag or to a pinned copy, not to
// a local.
void PutInfo(Record& record, const TFlacTagCoverArtInfo& info) {
  record.Description = Direct(info.Description);
  record.CoverType = info.PictureType;
  record.MIMEType = Direct(info.MIMEType);
  PutGeometry(record, info);
}

// From any of the codecs' results that has a field of this name.
template <class Picture>
std::optional<Bytes> DataOf(const std::optional<Picture>& picture) {
  return picture ? std::optional(ToBytes(picture->Data)) : std::nullopt;
}

// The list that TTags keeps apart from the codecs. A picture here may lack bytes, so NeedsData is
// false and Replace and Append must cope with an input that has none.
class UnifiedPictures : public CoverArtAccess {
 public:
  using CoverArtAccess::CoverArtAccess;

  int Count() const override { return tags_.CoverArtCount(); }
  bool NeedsData() const override { return false; }

 private:
  void Describe(int number, Record& record) override {
    const TCoverArt& picture = tags_.CoverArts[number];
    record.Name = Direct(picture.Name);
    PutData(record, picture.Stream);
    record.Description = Direct(picture.Description);
    record.CoverType = picture.CoverType;
    record.MIMEType = Direct(picture.MIMEType);
    record.PictureFormat = picture.PictureFormat;
    PutGeometry(record, picture);
    record.Index = number;
  }

  std::optional<Bytes> Extract(int number) const override { return tags_.CoverArts[number].Stream; }
  bool Remove(int number) override { return tags_.DeleteCoverArt(number); }

  bool Replace(int number, PictureInput& input) override {
    TCoverArt& picture = tags_.CoverArts[number];
    picture.Name = std::move(input.name);
    // Without new bytes the old ones stay, so a caller can change the description or type alone.
    if (input.data) picture.Stream = std::move(*input.data);
    picture.Description = std::move(input.info.Description);
    picture.CoverType = input.info.PictureType;
    picture.MIMEType = std::move(input.info.MIMEType);
    picture.PictureFormat = input.format;
    picture.Width = input.info.Width;
    picture.Height = input.info.Height;
    picture.ColorDepth = input.info.ColorDepth;
    picture.NoOfColors = input.info.NoOfColors;
    return true;
  }

  bool Append(PictureInput& input) override {
    // Replace then fills the last picture, which relies on AddCoverArt putting the new one at the
    // end.
    tags_.AddCoverArt(input.name);
    return Replace(Count() - 1, input);
  }
};

class FlacPictures : public CoverArtAccess {
 public:
  using CoverArtAccess::CoverArtAccess;

  int Count() const override { return codec_.CoverArtCount(); }

 private:
  void Describe(int number, Record& record) override {
    const TFlacTagCoverArtInfo& info = codec_.MetaBlocksCoverArts[number].CoverArtInfo;
    record.Name = NumberedName(tags_, number);
    PutData(record, info.PictureData);
    PutInfo(record, info);
    // Derived from the picture data, not from the MIME type that the block states.
    record.PictureFormat = PicturePointerType(info.PictureData);
    record.Index = number;
  }

  std::optional<Bytes> Extract(int number) const override { return DataOf(codec_.GetCoverArt(number)); }
  bool Remove(int number) override { return codec_.DeleteCoverArt(number); }
  // NeedsData stays true for this class, so Accepts has turned away any input without bytes and
  // *input.data holds a value.
  bool Replace(int number, PictureInput& input) override { return codec_.SetCoverArt(number, *input.data, input.info); }

  bool Append(PictureInput& input) override {
    const int number = codec_.AddMetaDataCoverArt();
    // The block is added empty and then filled. If the codec refuses the picture the block is
    // taken out again, so that the count is what it was before the call.
    if (Replace(number, input)) return true;
    Remove(number);
    return false;
  }

  TFlacTag& codec_ = tags_.FlacTag;
};

// The values of the first "covr" item.
class MP4Pictures : public CoverArtAccess {
 public:
  using CoverArtAccess::CoverArtAccess;

  int Count() const override { return codec_.CoverArtCount(); }

 private:
  void Describe(int number, Record& record) override {
    const Bytes& data = Item().Datas[number].Data;
    const TTagPictureFormat format = PictureFormatOf(data);
    record.Name = NumberedName(tags_, number);
    PutData(record, data);
    // A value here has only bytes and a data type. The description is null, the cover type 0, and
    // the MIME type is worked out from the format of the bytes.
    record.Description = nullptr;
    record.CoverType = 0;
    record.MIMEType = format != tpfUnknown ? Pinned(tags_, MIMETypeOf(format)) : nullptr;
    record.PictureFormat = format;
    ClearGeometry(record);
    record.Index = number;
  }

  std::optional<Bytes> Extract(int number) const override { return Item().Datas[number].Data; }
  bool Remove(int number) override { return Item().DeleteData(number); }

  bool Replace(int number, PictureInput& input) override {
    TMP4AtomData& value = Item().Datas[number];
    MP4PictureTypes stored;
    // The old bytes and type are noted before Clear wipes them, since TypeOf is asked on the same
    // object. TypeOf must also see the new bytes before the last step moves them away.
    stored.Note(std::move(value.Data), value.DataType);
    value.Clear();
    value.DataType = stored.TypeOf(*input.data);
    value.Data = std::move(*input.data);
    return true;
  }

  bool Append(PictureInput& input) override {
    Item().AddData();
    return Replace(Count() - 1, input);
  }

  // Append relies on getting an item even when the tag has no "covr" yet. The other methods come
  // here only after Has has found a picture.
  TMP4Atom& Item() const { return codec_.FindOrAddAtom(kMP4CoverAtom); }

  TMP4Tag& codec_ = tags_.MP4Tag;
};

// For a codec that keeps its pictures among its other items.
template <class Codec>
class FramePictures : public CoverArtAccess {
 public:
  // Keeps a reference to a codec that is part of `tags`, so this object must not outlive the
  // handle's object.
  FramePictures(TTags& tags, Codec& codec) : CoverArtAccess(tags), codec_(codec) {}

  int Count() const override { return codec_.CoverArtCount(); }

 protected:
  bool Remove(int number) override { return codec_.DeleteFrame(FrameOf(number)); }
  // If frames 1 and 3 of a tag are its pictures, picture number 1 gives frame 3. Adding or
  // deleting frames can shift the result, so it is looked up anew and not kept.
  int FrameOf(int number) const { return codec_.GetFrameIndexOfCoverArtIndex(number); }

  Codec& codec_;
};

class APEv2Pictures : public FramePictures<TAPEv2Tag> {
 public:
  using FramePictures::FramePictures;

  bool NeedsData() const override { return false; }

 private:
  void Describe(int number, Record& record) override {
    const int index = FrameOf(number);
    const auto picture = codec_.GetCoverArtInfoPointer(index);
    if (!picture) return;
    record.Name = Direct(codec_.Frames[index].Name);
    PutData(record, picture->Data);
    // Handed out as stored, without decoding. When the caller passes the record back,
    // CopyDescription knows this address again and decodes the text.
    record.Description = StoredText(picture->Description);
    record.CoverType = 0;
    record.MIMEType = nullptr;
    record.PictureFormat = picture->PictureFormat;
    ClearGeometry(record);
    // The index among all items, which differs from the picture number as soon as another item
    // comes first.
    record.Index = index;
  }

  std::optional<Bytes> Extract(int number) const override {
    return DataOf(codec_.GetCoverArtInfoPointer(FrameOf(number)));
  }

  bool Replace(int number, PictureInput& input) override {
    // Checked before anything is written, so a refused name leaves the item as it was.
    if (!IsAPEv2ItemName(input.name)) return false;
    const int index = FrameOf(number);
    // The description is written together with the bytes; an input without bytes only renames the
    // item.
    if (input.data) codec_.SetCoverArtFrame(index, *input.data, input.info.Description);
    codec_.Frames[index].Name = std::move(input.name);
    return true;
  }

  bool Append(PictureInput& input) override {
    if (!IsAPEv2ItemName(input.name)) return false;
    const int index =
        codec_.AddCoverArtFrame(input.name, input.data ? *input.data : ByteView(), input.info.Description);
    // An item that neither its name nor its bytes show to be a picture would have no number.
    if (codec_.Frames[index].IsCoverArt()) return true;
    // Taken out again so that Count stays the same and Add gives -1, not the number of some other
    // picture.
    codec_.DeleteFrame(index);
    return false;
  }
};

class ID3v2Pictures : public FramePictures<TID3v2Tag> {
 public:
  using FramePictures::FramePictures;

 private:
  void Describe(int number, Record& record) override {
    const int index = FrameOf(number);
    const auto picture = codec_.GetCoverPictureInfoPointer(index);
    if (!picture) return;
    record.Name = NumberedName(tags_, number);
    PutData(record, picture->Data);
    // A description without its terminator would be read on into the picture bytes, so the empty
    // text stands in for it.
    record.Description = picture->DescriptionTerminated ? StoredText(picture->Description.data()) : EmptyText();
    record.CoverType = picture->CoverType;
    // The conversion makes a temporary string, so it has to be pinned for the pointer to outlast
    // this call.
    record.MIMEType = Pinned(tags_, FromLatin1(picture->MIMEType));
    record.PictureFormat = PicturePointerType(picture->Data);
    ClearGeometry(record);
    // Tells the caller how to read the description, which is still in its stored encoding.
    record.Encoding = picture->Encoding;
    record.Index = index;
  }

  std::optional<Bytes> Extract(int number) const override {
    return DataOf(codec_.GetCoverPictureInfoPointer(FrameOf(number)));
  }
  bool Replace(int number, PictureInput& input) override { return Store(FrameOf(number), input); }

  bool Append(PictureInput& input) override {
    const int index = codec_.AddFrame("APIC");
    try {
      return Store(index, input);
    } catch (...) {
      codec_.DeleteFrame(index);
      throw;
    }
  }

  // Takes a frame index, not a picture number: Replace translates first, while Append has the
  // index from AddFrame.
  bool Store(int index, const PictureInput& input) {
    return codec_.SetUnicodeCoverPictureFromStream(index, input.info.Description, *input.data, input.info.MIMEType,
                                                   static_cast<int32_t>(input.info.PictureType));
  }
};

class OggPictures : public FramePictures<TOpusTag> {
 public:
  using FramePictures::FramePictures;

 private:
  void Describe(int number, Record& record) override {
    const int index = FrameOf(number);
    auto picture = codec_.GetCoverArtFromFrame(index);
    if (!picture) return;
    // Decoding yields a local result that ends with this call. Its data and info are moved into
    // the pinned list under the picture number, and the record points at that copy.
    const TPinnedCoverArt& copy = copies_.List[copies_.PinCoverArt(std::move(picture->Data), number, picture->Info)];
    record.Name = Direct(codec_.Frames[index].Name);
    PutData(record, copy.Data);
    PutInfo(record, copy.Info);
    record.PictureFormat = PictureFormatOf(copy.Data);
    record.Index = index;
  }

  std::optional<Bytes> Extract(int number) const override {
    return DataOf(codec_.GetCoverArtFromFrame(FrameOf(number)));
  }

  bool Remove(int number) override {
    // Copies are pinned by picture number, so this one is dropped before the number can pass to
    // the next picture.
    copies_.Delete(copies_.Find(number));
    return FramePictures::Remove(number);
  }

  // The caller's name is not used: under any name but this the field would be loaded as text.
  bool Replace(int number, PictureInput& input) override {
    const int index = FrameOf(number);
    // The name is changed only after the codec has accepted the picture, so a refusal leaves the
    // field's name alone.
    if (!codec_.SetCoverArtFrame(index, *input.data, input.info)) return false;
    codec_.Frames[index].Name = kOggPictureName;
    return true;
  }

  bool Append(PictureInput& input) override { return codec_.AddCoverArtFrame(*input.data, input.info) >= 0; }

  // The list belongs to the tags and not to this adapter, which the exports destroy before they
  // return; the pinned copies have to last longer than that. The base class has set tags_ before
  // this initializer runs.
  TPinnedCoverArtList& copies_ = PinnedCoverArts(tags_);
};

class WMAPictures : public FramePictures<TWMATag> {
 public:
  using FramePictures::FramePictures;

 private:
  void Describe(int number, Record& record) override {
    const int index = FrameOf(number);
    const auto picture = codec_.GetCoverArtInfoPointer(index);
    if (!picture) return;
    record.Name = Direct(codec_.Frames[index].Name);
    PutData(record, picture->Data);
    // In the value these two stand at odd addresses.
    record.Description = Pinned(tags_, FromUTF16(picture->Description));
    // Pinned like the description, as a converted copy; only the picture data is pointed to in
    // place.
    record.MIMEType = Pinned(tags_, FromUTF16(picture->MIMEType));
    record.CoverType = picture->PictureType;
    if (picture->Data.size() >= 2) record.PictureFormat = PicturePointerType(picture->Data);
    ClearGeometry(record);
    record.Index = index;
  }

  std::optional<Bytes> Extract(int number) const override {
    return DataOf(codec_.GetCoverArtInfoPointer(FrameOf(number)));
  }

  bool Replace(int number, PictureInput& input) override {
    // Only the low 8 bits of the cover type are kept, so 259 would be stored as 3.
    const auto type = static_cast<uint8_t>(input.info.PictureType);
    return codec_.SetCoverArtFrame(FrameOf(number), *input.data, input.info.MIMEType, type, input.info.Description);
  }

  bool Append(PictureInput& input) override {
    const auto type = static_cast<uint8_t>(input.info.PictureType);
    return codec_.AddCoverArtFrame(*input.data, input.info.MIMEType, type, input.info.Description) >= 0;
  }
};

// APEv2 and ID3v2 hand their descriptions out as stored. Read as UTF-16, one would run on into the picture.
std::u16string CopyDescription(const TTags& tags, const QuendraChar* description) {
  // This must come first: an empty frame's data() may be null as well, and would otherwise match a
  // null description.
  if (description == nullptr) return {};
  for (int index = 0; index < tags.APEv2Tag.Count(); ++index) {
    // Addresses are compared, not texts. An APEv2 picture item starts with its description, so a
    // record filled by Describe holds the very start of the stream. The match works only while the
    // frame still keeps its bytes at that address.
    if (StoredText(tags.APEv2Tag.Frames[index].Stream.data()) != description) continue;
    if (const auto info = tags.APEv2Tag.GetCoverArtInfo(index)) return info->Description;
  }
  for (int index = 0; index < tags.ID3v2Tag.FrameCount(); ++index) {
    // Only "APIC" frames can have given out a description. It lies inside the frame, so the frame
    // has to be parsed to learn its address.
    if (tags.ID3v2Tag.Frames[index].ID != "APIC") continue;
    const auto picture = tags.ID3v2Tag.GetCoverPictureInfoPointer(index);
    if (picture && StoredText(picture->Description.data()) == description)
      return tags.ID3v2Tag.GetUnicodeCoverPictureInfo(index)->Description;
  }
  // A description at no known address is ordinary zero-terminated UTF-16, from the caller or from
  // another tag type.
  return CopyText(description);
}

}  // namespace

// The bytes are left out on purpose: `data` stays empty for FromRecord or FromFile to fill, and
// the picture data inside `info` is not used for them.
PictureInput CopyPictureFields(const TTags& tags, const QuendraCoverArtData& record) {
  return {.name = CopyText(record.Name),
          .format = static_cast<TTagPictureFormat>(record.PictureFormat),
          .info = {.PictureType = record.CoverType,
                   .MIMEType = CopyText(record.MIMEType),
                   .Description = CopyDescription(tags, record.Description),
                   .Width = record.Width,
                   .Height = record.Height,
                   .ColorDepth = record.ColorDepth,
                   .NoOfColors = record.NoOfColors}};
}

bool CoverArtAccess::Get(int number, QuendraCoverArtData& record) {
  if (!Has(number)) return false;
  Describe(number, record);
  return true;
}

// The adapters hold references into `tags` and no pictures of their own, so making one for each
// call is cheap and it always sees the current state.
std::unique_ptr<CoverArtAccess> PicturesOf(TTags& tags, QuendraTagType tagType) {
  switch (ToTagType(tagType)) {
    case ttAutomatic:
      return std::make_unique<UnifiedPictures>(tags);
    case ttAPEv2:
      return std::make_unique<APEv2Pictures>(tags, tags.APEv2Tag);
    case ttFlac:
      return std::make_unique<FlacPictures>(tags);
    case ttID3v2:
      return std::make_unique<ID3v2Pictures>(tags, tags.ID3v2Tag);
    case ttMP4:
      return std::make_unique<MP4Pictures>(tags);
    case ttOpusVorbis:
      return std::make_unique<OggPictures>(tags, tags.OggVorbisAndOpusTag);
    case ttWMA:
      return std::make_unique<WMAPictures>(tags, tags.WMATag);
    // Inside an export the exception becomes that export's failure value, so an unsupported type
    // looks like a failed call, or like a count of 0.
    default:
      throw std::invalid_argument("This tag type has no pictures.");
  }
}

}  // namespace quendra
