// The MP4 bridge. An item whose value the caller left alone keeps its bytes and its data type.
#include <algorithm>
#include <unordered_set>

#include "model/bridges/bridges.h"
#include "model/bridges/groups.h"
#include "model/bridges/merge.h"
#include "model/bridges/name_table.h"
#include "model/bridges/pictures.h"
#include "streams/name_value.h"

namespace quendra {
namespace {

// clang-format off
constexpr NameRow kAtomNames[] = {
    {u"©ART", u"ARTIST"},
    {u"©nam", u"TITLE"},
    {u"aART", u"ALBUMARTIST"},
    {u"aART", u"ALBUM ARTIST", SaveOnly},
    {u"©wrt", u"COMPOSER"},
    {u"©alb", u"ALBUM"},
    {u"cprt", u"COPYRIGHT"},
    {u"©grp", u"GROUPING"},
    {u"©day", u"RELEASEDATE"},
    {u"©day", u"RELEASE DATE", SaveOnly},
    {u"©day", u"YEAR", SaveOnly},
    {u"pgap", u"GAPLESSPLAYBACK"},
    {u"cpil", u"PARTOFCOMPILATION"},
    {u"cpil", u"PART OF COMPILATION", SaveOnly},
    {u"tmpo", u"BPM"},
    {u"SErg", u"RATING", LoadOnly},
    {u"tvnn", u"TVNETWORK"},
    {u"tvsh", u"SHOW"},
    {u"tven", u"EPISODE"},
    {u"tvsn", u"SEASONNUMBER"},
    {u"tves", u"EPISODENUMBER"},
    {u"hdvd", u"HDVIDEO"},
    {u"desc", u"DESCRIPTION"},
    {u"ldes", u"LONGDESCRIPTION"},
    {u"©cmt", u"COMMENT"},
    {u"stdo", u"STUDIO"},
    {u"TPUB", u"PUBLISHER", LoadOnly},
    {u"©enc", u"ENCODEDBY"},
    {u"©too", u"ENCODERTOOL"},
    {u"TIPL", u"TIPL"},
    {u"TMCL", u"TMCL"},
    {u"©lyr", u"LYRICS"},
    {u"soar", u"ARTISTSORT"},
    {u"sonm", u"TITLESORT"},
    {u"soaa", u"ALBUMARTISTSORT"},
    {u"soal", u"ALBUMSORT"},
    {u"soco", u"COMPOSERSORT"},
    {u"sosn", u"SHOWSORT"},
    {u"pcst", u"PODCAST"},
    {u"purl", u"PODCASTURL"},
    {u"keyw", u"PODCASTKEYWORDS"},
    {u"catg", u"PODCASTCATEGORY"},
    {u"apID", u"PURCHASEACCOUNT"},
    {u"akID", u"PURCHASEACCOUNTTYPE"},
    {u"purd", u"PURCHASEDATE"},
    {u"SEpc", u"PLAYCOUNT", LoadOnly},
};
// clang-format on

constexpr std::u16string_view kITunesMean = u"com.apple.iTunes";
constexpr uint32_t kFrontCover = 3;

// A value that the codec translates. The empty text is none, and deletes.
struct TypedField {
  bool HasName(std::u16string_view tagName) const {
    return SameText(tagName, name) || (!alias.empty() && SameText(tagName, alias));
  }
  bool IsTotal() const { return name == kTracks.total || name == kDiscs.total; }

  std::u16string_view name;
  std::u16string_view alias;
  std::u16string (*get)(const TMP4Tag&);
  void (*set)(TMP4Tag&, std::u16string_view);
};

template <uint16_t (TMP4Tag::*Get)() const>
std::u16string NumberText(const TMP4Tag& codec) {
  const uint16_t number = (codec.*Get)();
  return number == 0 ? u"" : ToDecimal(number);
}

// The one reading of a number for every item that holds one: blanks around it do not count, a text that is no number
// is 0, and a number that the field cannot hold is refused rather than cut to its low bits.
uint64_t StoredNumber(std::u16string_view text, int bits) {
  const auto number = ParseMP4Integer(text, bits);
  if (!number) RefuseNumber();
  return *number;
}

uint16_t TrackNumber(std::u16string_view text) { return static_cast<uint16_t>(StoredNumber(text, 16)); }

// A kind that the table does not list is refused as a number that does not fit, and the stored one stays.
void SetMediaType(TMP4Tag& codec, std::u16string_view text) {
  if (text.empty()) {
    codec.DeleteAllAtoms("stik");
  } else if (!codec.SetMediaType(text)) {
    RefuseNumber();
  }
}

// The same for a text that is neither a country of the table nor a store's number.
void SetPurchaseCountry(TMP4Tag& codec, std::u16string_view text) {
  if (text.empty()) {
    codec.DeleteAllAtoms("sfID");
  } else if (!codec.SetPurchaseCountry(text)) {
    RefuseNumber();
  }
}

constexpr TypedField kTypedFields[] = {
    {u"GENRE",
     {},
     [](const TMP4Tag& codec) { return codec.GetGenre(); },
     [](TMP4Tag& codec, std::u16string_view text) { codec.SetGenre(text); }},
    {u"MEDIA", {}, [](const TMP4Tag& codec) { return codec.GetMediaType(); }, SetMediaType},
    {kTracks.number, kTracks.numberAlias, NumberText<&TMP4Tag::GetTrack>,
     [](TMP4Tag& codec, std::u16string_view text) { codec.SetTrack(TrackNumber(text), codec.GetTotalTracks()); }},
    {kTracks.total,
     {},
     NumberText<&TMP4Tag::GetTotalTracks>,
     [](TMP4Tag& codec, std::u16string_view text) { codec.SetTrack(codec.GetTrack(), TrackNumber(text)); }},
    {kDiscs.number, kDiscs.numberAlias, NumberText<&TMP4Tag::GetDisc>,
     [](TMP4Tag& codec, std::u16string_view text) { codec.SetDisc(TrackNumber(text), codec.GetTotalDiscs()); }},
    {kDiscs.total,
     {},
     NumberText<&TMP4Tag::GetTotalDiscs>,
     [](TMP4Tag& codec, std::u16string_view text) { codec.SetDisc(codec.GetDisc(), TrackNumber(text)); }},
    {u"PURCHASECOUNTRY", {}, [](const TMP4Tag& codec) { return codec.GetPurchaseCountry(); }, SetPurchaseCountry},
};

const TypedField* FindTypedField(std::u16string_view name) {
  const auto* field = std::ranges::find_if(kTypedFields, [name](const TypedField& f) { return f.HasName(name); });
  return field == std::end(kTypedFields) ? nullptr : field;
}

bool IsFreeform(const TMP4Atom& atom) { return atom.ID == kMP4FreeformAtom; }
bool HasITunesMean(const TMP4Atom& atom) { return SameText(atom.mean.GetAsText(), kITunesMean); }
bool HoldsText(const TMP4Atom& atom) { return atom.Count() > 0 && atom.Datas[0].DataType == kMP4TextType; }

// Loading.

Pictures ReadPictures(const TMP4Tag& codec) {
  Pictures pictures;
  for (const TMP4Atom& atom : codec.Atoms) {
    for (int index = 0; atom.ID == kMP4CoverAtom && index < atom.Count(); ++index) {
      const TMP4AtomData& value = atom.Datas[index];
      const TTagPictureFormat format = PictureFormatOf(value.Data);
      pictures.push_back({.Name = NumberedPictureName(index),
                          .Stream = value.Data,
                          .Description = kNoDescription,
                          .CoverType = kFrontCover,
                          .MIMEType = std::u16string(format == tpfTIFF ? u"" : MIMETypeOf(format)),
                          .PictureFormat = format});
      if (value.IsSkipped()) pictures.back().Opaque = MakeOpaque({ttMP4, value});
    }
  }
  return pictures;
}

void LoadMP4Tags(TTags& tags) {
  const TMP4Tag& codec = tags.MP4Tag;
  Merge merge;
  for (const TMP4Atom& atom : codec.Atoms) {
    if (IsFreeform(atom)) {
      merge.AddBeside(atom.name.GetAsText(), atom.GetAsText());
    } else if (const std::u16string_view name = MP4AtomIDToTagName(atom.ID); !name.empty()) {
      merge.Add(name, ShownValue(atom, name));
    }
  }
  for (const TypedField& field : kTypedFields) {
    std::u16string value = field.get(codec);
    if (value.empty()) continue;
    if (!field.alias.empty()) merge.Withdraw(field.alias);
    merge.Withdraw(field.name);
    merge.Add(field.name, std::move(value));
  }
  for (const MP4CommonName& common : kMP4CommonNames)
    if (std::u16string value = codec.GetCommonXtra(common); !value.empty())
      merge.AddBeside(common.Name(), std::move(value));
  merge.Into(tags);
  MergePictures(tags, ttMP4, codec.FindAtom(kMP4CoverAtom) != nullptr, [&] { return ReadPictures(codec); });
  tags.Loaded = true;
}

// Saving.

// The freeform items of one name.
using FreeformItems = std::vector<TMP4Atom*>;

// Returns the items that no value needs any more.
FreeformItems StoreFreeform(TMP4Tag& codec, const TagGroup& group, const FreeformItems& items) {
  const StringList values = group.Values();
  const std::unordered_set<std::u16string> wanted(values.begin(), values.end());
  std::unordered_set<std::u16string> stored;
  FreeformItems spare;
  for (TMP4Atom* item : items) {
    // Text of another mean gets a copy under ours; what is not text cannot be copied from its text form.
    const std::u16string value = item->GetAsText();
    if (wanted.contains(value) && (HasITunesMean(*item) || !HoldsText(*item))) {
      stored.insert(value);
    } else if (HasITunesMean(*item)) {
      spare.push_back(item);
    }
  }

  auto next = spare.begin();
  for (const TTag* tag : group.tags) {
    const bool isList = IsListName(tag->Name());
    const std::u16string text = isList ? ToPairLines(ListEntries(tag->Value)) : tag->Value;
    // A list is written in its own form, which an item may already hold, whatever the value it was read from.
    if (stored.contains(tag->Value) || !stored.insert(text).second) continue;
    TMP4Atom& item = next != spare.end() ? **next++ : codec.AddAtom(kMP4FreeformAtom);
    item.SetAsCommonText(isList ? UpperCase(tag->Name()) : tag->Name(), kITunesMean, text);
  }
  return {next, spare.end()};
}

bool IsFlag(TAtomName id) { return id == "pgap" || id == "cpil" || id == "hdvd" || id == "pcst"; }

// An empty flag is set, and so is one that says "yes", as callers of the flags have written them.
void WriteTableItem(TMP4Tag& into, TAtomName id, const TagGroup& group) {
  const std::u16string& value = group.Last().Value;
  const int bits = MP4IntegerBits(id);
  if (bits > 0) {
    const bool setsFlag = IsFlag(id) && (value.empty() || SameText(value, u"yes"));
    const uint64_t number = setsFlag ? 1 : StoredNumber(value, bits);
    if (bits == 8) into.SetInteger8(id, static_cast<uint8_t>(number));
    if (bits == 16) into.SetInteger16(id, static_cast<uint16_t>(number));
    if (bits == 32) into.SetInteger32(id, static_cast<uint32_t>(number));
  } else if (group.tags.size() == 1) {
    into.SetText(id, value);
  } else {
    into.SetMultipleValuesMultipleAtoms(id, group.DistinctValues());
  }
}

void StoreTypedField(TMP4Tag& codec, const TypedField& field, std::u16string_view value) {
  if (field.get(codec) != value) field.set(codec, value);
}

// A total is written with its number, and never without one.
template <class Write>
void ForEachTypedValue(const TTags& tags, const TypedField& field, const TTag& tag, Write write) {
  if (const Numbering* numbering = NumberingOf(tag.Name())) {
    const std::u16string text = WithTotal(tag.Value, numbering->TotalIn(tags));
    write(field, NumberPart(text));
    write(*FindTypedField(numbering->total), TotalPart(text));
  } else if (!field.IsTotal()) {
    write(field, tag.Value);
  }
}

// Whether the tags of the name go into freeform items: those that have no other item, and those that came from one.
bool GoesIntoFreeform(const TMP4Tag& codec, std::u16string_view name, const FreeformItems& items) {
  if (const TypedField* field = FindTypedField(name)) return !items.empty() && field->get(codec).empty();
  const std::u16string_view id = TagNameToMP4AtomName(name);
  if (id.empty() || IsListName(name)) return true;
  return !items.empty() && (codec.FindAtom(id) == nullptr || !SameText(MP4AtomTextToTagName(id), name));
}

// Where a name stands in an item of its own and in freeform ones, the values of those stay out of that.
void DropFreeformValues(TagGroup& group, const FreeformItems& items) {
  std::unordered_set<std::u16string> shown;
  for (const TMP4Atom* item : items) shown.insert(item->GetAsText());
  std::erase_if(group.tags, [&, left = group.tags.size()](const TTag* tag) mutable {
    return left > 1 && shown.erase(tag->Value) > 0 && left-- > 0;
  });
}

// Carries the unified tags into the items. An item that still shows what the tags give it keeps its bytes, its data
// type and its width, whatever the tags' own layout would be; the others are written anew. The items of a name are
// found once, before anything changes, so that a first round on a scratch object meets every value that must be
// refused while the codec object is as it was.
class ItemStore {
 public:
  explicit ItemStore(TTags& tags) : tags_(tags), codec_(tags.MP4Tag) {
    for (TMP4Atom& atom : codec_.Atoms)
      if (IsFreeform(atom)) freeform_[atom.name.GetAsText()].push_back(&atom);
    for (TagGroup& group : GroupTags(tags, &TTag::Name)) {
      const FreeformItems& items = freeform_[group.key];
      Planned& planned = plan_.emplace_back(Planned{std::move(group)});
      if (GoesIntoFreeform(codec_, planned.group.key, items)) continue;
      planned.field = FindTypedField(planned.group.key);
      if (planned.field == nullptr) {
        planned.id = TagNameToMP4AtomName(planned.group.key);
        DropFreeformValues(planned.group, items);
      }
    }
  }

  // Raises where a value is refused; the codec object is not touched.
  void Check() const {
    TMP4Tag scratch;
    for (const Planned& planned : plan_) Write(planned, scratch);
  }

  void Apply() {
    // The tags that these gave go into freeform items.
    for (const std::u16string_view id : {u"SErg", u"SEpc", u"TIPL", u"TMCL"}) codec_.DeleteAllAtoms(id);
    std::unordered_set<const TMP4Atom*> spare;
    for (const Planned& planned : plan_) {
      if (planned.IsFreeform()) {
        for (const TMP4Atom* item : StoreFreeform(codec_, planned.group, freeform_[planned.group.key]))
          spare.insert(item);
      } else {
        Write(planned, codec_);
      }
    }
    codec_.Atoms.DeleteIf([&](const TMP4Atom& atom) { return spare.contains(&atom); });
  }

 private:
  struct Planned {
    bool IsFreeform() const { return field == nullptr && id.empty(); }

    TagGroup group;
    const TypedField* field = nullptr;
    std::u16string_view id;
  };

  // What the codec object's items show is compared, and what changes is written into `into`.
  void Write(const Planned& planned, TMP4Tag& into) const {
    if (planned.field != nullptr) {
      ForEachTypedValue(tags_, *planned.field, planned.group.Last(), [&](const TypedField& field, auto value) {
        if (field.get(codec_) != value) field.set(into, value);
      });
      // Never written, but still no number that its field could not hold.
      const std::u16string_view value = planned.group.Last().Value;
      if (planned.field->IsTotal() && planned.field->get(codec_) != value) StoredNumber(value, 16);
    } else if (!planned.id.empty() && codec_.GetMultipleValuesMultipleAtoms(planned.id) != planned.group.Values()) {
      WriteTableItem(into, planned.id, planned.group);
    }
  }

  TTags& tags_;
  TMP4Tag& codec_;
  NameMap<FreeformItems> freeform_;
  std::vector<Planned> plan_;
};

MP4PictureTypes TakePictures(TMP4Tag& codec) {
  MP4PictureTypes types;
  for (TMP4Atom& atom : codec.Atoms)
    if (atom.ID == kMP4CoverAtom)
      for (TMP4AtomData& value : atom.Datas) types.Note(std::move(value.Data), value.DataType);
  codec.DeleteAllAtoms(kMP4CoverAtom);
  return types;
}

void AddPicture(TMP4Atom& atom, const TCoverArt& picture, const MP4PictureTypes& stored) {
  TMP4AtomData& value = atom.AddData();
  value.DataType = stored.TypeOf(picture.Stream);
  value.Data = picture.Stream;
}

void RestorePicture(TMP4Atom& atom, const std::any& item) {
  atom.Datas.Add(std::any_cast<const TMP4AtomData&>(item)).Parent = &atom;
}

void SaveMP4Tag(TTags& tags) {
  TMP4Tag& codec = tags.MP4Tag;
  ItemStore store(tags);
  store.Check();
  store.Apply();
  // Searched for once, with the first picture.
  TMP4Atom* found = nullptr;
  const auto cover = [&]() -> TMP4Atom& {
    if (found == nullptr) found = &codec.FindOrAddAtom(kMP4CoverAtom);
    return *found;
  };
  MP4PictureTypes stored;
  StorePictures(tags, ttMP4,
                {.read = [&] { return ReadPictures(codec); },
                 .deleteAll = [&] { stored = TakePictures(codec); },
                 .add = [&](const TCoverArt& picture) { AddPicture(cover(), picture, stored); },
                 .restore = [&](const std::any& item) { RestorePicture(cover(), item); }});
}

// Deleting.

void DeleteTag(TTags& tags, const TTag& tag) {
  TMP4Tag& codec = tags.MP4Tag;
  const std::u16string_view name = tag.Name();
  const std::u16string_view id = TagNameToMP4AtomName(name);
  const auto isTableItem = [&](const TMP4Atom& atom) {
    return id.empty() ? !name.empty() && SameText(MP4AtomIDToTagName(atom.ID), name) : atom.ID == TAtomName(id);
  };
  DeleteShowingOrFirst(codec.Atoms, isTableItem,
                       [&](const TMP4Atom& atom) { return ShownValue(atom, name) == tag.Value; });

  const auto isFreeformItem = [&](const TMP4Atom& atom) {
    return IsFreeform(atom) && SameText(atom.name.GetAsText(), name) && atom.GetAsText() == tag.Value;
  };
  if (codec.Atoms.DeleteIf(isFreeformItem) == 0) codec.DeleteAtomCommon(kMP4FreeformAtom, name, kITunesMean);

  // A total goes through DeleteTotal.
  const TypedField* field = FindTypedField(name);
  if (field != nullptr && !field->IsTotal()) StoreTypedField(codec, *field, {});
  for (const MP4CommonName& common : kMP4CommonNames)
    if (SameText(common.Name(), name) && codec.GetCommonXtra(common) == tag.Value) codec.DeleteXtra(common.attribute);
}

void DeleteTotal(TTags& tags, const Numbering& numbering) {
  StoreTypedField(tags.MP4Tag, *FindTypedField(numbering.total), {});
}

}  // namespace

std::u16string_view MP4AtomIDToTagName(TAtomName id) { return MP4AtomTextToTagName(id.ToText()); }

std::u16string_view MP4AtomTextToTagName(std::u16string_view id) { return TableOf<kAtomNames>().UnifiedName(id); }

std::u16string_view TagNameToMP4AtomName(std::u16string_view name) { return TableOf<kAtomNames>().StoredName(name); }

bool LoadMP4CoverArts(TTags& tags, const TMP4Tag& from) {
  return tags.ParseCoverArts && AppendPictures(tags, ReadPictures(from));
}

const Bridge kMP4Bridge = {LoadMP4Tags, SaveMP4Tag, DeleteTag, DeleteTotal};

}  // namespace quendra
