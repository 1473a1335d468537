/*
 * Converts a picture record to and from its block of big-endian numbers and length-prefixed texts.
 * Parser and builder each spell out the field order, so a change to one needs the same change in
 * the other.
 */
#include "vorbis/picture_block.h"

#include "streams/byte_reader.h"
#include "streams/byte_writer.h"

namespace quendra {

ParsedPictureBlock ParsePictureBlock(ByteView block, std::u16string (*decodeMIMEType)(ByteView)) {
  ParsedPictureBlock parsed;
  TFlacTagCoverArtInfo& info = parsed.Info;
  ByteReader in(block);
  try {
    info.PictureType = in.U32BE();
    info.MIMEType = decodeMIMEType(in.Take(in.U32BE()));
    info.Description = FromUTF8(in.Take(in.U32BE()));
    info.Width = in.U32BE();
    info.Height = in.U32BE();
    info.ColorDepth = in.U32BE();
    info.NoOfColors = in.U32BE();
    info.SizeOfPictureData = in.U32BE();
    // If the declared size runs past the block, SizeOfPictureData keeps that size while
    // PictureData stays empty and Complete false.
    info.PictureData = in.Take(info.SizeOfPictureData);
    parsed.Complete = true;
  } catch (const EStreamError&) {
    parsed.Complete = false;
  }
  return parsed;
}

Bytes BuildPictureBlock(const TFlacTagCoverArtInfo& info, ByteView picture,
                        Bytes (*encodeMIMEType)(std::u16string_view)) {
  // Both texts are encoded first because their length fields count encoded bytes, not UTF-16
  // units.
  const Bytes mimeType = encodeMIMEType(info.MIMEType);
  const Bytes description = ToUTF8(info.Description);
  ByteWriter out;
  out.U32BE(info.PictureType);
  out.U32BE(mimeType.size()).Put(mimeType);
  out.U32BE(description.size()).Put(description);
  out.U32BE(info.Width).U32BE(info.Height).U32BE(info.ColorDepth).U32BE(info.NoOfColors);
  return out.U32BE(picture.size()).Put(picture).Finish();
}

}  // namespace quendra
