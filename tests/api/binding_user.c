/* A second file of the program, in C, that shares the binding. */
#include <quendra/QuendraDefs.h>

int CountTagsInC(QuendraHandle handle) {
  return QuendraLibraryLoaded() ? Quendra_TagCount(handle, QUENDRA_TAG_AUTOMATIC) : -1;
}
