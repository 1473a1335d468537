/*
 * Converts between UTF-8 and UTF-16 one code unit at a time, under a UTF-8 locale that both
 * functions set first.
 */
#include "console.h"

#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <uchar.h>

/* Quendra takes the file names of this system for UTF-8, whatever the user's locale is. */
static void UseUTF8(void) { setlocale(LC_CTYPE, "C.UTF-8"); }

const QuendraChar* ArgumentText(char** argv, int index) {
  static QuendraChar text[4096];
  const size_t secondOfPair = (size_t)-3;
  const char* next = argv[index];
  mbstate_t state = {0};

  UseUTF8();
  for (size_t i = 0; i < sizeof text / sizeof *text; ++i) {
    const size_t used = mbrtoc16(&text[i], next, strlen(next) + 1, &state);
    if (used == 0) return text;
    /* The errors -1 and -2 lie above -3, which stands for the second half of a surrogate pair and
       consumes no bytes. */
    if (used > secondOfPair) break;
    if (used != secondOfPair) next += used;
  }
  return NULL;
}

void PrintText(const QuendraChar* text) {
  mbstate_t state = {0};

  UseUTF8();
  for (; *text != 0; ++text) {
    char bytes[MB_LEN_MAX];
    const size_t size = c16rtomb(bytes, *text, &state);
    /* The first half of a pair gives size 0 and waits in the state for the second. */
    if (size != (size_t)-1) fwrite(bytes, 1, size, stdout);
  }
}
