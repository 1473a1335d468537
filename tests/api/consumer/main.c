/*
 * Exits with 0 when a new handle can be freed.
 */
#include <quendra/quendra.h>

int main(void) { return Quendra_Free(Quendra_Create()) == QUENDRA_TRUE ? 0 : 1; }
