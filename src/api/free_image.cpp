#include "api/free_image.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "model/picture_size.h"
#include "platform/file.h"
#include "platform/module.h"
#include "streams/integers.h"
#include "streams/limits.h"
#include "streams/text.h"

namespace quendra {
namespace {

struct FIBITMAP;
struct FIMEMORY;
using PathChar = std::filesystem::path::value_type;

// A module that lacks one of these is not the FreeImage that we know, though not all of them are called.
constexpr const char* kEntryPoints[] = {"GetFileTypeU",   "GetFIFFromFilenameU",
                                        "LoadU",          "GetInfoHeader",
                                        "GetInfo",        "GetBPP",
                                        "GetBits",        "Unload",
                                        "Initialise",     "DeInitialise",
                                        "SaveU",          "Allocate",
                                        "GetColorsUsed",  "GetHeight",
                                        "GetWidth",       "Rescale",
                                        "OpenMemory",     "CloseMemory",
                                        "LoadFromMemory", "GetFileTypeFromMemory",
                                        "SaveToMemory",   "AcquireMemory",
                                        "GetMetadata",    "GetTagValue"};

// Formats without a signature.
constexpr std::pair<std::u16string_view, FreeImageFormat> kFormatsByExtension[] = {
    {u".TGA", FreeImageFormat::TARGA}, {u".TARGA", FreeImageFormat::TARGA}, {u".MNG", FreeImageFormat::MNG},
    {u".PCD", FreeImageFormat::PCD},   {u".WBMP", FreeImageFormat::WBMP},   {u".CUT", FreeImageFormat::CUT}};

constexpr int kSignatureSize = 16;
constexpr int kAccurateJPEG = 2;
// Reads the header without the pixels, where the format's plugin can.
constexpr int kHeaderOnly = 0x8000;

struct Binding {
  template <class Function>
  bool Bind(Function*& function, const char* name, const char* suffix = "") const {
    function = module.Find<Function>((std::string("FreeImage_") + name + suffix).c_str());
    return function != nullptr;
  }

  bool BindAll() {
    const auto exists = [this](const char* name) {
      void (*function)() = nullptr;
      return Bind(function, name);
    };
    const char* suffix = kFreeImageFileFunctionSuffix;
    return std::ranges::all_of(kEntryPoints, exists) && Bind(GetFileType, "GetFileType", suffix) &&
           Bind(GetFIFFromFilename, "GetFIFFromFilename", suffix) && Bind(Load, "Load", suffix) &&
           Bind(GetInfo, "GetInfo") && Bind(GetBPP, "GetBPP") && Bind(GetBits, "GetBits") && Bind(Unload, "Unload") &&
           Bind(GetHeight, "GetHeight") && Bind(GetWidth, "GetWidth") && Bind(Rescale, "Rescale") &&
           Bind(OpenMemory, "OpenMemory") && Bind(CloseMemory, "CloseMemory") &&
           Bind(LoadFromMemory, "LoadFromMemory") && Bind(GetFileTypeFromMemory, "GetFileTypeFromMemory");
  }

  Module module;
  bool loaded = false;
  FreeImageFormat (*GetFileType)(const PathChar* fileName, int size) = nullptr;
  FreeImageFormat (*GetFIFFromFilename)(const PathChar* fileName) = nullptr;
  FIBITMAP* (*Load)(FreeImageFormat format, const PathChar* fileName, int flags) = nullptr;
  void* (*GetInfo)(FIBITMAP* picture) = nullptr;
  uint32_t (*GetBPP)(FIBITMAP* picture) = nullptr;
  uint8_t* (*GetBits)(FIBITMAP* picture) = nullptr;
  void (*Unload)(FIBITMAP* picture) = nullptr;
  uint32_t (*GetHeight)(FIBITMAP* picture) = nullptr;
  uint32_t (*GetWidth)(FIBITMAP* picture) = nullptr;
  FIBITMAP* (*Rescale)(FIBITMAP* picture, int width, int height, int filter) = nullptr;
  FIMEMORY* (*OpenMemory)(const uint8_t* data, uint32_t size) = nullptr;
  void (*CloseMemory)(FIMEMORY* memory) = nullptr;
  FIBITMAP* (*LoadFromMemory)(FreeImageFormat format, FIMEMORY* memory, int flags) = nullptr;
  FreeImageFormat (*GetFileTypeFromMemory)(FIMEMORY* memory, int size) = nullptr;
};

// Handles on different threads may be the first to need FreeImage at the same time. Once loaded, it is only read.
std::mutex bindingMutex;
Binding freeImage;

const struct UnloadAtExit {
  ~UnloadAtExit() { UnloadFreeImageLibrary(); }
} unloadAtExit;

struct Release {
  void operator()(FIBITMAP* picture) const { freeImage.Unload(picture); }
  void operator()(FIMEMORY* memory) const { freeImage.CloseMemory(memory); }
};
using Picture = std::unique_ptr<FIBITMAP, Release>;

int LoadFlags(FreeImageFormat format) { return format == FreeImageFormat::JPEG ? kAccurateJPEG : 0; }

// Of 32 bits a pixel, which is what the bitmap becomes at most.
bool FitsABitmap(int64_t width, int64_t height) {
  constexpr int64_t kBytesPerPixel = 4;
  return width <= kMaxBitmapSide && height <= kMaxBitmapSide && width * height * kBytesPerPixel <= kMaxBitmapBytes;
}

bool FitsABitmap(const Picture& picture) {
  return FitsABitmap(freeImage.GetWidth(picture.get()), freeImage.GetHeight(picture.get()));
}

// A few bytes can declare a picture of gigabytes, so the pixels are decoded only once the header shows that they fit:
// the header as the picture's bytes declare it, where its format is one that can be read here, and then as the
// plugin reads it. `load` takes flags to add to those of the format. A plugin that ignores kHeaderOnly, as that of
// GIF does, gives the pixels at once.
template <class Load>
Picture LoadWithinLimits(ByteView data, Load load) {
  if (const auto declared = DeclaredPictureSize(data); declared && !FitsABitmap(declared->width, declared->height))
    return nullptr;
  Picture header = load(kHeaderOnly);
  if (!header || !FitsABitmap(header)) return nullptr;
  if (freeImage.GetBits(header.get()) != nullptr) return header;
  Picture picture = load(0);
  return picture && FitsABitmap(picture) ? std::move(picture) : nullptr;
}

Picture Decode(ByteView data) {
  if (!std::in_range<uint32_t>(data.size())) return nullptr;
  return LoadWithinLimits(data, [&](int flags) {
    // A load reads on from where the one before it stopped, so each has a memory handle of its own.
    const std::unique_ptr<FIMEMORY, Release> memory(freeImage.OpenMemory(data.data(), data.size()));
    if (!memory) return Picture();
    const FreeImageFormat format = freeImage.GetFileTypeFromMemory(memory.get(), 0);
    return Picture(freeImage.LoadFromMemory(format, memory.get(), LoadFlags(format) | flags));
  });
}

Picture Scale(const Picture& picture, Scaling scaling) {
  if (scaling.keepAspectRatio) {
    const double width = freeImage.GetWidth(picture.get());
    const double height = freeImage.GetHeight(picture.get());
    const double ratio = std::min(Quotient(scaling.width, width), Quotient(scaling.height, height));
    scaling.width = Truncate<int32_t>(ratio * width);
    scaling.height = Truncate<int32_t>(ratio * height);
  }
  if (scaling.width == 0 || scaling.height == 0 || !FitsABitmap(scaling.width, scaling.height)) return nullptr;
  return Picture(freeImage.Rescale(picture.get(), scaling.width, scaling.height, scaling.filter));
}

Bitmap ToBitmap(const Picture& picture, void* window) {
  const uint8_t* rows = picture ? freeImage.GetBits(picture.get()) : nullptr;
  return rows != nullptr ? MakeBitmap(freeImage.GetInfo(picture.get()), rows, window) : nullptr;
}

}  // namespace

bool LoadFreeImageLibrary() {
  const std::lock_guard lock(bindingMutex);
  if (!freeImage.loaded) {
    // An incomplete module goes first, or the system would hand it out again.
    freeImage.module = {};
    freeImage.module = Module::Load(kFreeImageModuleName);
    freeImage.loaded = freeImage.BindAll();
  }
  return freeImage.loaded;
}

// Without the lock: at exit, a thread that held it may be gone.
void UnloadFreeImageLibrary() { freeImage = {}; }

FreeImageFormat GetFreeImageFileType(std::u16string_view fileName) {
  const std::u16string extension = UpperCase(FileExtension(fileName));
  if (extension == u".ANI" || extension == u".ICO") return FreeImageFormat::Unknown;

  const std::filesystem::path path = NativePath(fileName);
  FreeImageFormat format = freeImage.GetFileType(path.c_str(), kSignatureSize);
  if (format == FreeImageFormat::Unknown) format = freeImage.GetFIFFromFilename(path.c_str());
  if (format != FreeImageFormat::Unknown) return format;
  for (const auto& [known, itsFormat] : kFormatsByExtension)
    if (extension == known) return itsFormat;
  return FreeImageFormat::Unknown;
}

std::optional<PictureFileInfo> LoadPictureFileAsBitmap(std::u16string_view fileName, ByteView data, void* window) {
  const FreeImageFormat format = GetFreeImageFileType(fileName);
  const Picture picture = LoadWithinLimits(data, [&](int flags) {
    return Picture(freeImage.Load(format, NativePath(fileName).c_str(), LoadFlags(format) | flags));
  });
  if (!picture) return std::nullopt;

  const PictureFileInfo info{format, freeImage.GetWidth(picture.get()), freeImage.GetHeight(picture.get()),
                             freeImage.GetBPP(picture.get())};
  // Rows of 32 bits a pixel are a bitmap as they are.
  const bool isBitmap = info.bitsPerPixel == 32 ? info.width > 0 && info.height > 0 : !!ToBitmap(picture, window);
  return isBitmap ? std::optional(info) : std::nullopt;
}

Bitmap CreateBitmapHandleFromPicture(ByteView data, const Scaling& scaling, void* window) {
  Picture picture = Decode(data);
  if (picture && scaling.width > 0 && scaling.height > 0) picture = Scale(picture, scaling);
  return ToBitmap(picture, window);
}

}  // namespace quendra
