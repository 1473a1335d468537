// Access to the seven fields of ID3v1 and to the frames of ID3v2.
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "api/tag_access.h"

namespace quendra {
namespace {

struct ID3v1Field {
  std::u16string_view name;
  std::u16string TID3v1Tag::*text;
};

constexpr ID3v1Field kID3v1Fields[] = {{u"TITLE", &TID3v1Tag::Title},     {u"ARTIST", &TID3v1Tag::Artist},
                                       {u"ALBUM", &TID3v1Tag::Album},     {u"YEAR", &TID3v1Tag::Year},
                                       {u"COMMENT", &TID3v1Tag::Comment}, {u"TRACKNUMBER", &TID3v1Tag::TrackString},
                                       {u"GENRE", &TID3v1Tag::Genre}};

class ID3v1Tags : public TagAccess {
 public:
  using TagAccess::TagAccess;

  int Count() const override { return std::ssize(kID3v1Fields); }

  const QuendraChar* GetText(Text name) override {
    const int index = IndexOf(name);
    return Has(index) ? Direct(Field(index)) : nullptr;
  }

  bool GetByName(Text name, QuendraExtTag& record) override {
    const int index = IndexOf(name);
    if (!Has(index)) return false;
    record.Name = Pin(name);
    PutDirectValue(record, Field(index));
    record.Index = index;
    return true;
  }

  bool GetByIndex(int index, QuendraExtTag& record) override {
    return Has(index) && !Field(index).empty() && GetByName(kID3v1Fields[index].name, record);
  }

  bool SetText(Text name, Text text) override { return Store(IndexOf(name), text); }
  int AddText(Text name, Text text) override { return SetText(name, text) ? IndexOf(name) : -1; }
  bool DeleteByName(Text name) override { return Store(IndexOf(name), {}); }
  bool DeleteByIndex(int index) override { return Store(index, {}); }

 private:
  static int IndexOf(Text name) {
    return std::ranges::find(kID3v1Fields, name, &ID3v1Field::name) - std::begin(kID3v1Fields);
  }
  bool Has(int index) const { return index >= 0 && index < Count(); }
  std::u16string& Field(int index) { return codec_.*kID3v1Fields[index].text; }

  bool Store(int index, Text text) {
    if (!Has(index)) return false;
    // The track is saved from its byte, and read from its text.
    if (kID3v1Fields[index].text == &TID3v1Tag::TrackString) {
      const auto track = FieldNumber<uint8_t>(text);
      if (!track) return false;
      codec_.Track = *track;
      codec_.TrackString = text.empty() ? u"" : ToDecimal(*track);
      return true;
    }
    Field(index) = text;
    return true;
  }

  TID3v1Tag& codec_ = tags_.ID3v1Tag;
};

// By the number that callers know them by. A list is read and written as an unknown frame is.
constexpr TID3v2FrameKind kFrameKinds[] = {id3v2fkUnknown, id3v2fkText,  id3v2fkUserDefinedText,
                                           id3v2fkContent, id3v2fkURL,   id3v2fkUserDefinedURL,
                                           id3v2fkCounter, id3v2fkBinary};

int32_t NumberOf(TID3v2FrameKind kind) {
  const auto* found = std::ranges::find(kFrameKinds, kind);
  if (found == std::end(kFrameKinds)) return QUENDRA_ID3V2_KIND_DEFAULT;
  return found - std::begin(kFrameKinds);
}

TID3v2FrameKind ChosenKind(int32_t number, TFrameID id) {
  if (number == QUENDRA_ID3V2_KIND_DEFAULT) return GetID3v2FrameType(id);
  return number > 0 && number < std::ssize(kFrameKinds) ? kFrameKinds[number] : id3v2fkText;
}

struct FrameText {
  std::u16string value;
  std::u16string description;
  std::u16string language;
};

FrameText ReadFrame(const TID3v2Tag& tag, int index, TID3v2FrameKind kind) {
  const auto described = [](const ID3v2DescribedText& frame) { return FrameText{frame.Text, frame.Description}; };
  switch (kind) {
    case id3v2fkUserDefinedText:
      return described(tag.GetUnicodeUserDefinedTextInformation(index));
    case id3v2fkContent: {
      const ID3v2Content content = tag.GetUnicodeContent(index);
      return {content.Text, content.Description, LanguageIDToString(content.LanguageID)};
    }
    case id3v2fkURL:
      return {tag.GetURL(index)};
    case id3v2fkUserDefinedURL:
      return described(tag.GetUnicodeUserDefinedURLLink(index));
    case id3v2fkCounter:
      return {ToDecimal(tag.GetPlayCount(index))};
    case id3v2fkBinary:
      return {BinaryText(tag.Frames[index].Stream.size())};
    default:
      return {tag.GetUnicodeText(index)};
  }
}

// What a frame can be named: four capitals or digits. A name that no frame can have is refused, not cut to fit.
bool IsFrameName(std::u16string_view name) {
  const auto isIDCharacter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); };
  return name.size() == 4 && std::ranges::all_of(name, isIDCharacter);
}

// A number written as decimal digits that the field can hold; nothing for any other text.
template <std::integral Integer>
std::optional<Integer> NumberIn(std::u16string_view text) {
  return ReadDecimalNumber(text) ? FieldNumber<Integer>(text) : std::nullopt;
}

// A popularimeter takes its rating as the unified RATING shows it, and keeps its e-mail and counter.
bool WriteRating(TID3v2Tag& tag, FrameSelector frame, std::u16string_view text) {
  const auto rating = NumberIn<uint8_t>(text);
  if (!rating) return false;
  const ID3v2Popularimeter old = tag.GetPopularimeter(frame).value_or(ID3v2Popularimeter());
  return tag.SetPopularimeter(frame, old.Email, *rating, old.PlayCounter);
}

bool WriteFrame(TID3v2Tag& tag, FrameSelector frame, const TagInput& input) {
  const std::u16string description = input.description.value_or(u"");
  const std::u16string language = input.language.value_or(u"");
  const TFrameID id = TextToFrameID(input.name);
  // These two have a layout of their own, whatever kind is asked for.
  if (id == "POPM") return WriteRating(tag, frame, input.text);
  const TID3v2FrameKind kind = id == "PCNT" ? id3v2fkCounter : ChosenKind(input.kind, id);
  switch (kind) {
    case id3v2fkUserDefinedText:
      return tag.SetUnicodeUserDefinedTextInformation(frame, description, input.text);
    case id3v2fkContent:
      return tag.SetUnicodeContent(frame, input.text, StringToLanguageID(language.empty() ? u"eng" : language),
                                   description);
    case id3v2fkURL:
      return tag.SetURL(frame, input.text);
    case id3v2fkUserDefinedURL:
      return tag.SetUnicodeUserDefinedURLLink(frame, input.text, description);
    case id3v2fkCounter: {
      const auto count = NumberIn<uint64_t>(input.text);
      return count && tag.SetPlayCount(frame, *count);
    }
    default:
      return tag.SetUnicodeText(frame, input.text);
  }
}

class ID3v2Tags : public TagAccess {
 public:
  using TagAccess::TagAccess;

  bool HasLabels() const override { return true; }
  int Count() const override { return codec_.FrameCount(); }

  const QuendraChar* GetText(Text name) override {
    const int index = codec_.FrameExists(name);
    return index >= 0 ? Pin(ReadFrame(codec_, index, GetID3v2FrameType(codec_.Frames[index].ID)).value) : nullptr;
  }

  bool GetByName(Text name, QuendraExtTag& record) override { return GetWithoutName(codec_.FrameExists(name), record); }

  bool GetByIndex(int index, QuendraExtTag& record) override {
    if (!GetWithoutName(index, record)) return false;
    record.Name = Pin(FrameIDToString(codec_.Frames[index].ID));
    return true;
  }

  // Only the text changes: a frame that is there keeps its language and description.
  bool SetText(Text name, Text text) override {
    if (!IsFrameName(name)) return false;
    TagInput input{std::u16string(name), std::u16string(text)};
    if (const int index = codec_.FrameExists(name); index >= 0) {
      FrameText old = ReadFrame(codec_, index, GetID3v2FrameType(codec_.Frames[index].ID));
      input.language = std::move(old.language);
      input.description = std::move(old.description);
    }
    return Set(input);
  }
  bool Set(const TagInput& input) override { return IsFrameName(input.name) && WriteFrame(codec_, input.name, input); }
  int AddText(Text name, Text text) override { return Add({std::u16string(name), std::u16string(text)}); }

  int Add(const TagInput& input) override {
    if (!IsFrameName(input.name)) return -1;
    const int index = codec_.AddFrame(TextToFrameID(input.name));
    if (WriteFrame(codec_, index, input)) return index;
    codec_.DeleteFrame(index);
    return -1;
  }

  bool DeleteByName(Text name) override { return codec_.DeleteFrame(name); }
  bool DeleteByIndex(int index) override { return codec_.DeleteFrame(index); }

  std::optional<QuendraTagData> GetRaw(int index) override {
    const TID3v2Frame* frame = codec_.Frames.At(index);
    if (frame == nullptr) return std::nullopt;
    return QuendraTagData{Pin(FrameIDToString(frame->ID)), frame->Stream.data(), std::ssize(frame->Stream), 0};
  }

  bool SetRaw(int index, RawInput&& input) override {
    TID3v2Frame* frame = codec_.Frames.At(index);
    if (frame == nullptr || !IsFrameName(input.name)) return false;
    frame->ID = TextToFrameID(input.name);
    // A body that comes back as it was handed out may be encrypted, and then needs its flags.
    if (frame->Stream != input.data) frame->SetBody(std::move(input.data));
    return true;
  }

 private:
  bool GetWithoutName(int index, QuendraExtTag& record) {
    if (!codec_.Frames.HasIndex(index)) return false;
    const TID3v2FrameKind kind = ChosenKind(record.Kind, codec_.Frames[index].ID);
    const FrameText text = ReadFrame(codec_, index, kind);
    PutPinnedValue(record, text.value);
    record.Language = Pin(text.language);
    record.Description = Pin(text.description);
    record.Kind = NumberOf(kind);
    record.DataType = index;
    return true;
  }

  TID3v2Tag& codec_ = tags_.ID3v2Tag;
};

}  // namespace

std::unique_ptr<TagAccess> ID3v1TagsOf(TTags& tags) { return std::make_unique<ID3v1Tags>(tags); }

std::unique_ptr<TagAccess> ID3v2TagsOf(TTags& tags) { return std::make_unique<ID3v2Tags>(tags); }

}  // namespace quendra
