#include "console.h"

#include <stdio.h>
#include <stdlib.h>
#include <windows.h>
/* This one needs windows.h before it. */
#include <shellapi.h>

/* The arguments of main() have lost the characters that the ANSI code page lacks. */
const QuendraChar* ArgumentText(char** argv, int index) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);

  (void)argv;
  return index < count ? arguments[index] : NULL;
}

void PrintText(const QuendraChar* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char* bytes = malloc(size);

  SetConsoleOutputCP(CP_UTF8);
  if (bytes != NULL && WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, size, NULL, NULL) > 0) fputs(bytes, stdout);
  free(bytes);
}
