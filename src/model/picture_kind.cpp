/*
 * Two constant tables drive the lookups here: one joins a picture format to its first bytes and
 * MIME type, the other lists descriptions by ID3v2 picture type. Detection by content compares
 * prefixes in table order, and the MP4 data type builds on its answer. No lookup fails: each has a
 * default for input it does not know.
 */
#include "model/picture_kind.h"

#include "streams/text.h"

namespace quendra {
namespace {

using namespace std::string_view_literals;

// TIFF has a row for each byte order. The sv suffix keeps the zero bytes: a plain "MM\0*" would
// end at the zero and match anything that begins with "MM".
constexpr struct {
  TTagPictureFormat format;
  std::string_view signature;
  std::u16string_view mimeType;
} kPictureFormats[] = {{tpfJPEG, "\xFF\xD8", u"image/jpeg"}, {tpfPNG, "\x89P", u"image/png"},
                       {tpfBMP, "BM", u"image/bmp"},         {tpfGIF, "GI", u"image/gif"},
                       {tpfTIFF, "II*\0"sv, u"image/tiff"},  {tpfTIFF, "MM\0*"sv, u"image/tiff"}};

// The index is the type number, "Cover (front)" being 3, so the order must stay.
constexpr std::u16string_view kPictureTypes[] = {
    u"Other",
    u"32x32 pixels 'file icon' (PNG only)",
    u"Other file icon",
    u"Cover (front)",
    u"Cover (back)",
    u"Leaflet page",
    u"Media (e.g. label side of CD)",
    u"Lead artist/lead performer/soloist",
    u"Artist/performer",
    u"Conductor",
    u"Band/Orchestra",
    u"Composer",
    u"Lyricist/text writer",
    u"Recording Location",
    u"During recording",
    u"During performance",
    u"Movie/video screen capture",
    u"A bright coloured fish",
    u"Illustration",
    u"Band/artist logotype",
    u"Publisher/Studio logotype",
};

}  // namespace

TTagPictureFormat PictureFormatOf(ByteView picture) {
  for (const auto& known : kPictureFormats)
    if (AsChars(picture).starts_with(known.signature)) return known.format;
  return tpfUnknown;
}

TTagPictureFormat PicturePointerType(ByteView picture) {
  return picture.size() > 2 ? PictureFormatOf(picture) : tpfUnknown;
}

TTagPictureFormat PictureStreamType(TStream& picture) {
  picture.SetPosition(0);
  // Four bytes cover the longest signature, that of TIFF. A longer one in the table would need
  // more here.
  return PictureFormatOf(picture.BytesUpTo(0, 4));
}

std::u16string_view MIMETypeOf(TTagPictureFormat format) {
  for (const auto& known : kPictureFormats)
    if (known.format == format) return known.mimeType;
  return u"";
}

TTagPictureFormat PictureFormatOfMIMEType(std::u16string_view mimeType) {
  for (const TTagPictureFormat format : {tpfJPEG, tpfPNG, tpfBMP, tpfGIF})
    if (SameText(mimeType, MIMETypeOf(format))) return format;
  // An alias that is accepted on input, while MIMETypeOf gives only "image/jpeg".
  return SameText(mimeType, u"image/jpg") ? tpfJPEG : tpfUnknown;
}

uint32_t MP4DataTypeOf(ByteView picture) {
  constexpr uint32_t kJPEG = 13;
  constexpr uint32_t kPNG = 14;
  constexpr uint32_t kBMP = 27;
  const TTagPictureFormat format = PictureFormatOf(picture);
  if (format == tpfPNG) return kPNG;
  // GIF, TIFF and unknown bytes also end up as 13.
  return format == tpfBMP ? kBMP : kJPEG;
}

uint32_t PictureTypeFromDescription(std::u16string_view description) {
  for (uint32_t type = 0; type < std::size(kPictureTypes); ++type)
    if (SameText(kPictureTypes[type], description)) return type;
  return 0;
}

}  // namespace quendra
