// The process's heap.
#pragma once

namespace quendra {

// Has the heap keep the memory of a few freed pictures for the next file, where it would hand that back at once.
void PrepareHeapForPictures();

}  // namespace quendra
