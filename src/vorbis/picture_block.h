// The body of a FLAC PICTURE block, which Ogg comments hold too, as Base64 text.
#pragma once

#include <cstdint>
#include <string>

#include "streams/text.h"

namespace quendra {

struct TFlacTagCoverArtInfo {
  // As in ID3v2.
  uint32_t PictureType = 0;
  std::u16string MIMEType;
  std::u16string Description;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t ColorDepth = 0;
  uint32_t NoOfColors = 0;
  // A view into the block that was parsed. Empty in a record that comes with a copy of the picture, or with none.
  ByteView PictureData;
  // As the block declares it.
  uint32_t SizeOfPictureData = 0;
};
using TOpusVorbisCoverArtInfo = TFlacTagCoverArtInfo;

// A picture with its own copy of the bytes.
struct VorbisCoverArt {
  TFlacTagCoverArtInfo Info;
  Bytes Data;
};

struct ParsedPictureBlock {
  TFlacTagCoverArtInfo Info;
  // False when a field runs past the end. The fields before that one have their values.
  bool Complete = false;
};

ParsedPictureBlock ParsePictureBlock(ByteView block, std::u16string (*decodeMIMEType)(ByteView) = FromUTF8);
// The record's own PictureData and SizeOfPictureData are not used. Raises for a picture of 4 GiB or more.
Bytes BuildPictureBlock(const TFlacTagCoverArtInfo& info, ByteView picture,
                        Bytes (*encodeMIMEType)(std::u16string_view) = ToUTF8);

}  // namespace quendra
