// The exports that load, save and remove tags, in files and in memory.
#include <functional>
#include <memory>

#include "api/boundary.h"
#include "api/pinned.h"
#include "model/removal.h"
#include "platform/memory.h"
#include "streams/memory_stream.h"

namespace quendra {
namespace {

// The pinned lists are emptied before the load, so pointers into them from earlier calls end here,
// even if the load then fails.
int32_t LoadAutomatically(TTags& tags, const std::function<Result()>& load) {
  ClearPinnedLists(tags);
  return static_cast<int32_t>(load());
}

// The bridge runs whatever the codec has said.
int32_t MergeIfAsked(TTags& tags, TTagType format, QuendraBool parseTags, int32_t codecResult) {
  // The codec's load is an argument of this call, so it has finished before the bridge reads what
  // it left. The result returned is the codec's alone.
  if (parseTags != QUENDRA_FALSE) tags.LoadFormatTags(format);
  return codecResult;
}

// The caller's three variables for a new image.
struct ImageOutputs {
  // Runs before AreGiven is asked, so each pointer is tested by itself and those that were given
  // are still cleared.
  void Clear() const {
    if (data != nullptr) *data = nullptr;
    if (dataSize != nullptr) *dataSize = 0;
    if (saveHandle != nullptr) *saveHandle = nullptr;
  }
  // All three are needed: without the handle the caller could never free the image, and without
  // the other two could not read it.
  bool AreGiven() const { return data != nullptr && dataSize != nullptr && saveHandle != nullptr; }
  // Address and size are read before release() empties the pointer. From then on the caller owns
  // the stream, and `data` stays good until Quendra_FreeSaveHandle.
  void Take(std::unique_ptr<TMemoryStream> image) const {
    *data = image->Memory().data();
    *dataSize = image->Memory().size();
    *saveHandle = reinterpret_cast<QuendraSaveHandle>(image.release());
  }

  const void** data;
  uint64_t* dataSize;
  QuendraSaveHandle* saveHandle;
};

// Null when there is no such block, or no room for its copy.
std::unique_ptr<TMemoryStream> CopyImage(const void* address, uint64_t size) try {
  // Lets most tags grow without a second copy of the audio.
  constexpr size_t kHeadroom = size_t{64} << 10;
  // Raises for a bad block, which the handler below turns into null just like a failed allocation.
  // A block of 1000000 bytes reserves 1065536, so the assignment fits without moving the buffer.
  const ByteView block = Block(address, size);
  Bytes copy;
  copy.reserve(block.size() + kHeadroom);
  copy.assign(block.begin(), block.end());
  return std::make_unique<TMemoryStream>(std::move(copy));
} catch (const std::exception&) {
  return nullptr;
}

// Hands out a copy of the block, provided that `change` succeeds on it.
Result ChangeCopy(const void* address, uint64_t size, const ImageOutputs& outputs,
                  const std::function<Result(TStream&)>& change) {
  // Asked before the copy is made, since the copy may be large and would have nowhere to go.
  if (!outputs.AreGiven()) return Result::Unexpected;
  auto image = CopyImage(address, size);
  if (!image) return Result::MemoryCopyFailed;
  const Result result = change(*image);
  // The caller's own block is never changed. After a failure the copy is freed on return, and the
  // outputs keep the cleared values they got at the start.
  if (result == Result::Ok) outputs.Take(std::move(image));
  return result;
}

}  // namespace
}  // namespace quendra

using namespace quendra;

int32_t Quendra_Load(QuendraHandle handle, const QuendraChar* fileName, QuendraTagType tagType, QuendraBool parseTags) {
  return Guarded(handle, kUnexpected, [&](TTags& tags) {
    const std::u16string name = CopyText(fileName);
    const TTagType type = CodecOf(ToTagType(tagType));
    // The automatic load does not look at parseTags; that flag matters only when a single codec is
    // loaded.
    if (type == ttAutomatic) return LoadAutomatically(tags, [&] { return tags.LoadFromFile(name); });
    return MergeIfAsked(tags, type, parseTags, tags.LoadCodecFromFile(type, name));
  });
}

int32_t Quendra_LoadFromMemory(QuendraHandle handle, const void* address, uint64_t size, QuendraTagType tagType,
                               QuendraBool parseTags) {
  // A block that cannot be read is no input either, and would bring the process down.
  if (address == nullptr || size == 0 || !IsReadableMemory(address, size)) return QUENDRA_ERROR_NO_INPUT;
  return Guarded(handle, kUnexpected, [&](TTags& tags) -> int32_t {
    // Reads the caller's block in place, without a copy, so the block has to stay valid until the
    // call returns.
    TReadMemoryStream stream(Block(address, size));
    const TTagType type = ToTagType(tagType);
    if (type == ttAutomatic) return LoadAutomatically(tags, [&] { return tags.LoadFromStream(stream, false); });
    // A direct request for WMA is answered here, before the codec or the bridge is reached.
    if (type == ttWMA) return QUENDRA_ERROR_WRONG_FORMAT;
    return MergeIfAsked(tags, type, parseTags, tags.LoadCodecFromStream(type, stream, false));
  });
}

QuendraResult Quendra_LoadFromBASS(QuendraHandle handle, uint32_t channel) {
  return Guarded(handle, kUnexpected, [&](TTags& tags) { return tags.LoadFromBASS(channel); });
}

QuendraResult Quendra_Save(QuendraHandle handle, const QuendraChar* fileName, QuendraTagType tagType) {
  return Guarded(handle, kUnexpected,
                 [&](TTags& tags) { return tags.SaveToFile(CopyText(fileName), ToTagType(tagType)); });
}

QuendraResult Quendra_SaveEx(QuendraHandle handle, const QuendraChar* fileName, QuendraTagType tagType) {
  return Guarded(handle, kUnexpected, [&](TTags& tags) {
    const std::u16string name = CopyText(fileName);
    const TTagType type = ToTagType(tagType);
    // A named type goes straight to that codec's save, where Quendra_Save would hand it to
    // SaveToFile. For ttAutomatic the two exports do the same.
    return type == ttAutomatic ? tags.SaveToFile(name, type) : tags.SaveCodec(type, {.fileName = name});
  });
}

QuendraResult Quendra_SaveToMemory(QuendraHandle handle, const void* address, uint64_t size, QuendraTagType tagType,
                                   const void** data, uint64_t* dataSize, QuendraSaveHandle* saveHandle) {
  const ImageOutputs outputs{data, dataSize, saveHandle};
  // Done outside the guard and before the handle is checked, so even a null handle leaves the
  // outputs null and 0.
  outputs.Clear();
  return Guarded(handle, kUnexpected, [&](TTags& tags) {
    return ChangeCopy(address, size, outputs,
                      [&](TStream& image) { return tags.SaveToStream(image, false, ToTagType(tagType)); });
  });
}

QuendraResult Quendra_SaveToMemoryEx(QuendraHandle handle, const void* address, uint64_t size, QuendraTagType tagType,
                                     const void** data, uint64_t* dataSize, QuendraSaveHandle* saveHandle) {
  const ImageOutputs outputs{data, dataSize, saveHandle};
  outputs.Clear();
  return Guarded(handle, kUnexpected, [&](TTags& tags) {
    return ChangeCopy(address, size, outputs, [&](TStream& image) {
      const TTagType type = ToTagType(tagType);
      // The choice is the one Quendra_SaveEx makes, but both ways write into the copied image,
      // which ChangeCopy hands out only on success.
      return type == ttAutomatic ? tags.SaveToStream(image, false, type)
                                 : tags.SaveCodec(type, {.stream = &image, .buffered = false});
    });
  });
}

QuendraResult Quendra_FreeSaveHandle(QuendraSaveHandle* saveHandle) {
  return Guarded(kUnexpected, [&] {
    // The image is deleted at the end of this body. Required tests only the address of the
    // variable; a null handle inside it deletes nothing and still gives Ok. As the variable is set
    // to null, a second call with it does no harm.
    const std::unique_ptr<TMemoryStream> image(reinterpret_cast<TMemoryStream*>(Required(saveHandle)));
    *saveHandle = nullptr;
    return Result::Ok;
  });
}

QuendraResult Quendra_RemoveTag(const QuendraChar* fileName, QuendraTagType tagType) {
  // Takes no handle: the tag is removed from the file itself, and tags loaded in any object stay
  // as they are.
  return Guarded(kUnexpected, [&] { return RemoveTagFromFile(CopyText(fileName), ToTagType(tagType)); });
}

QuendraResult Quendra_RemoveTagFromMemory(const void* address, uint64_t size, QuendraTagType tagType, const void** data,
                                          uint64_t* dataSize, QuendraSaveHandle* saveHandle) {
  const ImageOutputs outputs{data, dataSize, saveHandle};
  outputs.Clear();
  // Comes after Clear, so the outputs are already null and 0 when an empty block is turned away.
  if (address == nullptr || size == 0) return kUnexpected;
  return Guarded(kUnexpected, [&] {
    return ChangeCopy(address, size, outputs,
                      [&](TStream& image) { return RemoveTagFromStream(image, ToTagType(tagType)); });
  });
}
