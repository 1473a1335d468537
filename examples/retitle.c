/* Shows the tags, pictures and audio attributes of a file, gives it a new title, and shows it again.
 * It changes the file: scripts/demo.sh runs it on a copy. */
#include <quendra/quendra.h>
#include <stdio.h>

#include "console.h"

static void ShowTags(QuendraHandle tags) {
  for (int32_t i = 0; i < Quendra_TagCount(tags, QUENDRA_TAG_AUTOMATIC); ++i) {
    QuendraExtTag tag = {0};
    /* An index that yields no tag is skipped, and the list goes on with the next one. */
    if (!Quendra_GetTagByIndexEx(tags, i, QUENDRA_TAG_AUTOMATIC, &tag)) continue;
    printf("  ");
    PrintText(tag.Name);
    printf(" = ");
    PrintText(tag.Value);
    printf("\n");
  }
}

static void ShowPictures(QuendraHandle tags) {
  for (int32_t i = 0; i < Quendra_CoverArtCount(tags, QUENDRA_TAG_AUTOMATIC); ++i) {
    QuendraCoverArtData picture = {0};
    if (!Quendra_GetCoverArt(tags, QUENDRA_TAG_AUTOMATIC, i, &picture)) continue;
    printf("  Picture: ");
    PrintText(picture.MIMEType);
    /* The cast makes the argument fit %lld whatever integer type the size has. */
    printf(", %lld bytes\n", (long long)picture.DataSize);
  }
}

static void ShowAudio(QuendraHandle tags) {
  /* Starts from zeros, so a value that the call does not fill in prints as 0. */
  QuendraGenericAttributes audio = {0};
  Quendra_GetAudioAttributes(tags, QUENDRA_SELECTOR_GENERIC, &audio);
  printf("  Audio: %.2f s, %d channels, %d Hz, %d kbit/s\n", audio.PlayTime, audio.Channels, audio.SamplesPerSec,
         audio.BitRate);
}

/* Prints nothing, not even the heading, when the load fails, and leaves the message to main() by
   way of the result. */
static QuendraResult LoadAndShow(QuendraHandle tags, const QuendraChar* fileName, const char* heading) {
  const QuendraResult result = Quendra_Load(tags, fileName, QUENDRA_TAG_AUTOMATIC, QUENDRA_TRUE);
  if (result != QUENDRA_OK) return result;

  printf("%s\n", heading);
  ShowTags(tags);
  ShowPictures(tags);
  ShowAudio(tags);
  return QUENDRA_OK;
}

static QuendraResult Retitle(QuendraHandle tags, const QuendraChar* fileName) {
  /* These two stream headers are read only on request. */
  Quendra_SetConfig(tags, 1, QUENDRA_OPTION_PARSE_WAVPACK_AUDIO_ATTRIBUTES, QUENDRA_TAG_AUTOMATIC);
  /* Both options are set before the first load, since they decide what a load reads. */
  Quendra_SetConfig(tags, 1, QUENDRA_OPTION_PARSE_MUSEPACK_AUDIO_ATTRIBUTES, QUENDRA_TAG_AUTOMATIC);

  QuendraResult result = LoadAndShow(tags, fileName, "As it was:");
  if (result != QUENDRA_OK) return result;

  /* Changes only the tags in memory; the file keeps its old title until the save below. */
  Quendra_SetTag(tags, QUENDRA_TEXT("TITLE"), QUENDRA_TEXT("Grüße from Quendra ♪"), QUENDRA_TAG_AUTOMATIC);
  result = Quendra_Save(tags, fileName, QUENDRA_TAG_AUTOMATIC);
  if (result != QUENDRA_OK) return result;

  /* Loads from the file instead of showing the handle as it stands, so the second listing proves
     what was really written. */
  return LoadAndShow(tags, fileName, "Saved with a new title, and loaded again:");
}

int main(int argc, char** argv) {
  /* The text lies in storage that the next call of ArgumentText may reuse. There is only this one
     call, so the name stays valid to the end. */
  const QuendraChar* fileName = argc == 2 ? ArgumentText(argv, 1) : NULL;
  if (fileName == NULL) {
    fprintf(stderr, "Usage: retitle FILE\n");
    return 2;
  }

  QuendraHandle tags = Quendra_Create();
  const QuendraResult result = Retitle(tags, fileName);
  /* Retitle returns here on success and on failure alike, so the handle is freed in one place. */
  Quendra_Free(tags);

  if (result != QUENDRA_OK) fprintf(stderr, "Failed with result code %d.\n", result);
  /* The exit code is 0 for success, 1 when the library reports a failure, and 2 above for a wrong
     call. */
  return result == QUENDRA_OK ? 0 : 1;
}
