// The accessors of APIC frames, and the conversion of their ID3v2.2 form.
#include "id3/frame_text.h"
#include "id3/id3v2_tag.h"

namespace quendra {
namespace {

// Takes the fields in the order they lie in the body, so these calls cannot be reordered.
// TerminatorFound is asked right after the description it refers to.
ID3v2PictureView ReadPicture(ID3v2BodyReader& in) {
  ID3v2PictureView picture;
  picture.Encoding = static_cast<int32_t>(in.encoding);
  picture.MIMEType = in.TakeTerminated();
  picture.CoverType = in.U8();
  picture.Description = in.TakeEncodedString();
  picture.DescriptionTerminated = in.TerminatorFound();
  picture.Data = in.TakeRest();
  return picture;
}

// Turns the three-letter format of ID3v2.2 into a MIME type: "png" becomes "image/png". Other
// formats come back in upper case, without the "image/" prefix.
std::u16string MIMETypeOfImageFormat(ByteView field) {
  std::u16string format = UpperCase(FromLatin1WithoutZeros(field));
  // JPG has its own case because the registered type is image/jpeg, not image/jpg.
  if (format == u"JPG") return u"image/jpeg";
  if (format == u"PNG" || format == u"GIF" || format == u"BMP") return u"image/" + LowerCase(format);
  return format;
}

}  // namespace

std::optional<ID3v2PictureView> TID3v2Tag::GetCoverPictureInfoPointer(FrameSelector frame) const {
  const ByteView body = Body(frame);
  if (body.empty()) return std::nullopt;
  auto in = ID3v2BodyReader::Encoded(body);
  return ReadPicture(in);
}

std::optional<ID3v2Picture> TID3v2Tag::GetUnicodeCoverPictureInfo(FrameSelector frame, bool withData) const {
  const ByteView body = Body(frame);
  if (body.empty()) return std::nullopt;
  auto in = ID3v2BodyReader::Encoded(body);
  const ID3v2PictureView picture = ReadPicture(in);
  // The description is still raw bytes here, and the reader decodes it because it knows the body's
  // encoding. Without withData the picture bytes are left out.
  return ID3v2Picture{FromLatin1(picture.MIMEType), picture.CoverType, in.Decode(picture.Description),
                      withData ? ToBytes(picture.Data) : Bytes()};
}

std::optional<ID3v2Picture> TID3v2Tag::GetUnicodeCoverPictureStream(FrameSelector frame) const {
  return GetUnicodeCoverPictureInfo(frame, true);
}

bool TID3v2Tag::SetUnicodeCoverPictureFromStream(FrameSelector frame, Text description, ByteView picture, Text mimeType,
                                                 int32_t coverType) {
  ID3v2BodyWriter out(ID3v2Encoding::UTF16);
  // The MIME type is written as a single-byte string whatever the encoding; only the description
  // follows UTF16.
  out.ANSIString(mimeType).Byte(static_cast<uint8_t>(coverType)).String(description).Put(picture);
  return SetBody(frame, out.Finish());
}

bool TID3v2Tag::SetUnicodeCoverPictureFromFile(FrameSelector frame, Text description, Text fileName, Text mimeType,
                                               int32_t coverType) try {
  // An exception from here on, such as one for an unreadable file, ends as false.
  const int index = IndexToSet(frame);
  return SetUnicodeCoverPictureFromStream(index, description, ReadWholeFile(fileName), mimeType, coverType);
} catch (const std::exception&) {
  return false;
}

void TID3v2Tag::ConvertPICToAPIC(int index) {
  TID3v2Frame& frame = Frames[index];
  if (frame.Stream.empty()) return;
  // Unsynchronisation inserts zero bytes, which would shift the fields if they were still there
  // during parsing.
  if (frame.Unsynchronised) frame.RemoveUnsynchronisation();
  auto in = ID3v2BodyReader::Encoded(frame.Stream);
  // The old form has exactly three bytes here, where APIC has a terminated string.
  const std::u16string mimeType = MIMETypeOfImageFormat(in.Take(3));
  const uint8_t coverType = in.U8();
  const std::u16string description = in.ReadEncodedString();
  // The rest of the old body is put into a new one before SetBody replaces the stream it was read
  // from.
  SetUnicodeCoverPictureFromStream(index, description, in.TakeRest(), mimeType, coverType);
}

}  // namespace quendra
