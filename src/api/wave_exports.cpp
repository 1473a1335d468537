// The exports for the post timers of the "cart" chunk, and the repair of WAVE files.
#include "api/boundary.h"
#include "api/pinned.h"
#include "wav/wave_repair.h"

using namespace quendra;

// The usage is pinned because the timer is a local that ends with this call, while the caller
// keeps the pointer. Without a timer at the index, the record is neither needed nor touched.
QuendraBool Quendra_GetCARTPostTimer(QuendraHandle handle, int32_t index, QuendraCARTPostTimer* postTimer) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    const auto timer = tags.WAVTag.CART.GetPostTimer(index);
    if (timer) Required(postTimer) = {ToChars(PinnedStrings(tags).PinString(timer->Usage)), timer->Value};
    return ToBool(timer.has_value());
  });
}

QuendraBool Quendra_SetCARTPostTimer(QuendraHandle handle, int32_t index, const QuendraCARTPostTimer* postTimer) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    const QuendraCARTPostTimer& timer = Required(postTimer);
    return ToBool(tags.WAVTag.CART.SetPostTimer(index, {CopyText(timer.Usage), timer.Value}));
  });
}

QuendraBool Quendra_ClearCARTPostTimer(QuendraHandle handle, int32_t index) {
  return Guarded(handle, kFalse, [&](TTags& tags) { return ToBool(tags.WAVTag.CART.ClearPostTimer(index)); });
}

// This works on a file by its name and needs no handle. The result is one of the repair codes, not
// a QuendraBool, and fwrFalse stands for a call that failed.
int32_t Quendra_FixWAVEFile(const QuendraChar* fileName) {
  return Guarded(fwrFalse, [&] { return FixWAVEFile(CopyText(fileName)); });
}
