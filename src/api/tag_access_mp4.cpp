// Access to the items of MP4 and to its "Xtra" attributes.
#include <utility>

#include "api/tag_access.h"
#include "platform/user_locale.h"

namespace quendra {
namespace {

int32_t KindOf(const TMP4AtomData& value) {
  if (value.DataType == kMP4TextType) return QUENDRA_MP4_KIND_TEXT;
  switch (value.Data.size()) {
    case 1:
      return QUENDRA_MP4_KIND_INTEGER8;
    case 2:
      return QUENDRA_MP4_KIND_INTEGER16;
    case 4:
      return QUENDRA_MP4_KIND_INTEGER32;
    case 6:
      return QUENDRA_MP4_KIND_INTEGER48;
    case 8:
      return QUENDRA_MP4_KIND_INTEGER64;
    default:
      return QUENDRA_MP4_KIND_OTHER;
  }
}

// The width of each kind of integer.
int BitsOf(int32_t kind) {
  switch (kind) {
    case QUENDRA_MP4_KIND_INTEGER8:
      return 8;
    case QUENDRA_MP4_KIND_INTEGER16:
      return 16;
    case QUENDRA_MP4_KIND_INTEGER32:
      return 32;
    case QUENDRA_MP4_KIND_INTEGER48:
      return 48;
    case QUENDRA_MP4_KIND_INTEGER64:
      return 64;
    default:
      return 0;
  }
}

// Whether the text is a value of the kind: a number that the kind of integer cannot hold is none.
bool Fits(const TagInput& input) {
  const int bits = BitsOf(input.kind);
  return bits == 0 || ParseMP4Integer(input.text, bits).has_value();
}

void StoreValue(TMP4Atom& atom, int32_t kind, std::u16string_view text, uint64_t number) {
  switch (kind) {
    case QUENDRA_MP4_KIND_TEXT:
      return atom.SetAsText(text);
    case QUENDRA_MP4_KIND_INTEGER8:
      return atom.SetAsInteger8(static_cast<uint8_t>(number));
    case QUENDRA_MP4_KIND_INTEGER16:
      return atom.SetAsInteger16(static_cast<uint16_t>(number));
    case QUENDRA_MP4_KIND_INTEGER32:
      return atom.SetAsInteger32(static_cast<uint32_t>(number));
    case QUENDRA_MP4_KIND_INTEGER48:
      return atom.SetAsInteger48(number);
    case QUENDRA_MP4_KIND_INTEGER64:
      return atom.SetAsInteger64(number);
    default:
      return;
  }
}

void StoreValue(TMP4Atom& atom, int32_t kind, std::u16string_view text) {
  StoreValue(atom, kind, text, BitsOf(kind) > 0 ? ParseMP4Integer(text, BitsOf(kind)).value_or(0) : 0);
}

// A value in the layout of an item's type: a number and a total, an integer, or text.
struct ItemValue {
  int32_t kind;
  uint64_t number = 0;
};

int32_t IntegerKindOf(int bits) {
  switch (bits) {
    case 8:
      return QUENDRA_MP4_KIND_INTEGER8;
    case 16:
      return QUENDRA_MP4_KIND_INTEGER16;
    default:
      return QUENDRA_MP4_KIND_INTEGER32;
  }
}

// What a text set by name gives an item of the type. Nothing for a text that is not a value of its layout: a text
// atom in "trkn" would make other readers turn down the whole tag.
std::optional<ItemValue> ValueOfText(TAtomName id, std::u16string_view text) {
  if (id == kMP4TrackAtom || id == kMP4DiscAtom) {
    const auto parts = SplitAt(text, u'/');
    const auto number = ParseMP4Number(parts ? parts->first : text, 16);
    const auto total = parts ? ParseMP4Number(parts->second, 16) : std::optional<uint64_t>(0);
    if (!number || !total) return std::nullopt;
    // Both begin with a zero field; the track has another one behind the total.
    const uint64_t fields = *number << 16 | *total;
    if (id == kMP4TrackAtom) return ItemValue{QUENDRA_MP4_KIND_INTEGER64, fields << 16};
    return ItemValue{QUENDRA_MP4_KIND_INTEGER48, fields};
  }
  const int bits = MP4IntegerBits(id);
  if (bits == 0) return ItemValue{QUENDRA_MP4_KIND_TEXT};
  const auto number = ParseMP4Number(text, bits);
  if (!number) return std::nullopt;
  return ItemValue{IntegerKindOf(bits), *number};
}

// Whether the item keeps or gets both labels where it needs them: a freeform item without a mean or a name makes other
// readers turn down the whole tag.
bool KeepsLabels(TAtomName id, const TMP4Atom* atom, const std::optional<std::u16string>& name = {},
                 const std::optional<std::u16string>& mean = {}) {
  const auto present = [](const std::optional<std::u16string>& given, const TMP4AtomLabel* stored) {
    return given ? !given->empty() : stored != nullptr && !stored->Data.empty();
  };
  return id != kMP4FreeformAtom ||
         (present(name, atom ? &atom->name : nullptr) && present(mean, atom ? &atom->mean : nullptr));
}

void Store(TMP4Atom& atom, const TagInput& input) {
  StoreValue(atom, input.kind, input.text);
  if (input.language) atom.name.SetAsText(*input.language);
  if (input.description) atom.mean.SetAsText(*input.description);
  if (TMP4AtomData* value = atom.Datas.At(0)) value->DataType = input.dataType;
}

class MP4Tags : public TagAccess {
 public:
  using TagAccess::TagAccess;

  bool HasLabels() const override { return true; }
  bool RawRenames() const override { return false; }
  int Count() const override { return codec_.Count(); }
  // A name that is no type finds nothing, rather than the type of its first four characters' low bytes.
  const QuendraChar* GetText(Text name) override {
    return Pin(IsMP4AtomName(name) ? codec_.GetText(name) : std::u16string());
  }

  bool GetByName(Text name, QuendraExtTag& record) override {
    const TMP4Atom* atom = IsMP4AtomName(name) ? codec_.FindAtom(name) : nullptr;
    return atom != nullptr && GetByIndex(atom->Index(), record);
  }

  bool GetByIndex(int index, QuendraExtTag& record) override {
    const TMP4Atom* atom = codec_.Atoms.At(index);
    if (atom == nullptr) return false;
    const TMP4AtomData* value = atom->Datas.At(0);
    record.Name = Pin(atom->ID.ToText());
    PutPinnedValue(record, atom->GetAsText());
    record.Language = Pin(atom->name.GetAsText());
    record.Description = Pin(atom->mean.GetAsText());
    record.Kind = value != nullptr ? KindOf(*value) : QUENDRA_MP4_KIND_OTHER;
    record.DataType = value != nullptr ? value->DataType : 0;
    record.ItemIndex = index;
    return true;
  }

  // The empty text deletes the item.
  bool SetText(Text name, Text text) override {
    if (!IsMP4AtomName(name) || !KeepsLabels(name, codec_.FindAtom(name))) return false;
    if (text.empty()) {
      codec_.SetText(name, text);
      return true;
    }
    const auto value = ValueOfText(name, text);
    if (value) StoreValue(codec_.FindOrAddAtom(name), value->kind, text, value->number);
    return value.has_value();
  }

  bool Set(const TagInput& input) override {
    if (!IsMP4AtomName(input.name) || !Fits(input)) return false;
    if (!KeepsLabels(input.name, codec_.FindAtom(input.name), input.language, input.description)) return false;
    Store(codec_.FindOrAddAtom(input.name), input);
    return true;
  }

  int AddText(Text name, Text text) override {
    const auto value = IsMP4AtomName(name) && KeepsLabels(name, nullptr) ? ValueOfText(name, text) : std::nullopt;
    if (!value) return -1;
    StoreValue(codec_.AddAtom(name), value->kind, text, value->number);
    return Count() - 1;
  }

  int Add(const TagInput& input) override {
    if (!IsMP4AtomName(input.name) || !Fits(input)) return -1;
    if (!KeepsLabels(input.name, nullptr, input.language, input.description)) return -1;
    Store(codec_.AddAtom(input.name), input);
    return Count() - 1;
  }

  bool DeleteByName(Text name) override { return IsMP4AtomName(name) && codec_.DeleteAtom(name); }
  bool DeleteByIndex(int index) override { return codec_.DeleteAtom(index); }

  std::optional<QuendraTagData> GetRaw(int index) override {
    const TMP4AtomData* value = FirstValue(index);
    if (value == nullptr) return std::nullopt;
    return QuendraTagData{Pin(value->Parent->ID.ToText()), value->Data.data(), std::ssize(value->Data),
                          static_cast<int32_t>(value->DataType)};
  }

  bool SetRaw(int index, RawInput&& input) override {
    TMP4AtomData* value = FirstValue(index);
    if (value == nullptr) return false;
    value->Data = std::move(input.data);
    value->DataType = input.dataType;
    return true;
  }

 private:
  TMP4AtomData* FirstValue(int index) {
    TMP4Atom* atom = codec_.Atoms.At(index);
    return atom != nullptr ? atom->Datas.At(0) : nullptr;
  }

  TMP4Tag& codec_ = tags_.MP4Tag;
};

// False, and nothing changes, for a text that is no value of the type.
bool StoreValue(TMP4Xtra& xtra, int32_t type, std::u16string_view text) {
  switch (type) {
    case kXtraTextType:
      xtra.SetAsText(text);
      return true;
    case kXtraIntegerType: {
      const auto number = ParseInt64(text);
      if (number) xtra.SetAsInteger(*number);
      return number.has_value();
    }
    case kXtraDateTimeType: {
      const auto time = ParseDateTime(text);
      return time && xtra.SetAsDateTime(ToDateTime(*time));
    }
    case kXtraGUIDType: {
      const auto guid = ParseGuid(text);
      if (guid) xtra.SetAsGUID(*guid);
      return guid.has_value();
    }
    default:
      // No text converts to another type, but the bytes that are there can be given it.
      xtra.PropType = static_cast<uint16_t>(type);
      return false;
  }
}

class MP4XtraTags : public TagAccess {
 public:
  using TagAccess::TagAccess;

  bool RawRenames() const override { return false; }
  int Count() const override { return codec_.Xtras.Count(); }
  const QuendraChar* GetText(Text name) override { return Pin(codec_.GetTextXtra(name)); }
  bool GetByName(Text name, QuendraExtTag& record) override {
    return GetByIndex(codec_.FindAtomXtraIndex(name), record);
  }

  bool GetByIndex(int index, QuendraExtTag& record) override {
    const TMP4Xtra* xtra = codec_.Xtras.At(index);
    if (xtra == nullptr) return false;
    record.Name = Pin(xtra->Name);
    PutPinnedValue(record, xtra->GetAsText());
    record.Language = EmptyText();
    record.Description = EmptyText();
    record.Kind = 0;
    record.DataType = xtra->PropType;
    record.ItemIndex = index;
    return true;
  }

  bool SetText(Text name, Text text) override { return codec_.SetTextXtra(name, text); }
  bool Set(const TagInput& input) override {
    return StoreValue(codec_.FindOrAddXtra(input.name), input.dataType, input.text);
  }

  int AddText(Text name, Text text) override {
    codec_.AddXtra(name).SetAsText(text);
    return Count() - 1;
  }

  // Unlike Set, this takes any text for a number, and no date.
  int Add(const TagInput& input) override {
    TMP4Xtra& xtra = codec_.AddXtra(input.name);
    if (input.dataType == kXtraIntegerType) xtra.SetAsInteger(ParseInt64(input.text).value_or(0));
    if (input.dataType == kXtraTextType || input.dataType == kXtraGUIDType)
      StoreValue(xtra, input.dataType, input.text);
    return Count() - 1;
  }

  bool DeleteByName(Text name) override { return codec_.DeleteXtra(name); }
  bool DeleteByIndex(int index) override { return codec_.DeleteXtra(index); }

  std::optional<QuendraTagData> GetRaw(int index) override {
    const TMP4Xtra* xtra = codec_.Xtras.At(index);
    if (xtra == nullptr) return std::nullopt;
    return QuendraTagData{Pin(xtra->Name), xtra->Data.data(), std::ssize(xtra->Data), xtra->PropType};
  }

  bool SetRaw(int index, RawInput&& input) override {
    TMP4Xtra* xtra = codec_.Xtras.At(index);
    if (xtra == nullptr) return false;
    xtra->Data = std::move(input.data);
    xtra->PropType = static_cast<uint16_t>(input.dataType);
    return true;
  }

 private:
  TMP4Tag& codec_ = tags_.MP4Tag;
};

}  // namespace

std::unique_ptr<TagAccess> MP4TagsOf(TTags& tags) { return std::make_unique<MP4Tags>(tags); }

std::unique_ptr<TagAccess> MP4XtraTagsOf(TTags& tags) { return std::make_unique<MP4XtraTags>(tags); }

}  // namespace quendra
