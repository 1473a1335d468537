// Stands in for FreeImage.dll. It knows one format: BMP files of 24 bits a pixel.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The values that FreeImage gives to FIF_UNKNOWN and FIF_BMP.
constexpr int kUnknown = -1;
constexpr int kBMP = 0;

// The order of the fields matters, because Decode and FreeImage_Rescale fill them by position. The
// rows lie as in a BMP file, where a positive height means that the bottom row comes first.
struct Picture {
  // Rows are filled up to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4
  // makes 16.
  size_t RowSize() const { return (info.bmiHeader.biWidth * 3 + 3) / 4 * 4; }
  char* Pixel(int x, int y) { return &rows[y * RowSize() + x * 3]; }

  BITMAPINFO info{};
  std::string rows;
};

// A file that cannot be opened gives an empty string, which FormatOf then reports as unknown.
std::string Content(const wchar_t* fileName) {
  std::ifstream file(std::filesystem::path(fileName), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

int FormatOf(const std::string& file) { return file.starts_with("BM") ? kBMP : kUnknown; }

// The caller owns the result and gives it back through FreeImage_Unload. A BMP must hold at least
// the two headers, 14 + 40 = 54 bytes, and its pixels are taken to start right behind them.
Picture* Decode(int format, const std::string& file) {
  if (format != kBMP) return nullptr;
  auto* picture = new Picture{{}, file.substr(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
  std::memcpy(&picture->info.bmiHeader, &file[sizeof(BITMAPFILEHEADER)], sizeof(BITMAPINFOHEADER));
  return picture;
}

}  // namespace

// C linkage keeps the names unmangled, so that they can be looked up as they are written here.
#define EXPORT extern "C" __declspec(dllexport)

EXPORT int FreeImage_GetFileTypeU(const wchar_t* fileName, int) { return FormatOf(Content(fileName)); }
// The name never tells the format, so a caller has to go by the content.
EXPORT int FreeImage_GetFIFFromFilenameU(const wchar_t*) { return kUnknown; }
EXPORT Picture* FreeImage_LoadU(int format, const wchar_t* fileName, int) { return Decode(format, Content(fileName)); }
EXPORT void FreeImage_Unload(Picture* picture) { delete picture; }

// Copies the bytes, so the handle does not depend on the caller's buffer. FreeImage_CloseMemory
// frees the copy.
EXPORT std::string* FreeImage_OpenMemory(const char* data, uint32_t size) { return new std::string(data, size); }
EXPORT void FreeImage_CloseMemory(std::string* memory) { delete memory; }
EXPORT int FreeImage_GetFileTypeFromMemory(std::string* memory, int) { return FormatOf(*memory); }
EXPORT Picture* FreeImage_LoadFromMemory(int format, std::string* memory, int) { return Decode(format, *memory); }

// This pointer, like those from GetInfo and GetBits, leads into the picture and ends with
// FreeImage_Unload.
EXPORT BITMAPINFOHEADER* FreeImage_GetInfoHeader(Picture* picture) { return &picture->info.bmiHeader; }
EXPORT BITMAPINFO* FreeImage_GetInfo(Picture* picture) { return &picture->info; }
EXPORT unsigned FreeImage_GetBPP(Picture* picture) { return picture->info.bmiHeader.biBitCount; }
EXPORT unsigned FreeImage_GetWidth(Picture* picture) { return picture->info.bmiHeader.biWidth; }
EXPORT unsigned FreeImage_GetHeight(Picture* picture) { return picture->info.bmiHeader.biHeight; }
EXPORT char* FreeImage_GetBits(Picture* picture) { return picture->rows.data(); }

// Takes the nearest pixel for each of the six filters.
EXPORT Picture* FreeImage_Rescale(Picture* picture, int width, int height, int filter) {
  // Leaves the source as it is; the caller has to unload both pictures.
  if (filter < 0 || filter > 5) return nullptr;
  const BITMAPINFOHEADER& old = picture->info.bmiHeader;
  auto* scaled = new Picture{picture->info};
  scaled->info.bmiHeader.biWidth = width;
  scaled->info.bmiHeader.biHeight = height;
  // RowSize() goes by the new width, so the header must be set before this.
  scaled->rows.resize(scaled->RowSize() * height);
  // Scaling from 4 to 2 columns takes columns 0 and 2. As x stays below width, x * old.biWidth /
  // width stays below the old width, and the same holds for rows.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::memcpy(scaled->Pixel(x, y), picture->Pixel(x * old.biWidth / width, y * old.biHeight / height), 3);
  return scaled;
}

// The binding wants these, and calls none of them.
EXPORT void FreeImage_Initialise() {}
// Names with C linkage say nothing of parameters, so empty functions are enough for a lookup.
EXPORT void FreeImage_DeInitialise() {}
EXPORT void FreeImage_SaveU() {}
EXPORT void FreeImage_Allocate() {}
EXPORT void FreeImage_GetColorsUsed() {}
EXPORT void FreeImage_SaveToMemory() {}
EXPORT void FreeImage_AcquireMemory() {}
EXPORT void FreeImage_GetMetadata() {}
EXPORT void FreeImage_GetTagValue() {}
