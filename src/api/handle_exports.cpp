// The exports that create, free and query a handle.
#include <memory>

#include "api/boundary.h"
#include "api/pinned.h"
#include "platform/heap.h"

using namespace quendra;

QuendraHandle Quendra_Create() {
  return Guarded(QuendraHandle{}, [] {
    PrepareHeapForPictures();
    auto tags = std::make_unique<TTags>();
    CreatePinnedLists(*tags);
    return reinterpret_cast<QuendraHandle>(tags.release());
  });
}

QuendraBool Quendra_Free(QuendraHandle handle) {
  return Guarded(handle, kFalse, [](TTags& tags) {
    const std::unique_ptr<TTags> owner(&tags);
    return QUENDRA_TRUE;
  });
}

QuendraBool Quendra_Loaded(QuendraHandle handle, QuendraTagType tagType) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    const TTagType type = ToTagType(tagType);
    return ToBool(type == ttAutomatic ? tags.Loaded : tags.IsLoaded(CodecOf(type)));
  });
}
