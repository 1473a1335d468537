// Access to the unified tags, and to the formats whose items are just names and values.
#include "api/tag_access.h"

#include <utility>

#include "vorbis/comment_list.h"
#include "wav/broadcast_fields.h"
#include "wav/wav_text.h"

namespace quendra {
namespace {

int32_t SizeWithTerminator(std::u16string_view text) {
  return static_cast<int32_t>((text.size() + 1) * sizeof(char16_t));
}

class UnifiedTags : public TagAccess {
 public:
  using TagAccess::TagAccess;

  bool HasLabels() const override { return true; }
  int Count() const override { return tags_.Count(); }
  const QuendraChar* GetText(Text name) override { return Pin(tags_.GetTag(name)); }
  bool GetByName(Text name, QuendraExtTag& record) override { return GetByIndex(tags_.Exists(name), record); }

  bool GetByIndex(int index, QuendraExtTag& record) override {
    const TTag* tag = tags_.Tag(index);
    if (tag == nullptr) return false;
    record.Name = Direct(tag->Name());
    PutDirectValue(record, tag->Value);
    record.Language = Direct(tag->Language());
    record.Description = Direct(tag->Description());
    record.Kind = tag->ExtTagType;
    record.DataType = index;
    return true;
  }

  bool SetText(Text name, Text text) override { return tags_.SetTag(name, text) >= 0; }

  bool Set(const TagInput& input) override {
    Label(tags_.SetTag(input.name, input.text), input);
    return true;
  }

  int AddText(Text name, Text text) override {
    tags_.Add(name).Value = text;
    return Count() - 1;
  }

  int Add(const TagInput& input) override {
    const int index = AddText(input.name, input.text);
    Label(index, input);
    return index;
  }

  bool DeleteByName(Text name) override { return tags_.Delete(name); }
  bool DeleteByIndex(int index) override { return tags_.Delete(index); }

 private:
  void Label(int index, const TagInput& input) {
    TTag& tag = *tags_.Tag(index);
    tag.SetLanguage(input.language.value_or(u""));
    tag.SetDescription(input.description.value_or(u""));
    tag.ExtTagType = static_cast<TExtTagType>(input.kind);
  }
};

// For a codec that derives from NamedFrames. A name that the format cannot hold is refused when it is set, so that no
// later save fails for it or writes it as another name.
template <class Codec>
class NamedTags : public TagAccess {
 public:
  using NameRule = bool (*)(std::u16string_view name);

  NamedTags(TTags& tags, Codec& codec, NameRule holds = nullptr) : TagAccess(tags), codec_(codec), holds_(holds) {}

  int Count() const override { return codec_.Count(); }
  const QuendraChar* GetText(Text name) override { return Pin(codec_.ReadFrameByNameAsText(name)); }
  bool GetByName(Text name, QuendraExtTag& record) override { return GetByIndex(codec_.FrameExists(name), record); }

  bool GetByIndex(int index, QuendraExtTag& record) override {
    const auto* frame = codec_.Frames.At(index);
    if (frame == nullptr) return false;
    record.Name = Pin(frame->Name);
    PutPinnedValue(record, frame->GetAsText());
    record.Index = index;
    return true;
  }

  bool SetText(Text name, Text text) override {
    if (!Holds(name)) return false;
    codec_.SetTextFrameText(name, text);
    return true;
  }
  int AddText(Text name, Text text) override { return Holds(name) ? codec_.AddTextFrame(name, text) : kNoIndex; }
  bool DeleteByName(Text name) override { return codec_.DeleteFrameByName(name); }
  bool DeleteByIndex(int index) override { return codec_.DeleteFrame(index); }

  std::optional<QuendraTagData> GetRaw(int index) override {
    const auto* frame = codec_.Frames.At(index);
    if (frame == nullptr) return std::nullopt;
    return QuendraTagData{Direct(frame->Name), frame->Stream.data(), std::ssize(frame->Stream),
                          static_cast<int32_t>(frame->Format)};
  }

  bool SetRaw(int index, RawInput&& input) override {
    auto* frame = codec_.Frames.At(index);
    if (frame == nullptr || !Holds(input.name)) return false;
    frame->Name = std::move(input.name);
    frame->Format = static_cast<decltype(frame->Format)>(input.dataType);
    frame->Stream = std::move(input.data);
    return true;
  }

 protected:
  bool Holds(Text name) const { return holds_ == nullptr || holds_(name); }

  Codec& codec_;

 private:
  NameRule holds_;
};

template <class Codec>
std::unique_ptr<TagAccess> NamedTagsOf(TTags& tags, Codec& codec, typename NamedTags<Codec>::NameRule holds = nullptr) {
  return std::make_unique<NamedTags<Codec>>(tags, codec, holds);
}

// The fields of "bext" and "cart" are reached by name and plain text only; a record always means an INFO item.
class WAVTags : public NamedTags<TWAVTag> {
 public:
  explicit WAVTags(TTags& tags) : NamedTags(tags, tags.WAVTag, IsInfoItemName) {}

  const QuendraChar* GetText(Text name) override {
    const BroadcastField* field = FindBroadcastField(name);
    return field != nullptr ? Pin(field->GetAsText(codec_)) : NamedTags::GetText(name);
  }

  bool SetText(Text name, Text text) override {
    const BroadcastField* field = FindBroadcastField(name);
    if (field == nullptr) return NamedTags::SetText(name, text);
    return field->SetAsText(codec_, text);
  }

  bool Set(const TagInput& input) override {
    if (!Holds(input.name)) return false;
    codec_.SetTextFrameText(input.name, input.text);
    return true;
  }

  bool DeleteByName(Text name) override {
    const BroadcastField* field = FindBroadcastField(name);
    if (field == nullptr) return NamedTags::DeleteByName(name);
    field->Clear(codec_);
    return true;
  }
};

}  // namespace

void TagAccess::PutPinnedValue(QuendraExtTag& record, Text value) {
  record.Value = Pin(value);
  record.ValueSize = SizeWithTerminator(value);
}

void TagAccess::PutDirectValue(QuendraExtTag& record, const std::u16string& value) {
  record.Value = Direct(value);
  record.ValueSize = SizeWithTerminator(value);
}

std::unique_ptr<TagAccess> TagsOf(TTags& tags, QuendraTagType tagType) {
  switch (ToTagType(tagType)) {
    case ttAutomatic:
      return std::make_unique<UnifiedTags>(tags);
    case ttAPEv2:
      return NamedTagsOf(tags, tags.APEv2Tag, IsAPEv2ItemName);
    case ttFlac:
      return NamedTagsOf(tags, tags.FlacTag, IsVorbisFieldName);
    case ttID3v1:
      return ID3v1TagsOf(tags);
    case ttID3v2:
      return ID3v2TagsOf(tags);
    case ttMP4:
      return MP4TagsOf(tags);
    case ttOpusVorbis:
      return NamedTagsOf(tags, tags.OggVorbisAndOpusTag, IsVorbisFieldName);
    case ttWAV:
      return std::make_unique<WAVTags>(tags);
    case ttWMA:
      return NamedTagsOf(tags, tags.WMATag);
    case ttMP4Xtra:
      return MP4XtraTagsOf(tags);
    default:
      throw std::invalid_argument("There is no such tag type.");
  }
}

}  // namespace quendra
