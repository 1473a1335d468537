// Takes any bytes for an audio file in memory: detects, loads, reads, edits, saves, loads again and removes.
#include <optional>
#include <string_view>
#include <vector>

#include "handle.h"
#include "model/tags.h"

namespace quendra {
namespace {

constexpr int kFormatCount = QUENDRA_TAG_WAV - QUENDRA_TAG_APEV2 + 1;
constexpr std::basic_string_view kTitle = QUENDRA_TEXT("New title");

// Calls an export that gives a new image. The copy has no spare room behind it that would hide a read too far.
template <class Export, class... Arguments>
std::optional<Bytes> NewImage(Export call, Arguments... arguments) {
  const void* data = nullptr;
  uint64_t size = 0;
  QuendraSaveHandle image = nullptr;
  const bool succeeded = call(arguments..., &data, &size, &image) == QUENDRA_OK;
  Require(succeeded == (image != nullptr), "success, and nothing else, gives an image");
  const Bytes copy = ToBytes(ByteView(static_cast<const uint8_t*>(data), size));
  Quendra_FreeSaveHandle(&image);
  return succeeded ? std::optional(copy) : std::nullopt;
}

Handle Load(ByteView file, QuendraTagType type, Choices options) {
  Handle handle = NewHandle();
  const auto set = [&](int32_t option, QuendraTagType reached, int32_t value) {
    Quendra_SetConfig(handle.get(), value, option, reached);
  };
  set(QUENDRA_OPTION_PARSE_WAVPACK_AUDIO_ATTRIBUTES, QUENDRA_TAG_AUTOMATIC, 1);
  set(QUENDRA_OPTION_PARSE_MUSEPACK_AUDIO_ATTRIBUTES, QUENDRA_TAG_AUTOMATIC, 1);
  set(QUENDRA_OPTION_DEEP_OPUS_BIT_RATE_SCAN, QUENDRA_TAG_AUTOMATIC, options.OneIn(2));
  set(QUENDRA_OPTION_MP4_KEEP_PADDING, QUENDRA_TAG_MP4, options.OneIn(2));
  if (options.OneIn(4))
    for (const QuendraTagType reached : {QUENDRA_TAG_AUTOMATIC, QUENDRA_TAG_ID3V2, QUENDRA_TAG_MP4})
      set(QUENDRA_OPTION_PARSE_COVER_ARTS, reached, 0);
  Quendra_LoadFromMemory(handle.get(), file.data(), file.size(), type, QUENDRA_TRUE);
  set(QUENDRA_OPTION_PADDING_SIZE, QUENDRA_TAG_AUTOMATIC, options.Below(3) * 99);
  return handle;
}

// The unified lists, every format that is there, and now and then one that is not.
std::vector<QuendraTagType> TypesToChange(QuendraHandle handle, Choices& choices) {
  std::vector<QuendraTagType> types = {QUENDRA_TAG_AUTOMATIC};
  for (QuendraTagType type = QUENDRA_TAG_APEV2; type <= QUENDRA_TAG_WAV; ++type)
    if (Quendra_Loaded(handle, type) || choices.OneIn(2 * kFormatCount)) types.push_back(type);
  return types;
}

void EditAndSave(QuendraHandle handle, ByteView file, QuendraTagType type, Choices& choices) {
  Edit(handle, type, choices);
  if (type == QUENDRA_TAG_MP4) Edit(handle, QUENDRA_TAG_MP4_XTRA, choices);
  const auto save = choices.OneIn(2) ? Quendra_SaveToMemory : Quendra_SaveToMemoryEx;
  if (const auto saved = NewImage(save, handle, file.data(), file.size(), type))
    ReadEverything(Load(*saved, type, choices).get());
}

std::optional<Bytes> Retitle(ByteView file, QuendraTagType type, Choices options) {
  const Handle handle = Load(file, type, options);
  Quendra_SetTag(handle.get(), QUENDRA_TEXT("TITLE"), kTitle.data(), QUENDRA_TAG_AUTOMATIC);
  return NewImage(Quendra_SaveToMemory, handle.get(), file.data(), file.size(), type);
}

bool ShowsTitle(ByteView file, QuendraTagType type, Choices options) {
  const Handle handle = Load(file, type, options);
  QuendraExtTag tag{};
  for (int index = 0; Quendra_GetTagByIndexEx(handle.get(), index, QUENDRA_TAG_AUTOMATIC, &tag); ++index)
    if (std::basic_string_view(tag.Value).find(kTitle) != kTitle.npos) return true;
  return false;
}

void CheckRounds(ByteView file, QuendraTagType type, Choices options) {
  const auto first = Retitle(file, type, options);
  if (!first) return;
  // A damaged Lyrics3 block hides ID3v1.
  Require(type == QUENDRA_TAG_ID3V1 || ShowsTitle(*first, type, options), "what was saved can be loaded");
  // The first round may repair a tag, and so show the second one something new.
  const auto second = Retitle(*first, type, options);
  if (!second || second->size() <= first->size()) return;
  const auto third = Retitle(*second, type, options);
  Require(!third || third->size() <= second->size(), "saving again and again leaves the size alone");
}

// A codec whose load stopped before the end of its tag, and that kept no bytes of the rest, must not save over it.
void RefusesWhatStoppedEarly(QuendraHandle handle, ByteView file) {
  const TTags& tags = *reinterpret_cast<const TTags*>(handle);
  for (QuendraTagType type = QUENDRA_TAG_APEV2; type <= QUENDRA_TAG_WAV; ++type) {
    if (tags.ReportOf(static_cast<TTagType>(type)).Complete()) continue;
    Require(!NewImage(Quendra_SaveToMemoryEx, handle, file.data(), file.size(), type), "a partial load is not saved");
    Require(!NewImage(Quendra_SaveToMemory, handle, file.data(), file.size(), type), "a partial load is not merged");
  }
}

void Run(ByteView file) {
  Choices choices(file.size());
  Quendra_GetAudioFormatMemory(file.data(), file.size());
  const Handle handle = Load(file, QUENDRA_TAG_AUTOMATIC, choices);
  ReadEverything(handle.get());
  RefusesWhatStoppedEarly(handle.get(), file);

  const std::vector<QuendraTagType> types = TypesToChange(handle.get(), choices);
  for (const QuendraTagType type : types) {
    EditAndSave(handle.get(), file, type, choices);
    NewImage(Quendra_RemoveTagFromMemory, file.data(), file.size(), type);
  }
  const QuendraTagType type = types[choices.Below(std::ssize(types))];
  // An automatic save to memory leaves some formats alone, and their old values may win in the next load.
  if (type != QUENDRA_TAG_AUTOMATIC) CheckRounds(file, type, choices);
}

}  // namespace
}  // namespace quendra

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quendra::Run({data, size});
  return 0;
}
