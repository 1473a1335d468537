/*
 * Compares the Base64 coder with the host's tool and feeds damaged input to it and to the picture
 * parser.
 */
#include "vorbis/base64.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/tools.h"
#include "vorbis/picture_block.h"

namespace quendra {
namespace {

TEST(Base64, AgreesWithTheSystemsCoder) {
  // 4998 is a multiple of 3, so the sizes leave 0, 1 and 2 bytes for the last group.
  for (const size_t size : {4998, 4999, 5000}) {
    const TestFile file("noise", Noise(size));
    EXPECT_EQ(AsChars(Base64Encode(Noise(size))), RunTool(file, "base64 -w0 \"$f\""));
    // 61 is no multiple of 4, so line breaks fall inside groups.
    TMemoryStream lines(Ascii(RunTool(file, "base64 -w61 \"$f\"")));
    TMemoryStream decoded;
    Base64DecodeStream(lines, decoded);
    EXPECT_EQ(decoded.Memory(), Noise(size));
  }
}

TEST(Base64, DecodesWhatItCan) {
  // In "Zm9vY" the last character carries 6 bits, too few for a byte, and is dropped.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"Zg==Zm8=", "ffo"}, {" Z\xFFm\r\n9v!", "foo"}, {"Zm9vYmE", "fooba"}, {"Zm9vY", "foo"}};
  for (const auto& [text, bytes] : cases) EXPECT_EQ(AsChars(Base64Decode(AsBytes(text))), bytes);
}

TEST(PictureBlock, KeepsTheFieldsBeforeTheDamage) {
  const Bytes block = Hex("00000003 00000003 'a/b' 00000002 C3A9 00000040 00000020 00000018 00000000 FFFFFFFF 00");
  const auto [info, complete] = ParsePictureBlock(block);
  EXPECT_FALSE(complete);
  EXPECT_EQ(info.Description, u"é");
  EXPECT_EQ(info.Height, 32);
  EXPECT_TRUE(info.PictureData.empty());
}

}  // namespace
}  // namespace quendra
