/*
 * Has GDI make a bitmap that suits the window's device context; the returned Bitmap owns the
 * handle.
 */
#include "platform/bitmap.h"

#include <windows.h>

namespace quendra {

const char kFreeImageFileFunctionSuffix[] = "U";

void DeleteBitmapHandle::operator()(void* handle) const { DeleteObject(handle); }

Bitmap MakeBitmap(const void* info, const void* rows, void* window) {
  const auto* bitmapInfo = static_cast<const BITMAPINFO*>(info);
  HDC context = GetDC(static_cast<HWND>(window));
  // Without CBM_INIT the rows would be ignored and the bitmap left uninitialised.
  Bitmap bitmap(CreateDIBitmap(context, &bitmapInfo->bmiHeader, CBM_INIT, rows, bitmapInfo, DIB_RGB_COLORS));
  ReleaseDC(static_cast<HWND>(window), context);
  return bitmap;
}

}  // namespace quendra
