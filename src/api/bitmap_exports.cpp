// The two exports that decode pictures.
#include <utility>

#include "api/cover_art_access.h"
#include "api/free_image.h"
#include "streams/file_stream.h"

namespace quendra {
namespace {

// The formats that have a counterpart on both sides. A format missing here can still be decoded
// and added, but then its MIME type is taken from the file name.
constexpr std::pair<FreeImageFormat, TTagPictureFormat> kPictureFormats[] = {{FreeImageFormat::BMP, tpfBMP},
                                                                             {FreeImageFormat::JPEG, tpfJPEG},
                                                                             {FreeImageFormat::PNG, tpfPNG},
                                                                             {FreeImageFormat::TIFF, tpfTIFF},
                                                                             {FreeImageFormat::GIF, tpfGIF}};

// A linear search is enough for so short a table. Whatever is not in it becomes tpfUnknown, which
// MIMETypeOfFile takes as its sign to use the extension.
TTagPictureFormat ToPictureFormat(FreeImageFormat format) {
  for (const auto& [theirs, ours] : kPictureFormats)
    if (format == theirs) return ours;
  return tpfUnknown;
}

// The detected format wins over the name, so a PNG picture called `cover.jpg` gets the type of a
// PNG.
std::u16string MIMETypeOfFile(std::u16string_view fileName, TTagPictureFormat format) {
  if (format != tpfUnknown) return std::u16string(MIMETypeOf(format));
  const std::u16string_view extension = FileExtension(fileName);
  // Drops the first character of the extension, the dot: `.WEBP` becomes `image/webp`. An empty
  // extension has to start at 0, because `substr(1)` on an empty text throws; the result is then
  // just `image/`.
  return u"image/" + LowerCase(extension.substr(extension.empty() ? 0 : 1));
}

// With all that the file itself tells; nothing when it does not decode.
std::optional<PictureInput> ReadPictureFile(std::u16string_view fileName, void* window) {
  // Not const, because the bytes move into the result at the end. They are the file's own bytes;
  // the decoded bitmap serves only to tell format, size and color depth.
  Bytes data = ReadWholeFile(fileName);
  const auto decoded = LoadPictureFileAsBitmap(fileName, data, window);
  if (!decoded) return std::nullopt;
  const TTagPictureFormat format = ToPictureFormat(decoded->format);
  return PictureInput{.format = format,
                      .info = {.MIMEType = MIMETypeOfFile(fileName, format),
                               .Width = decoded->width,
                               .Height = decoded->height,
                               .ColorDepth = decoded->bitsPerPixel},
                      .data = std::move(data)};
}

}  // namespace
}  // namespace quendra

using namespace quendra;

QuendraBool Quendra_GetCoverArtBitmapHandle(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                            QuendraCoverArtData* coverArt, void** bitmapHandle, int32_t width,
                                            int32_t height, QuendraBool keepAspectRatio, int32_t filter, void* window) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    QuendraCoverArtData& record = Required(coverArt);
    void*& output = Required(bitmapHandle);
    const auto pictures = PicturesOf(tags, tagType);
    // The library comes first, so without it the record is not touched. Once `Get` has succeeded,
    // the record stays filled even if the decoding below fails and the function returns false.
    if (!LoadFreeImageLibrary() || !pictures->Get(index, record)) return kFalse;

    // Not the record's data: a damaged picture leaves in it whatever the caller had there.
    const auto data = pictures->Data(index);
    if (!data || data->empty()) return kFalse;
    // Any value other than QUENDRA_FALSE keeps the aspect ratio, not just the one that stands for
    // true.
    Bitmap bitmap =
        CreateBitmapHandleFromPicture(*data, {width, height, keepAspectRatio != QUENDRA_FALSE, filter}, window);
    if (!bitmap) return kFalse;
    // `release` hands the bitmap to the caller, who owns it from here on. This is the only
    // assignment to the output, so it comes after the last step that can fail.
    output = bitmap.release();
    // The lambda states no return type, so all its returns must have the same one; a bare `true`
    // would not match kFalse.
    return ToBool(true);
  });
}

int32_t Quendra_AddCoverArtFromFileAutomatic(QuendraHandle handle, QuendraTagType tagType, const QuendraChar* fileName,
                                             const QuendraChar* name, const QuendraChar* description, int32_t coverType,
                                             void* window) {
  return Guarded(handle, kNoIndex, [&](TTags& tags) {
    // Checked before the file is read, since without the library there is no way to decode it.
    if (!LoadFreeImageLibrary()) return kNoIndex;
    auto input = ReadPictureFile(CopyText(fileName), window);
    if (!input) return kNoIndex;
    // ReadPictureFile fills in what the file tells. Name, description and type are known only to
    // the caller and have to be set before the input is moved away below.
    input->name = CopyText(name);
    input->info.Description = CopyText(description);
    input->info.PictureType = coverType;
    return PicturesOf(tags, tagType)->Add(std::move(*input));
  });
}
