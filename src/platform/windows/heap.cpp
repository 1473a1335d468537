#include "platform/heap.h"

namespace quendra {

// This heap has no such limit to raise.
void PrepareHeapForPictures() {}

}  // namespace quendra
