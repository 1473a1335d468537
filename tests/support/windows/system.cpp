#include "support/system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/file.h"

namespace quendra {

// Wine starts a program of the host but gives no handle to wait on, so the shell leaves a mark when it is done.
void RunShellScript(const std::string& path) {
  std::string command = "/bin/sh -c \"/bin/sh '" + path + "'; : >'" + path + ".done'\"";
  STARTUPINFOA startup{sizeof startup};
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(
      CreateProcessA("Z:\\bin\\sh.", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  const ULONGLONG deadline = GetTickCount64() + 300'000;
  while (!FileExists(Widen(path + ".done"))) {
    ASSERT_LT(GetTickCount64(), deadline);
    Sleep(5);
  }
}

std::shared_ptr<void> HoldOpen(const TestFile& file, Holder holder) {
  const DWORD share = holder == Holder::Player ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
  HANDLE held = CreateFileW(NativePath(file.Name()).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(held, INVALID_HANDLE_VALUE);
  return {held, CloseHandle};
}

}  // namespace quendra
