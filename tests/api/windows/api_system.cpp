/*
 * Implements the helpers of the API tests that need Windows itself: finding FreeImage.dll, reading
 * a GDI bitmap and running the example program. Which FreeImage.dll is found depends on the DLL
 * search directory, a setting of the whole process that each call of LookForModulesIn replaces. So
 * the test can go from a folder that does not serve to one that does, within one process.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "api/api_support.h"

namespace quendra {
namespace {

void LookForModulesIn(std::string_view folder) {
  std::string path = BuiltFile(folder);
  std::ranges::replace(path, '/', '\\');
  // ASSERT_TRUE returns from this function alone, so a caller goes on after a failure.
  ASSERT_TRUE(SetDllDirectoryA(("Z:" + path).c_str()));
}

// The suite's DISABLED_ prefix makes GoogleTest skip it unless disabled tests are asked for.
TEST(DISABLED_WithoutFreeImage, OnlyItsTwoExportsFailUntilItIsThere) {
  const TestFile file = TestFile::FromSample("cover.bmp");
  const Bytes picture = file.Content();
  const Handle tags;
  QuendraCoverArtData record = PictureRecord(picture);
  ASSERT_EQ(Quendra_AddCoverArt(tags, QUENDRA_TAG_AUTOMATIC, &record), 0);
  const auto add = [&] {
    return Quendra_AddCoverArtFromFileAutomatic(tags, QUENDRA_TAG_AUTOMATIC, Text(file), nullptr, nullptr, 3, nullptr);
  };

  for (const char* folder : {"samples", "free_image_incomplete"}) {
    LookForModulesIn(folder);
    void* bitmap = nullptr;
    EXPECT_FALSE(
        Quendra_GetCoverArtBitmapHandle(tags, QUENDRA_TAG_AUTOMATIC, 0, &record, &bitmap, 0, 0, 0, 0, nullptr));
    EXPECT_EQ(add(), -1);
  }
  // A module of that name is loaded by now although both tries failed. The next call must succeed
  // all the same, so a failed try may not be final.
  EXPECT_NE(GetModuleHandleA("FreeImage.dll"), nullptr);
  MakeFreeImageAvailable();
  // The picture added from memory got 0, so this one gets 1: the failed tries left no entry
  // behind.
  EXPECT_EQ(add(), 1);
}

}  // namespace

void MakeFreeImageAvailable() { LookForModulesIn("free_image"); }

// Takes over the bitmap and deletes it. The color is that of the top right pixel, given as blue,
// green, red.
BitmapContent TakeBitmap(void* bitmap) {
  BITMAP info{};
  EXPECT_EQ(GetObjectType(bitmap), DWORD{OBJ_BITMAP});
  GetObjectW(bitmap, sizeof info, &info);
  HDC context = CreateCompatibleDC(nullptr);
  SelectObject(context, bitmap);
  const COLORREF corner = GetPixel(context, info.bmWidth - 1, 0);
  // The context goes first, since the bitmap is still selected into it and could not be deleted.
  DeleteDC(context);
  EXPECT_TRUE(DeleteObject(bitmap));
  return {info.bmWidth, info.bmHeight, {GetBValue(corner), GetGValue(corner), GetRValue(corner)}};
}

std::string RunExample(const TestFile& file) {
  std::string program = "Z:" + BuiltFile("retitle.exe");
  std::ranges::replace(program, '/', '\\');
  // The command processor strips the outermost quotes, so the whole command has a pair of its own
  // around the two quoted paths. Text mode turns CR LF into LF, which is why dropping one
  // character below removes a whole line end.
  FILE* pipe = _wpopen(Text("\"\"" + program + "\" \"" + file.Path() + "\"\""), L"rt");
  std::string output;
  for (int character = 0; (character = std::fgetc(pipe)) != EOF;) output += static_cast<char>(character);
  EXPECT_EQ(_pclose(pipe), 0);
  if (output.ends_with('\n')) output.pop_back();
  return output;
}

}  // namespace quendra
