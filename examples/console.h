/* Carries UTF-16 text from the command line and to the terminal, which each system does in its own way. */
#pragma once

#include <quendra/quendra.h>

/* An argument of main(), valid until the next call; null when it is not text. */
const QuendraChar* ArgumentText(char** argv, int index);

/* Writes UTF-8 to the standard output. */
void PrintText(const QuendraChar* text);
