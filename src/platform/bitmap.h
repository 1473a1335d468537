// The bitmaps that decoded pictures are handed to callers as, and what else differs by system about FreeImage.
#pragma once

#include <memory>

namespace quendra {

// Ends the names of those FreeImage functions that take a file name in the characters of NativePath. The wide ones,
// which end in "U", exist on every system but work on Windows only.
extern const char kFreeImageFileFunctionSuffix[];

struct DeleteBitmapHandle {
  void operator()(void* handle) const;
};

// An HBITMAP on Windows. On POSIX it is a block from malloc() that holds a packed device-independent bitmap.
using Bitmap = std::unique_ptr<void, DeleteBitmapHandle>;

// Copies a device-independent bitmap, given as its BITMAPINFO and its rows; null for a depth that those cannot have.
// On Windows the result suits the device context of `window`.
Bitmap MakeBitmap(const void* info, const void* rows, void* window);

}  // namespace quendra
