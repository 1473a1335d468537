/* Binds Quendra at run time, for a program that does not link it and should start without it too.
 *
 * Include this header in any number of C and C++ files. The library is loaded when the program starts and released
 * when it ends. Test QuendraLibraryLoaded(), then call the functions of quendra.h under their own names.
 *
 * The binding is not guarded: load and free while no other thread uses the library.
 */
#ifndef QUENDRA_QUENDRADEFS_H
#define QUENDRA_QUENDRADEFS_H

#include <string.h>

#include "quendra.h"

#ifdef _WIN32
#include <windows.h>
#define QUENDRA_MODULE_NAME "Quendra.dll"
#define QUENDRA_OPEN_MODULE() LoadLibraryA(QUENDRA_MODULE_NAME)
#define QUENDRA_FIND_SYMBOL(module, name) GetProcAddress(module, name)
#define QUENDRA_CLOSE_MODULE(module) (FreeLibrary(module) != 0)
#define QUENDRA_ONE_PER_PROGRAM __declspec(selectany)
typedef HMODULE QuendraModule;
typedef FARPROC QuendraSymbol;
#else
#include <dlfcn.h>
#define QUENDRA_MODULE_NAME "libquendra.so"
#define QUENDRA_OPEN_MODULE() dlopen(QUENDRA_MODULE_NAME, RTLD_NOW | RTLD_LOCAL)
#define QUENDRA_FIND_SYMBOL(module, name) dlsym(module, name)
#define QUENDRA_CLOSE_MODULE(module) (dlclose(module) == 0)
#define QUENDRA_ONE_PER_PROGRAM __attribute__((weak, visibility("hidden")))
typedef void* QuendraModule;
typedef void* QuendraSymbol;
#endif

#ifdef __cplusplus
#define QUENDRA_TYPE_OF decltype
#define QUENDRA_ZEROED
#else
#define QUENDRA_TYPE_OF __typeof__
#define QUENDRA_ZEROED 0
#endif

/* Every export, without its prefix, in the order in which they are looked up. */
/* clang-format off */
#define QUENDRA_FOR_EACH_EXPORT(X) \
  X(Create) X(Free) X(Load) X(LoadFromMemory) X(LoadFromBASS) X(Save) X(SaveEx) X(SaveToMemory) X(SaveToMemoryEx) \
  X(FreeSaveHandle) X(RemoveTag) X(RemoveTagFromMemory) X(Loaded) X(GetTag) X(GetTagEx) X(GetTagByIndexEx) \
  X(SetTag) X(SetTagEx) X(AddTag) X(AddTagEx) X(TagCount) X(DeleteTag) X(DeleteTagByIndex) X(CoverArtCount) \
  X(GetCoverArt) X(GetCoverArtToFile) X(DeleteCoverArt) X(SetCoverArt) X(SetCoverArtFromFile) \
  X(AddCoverArtFromFile) X(AddCoverArt) X(SetTagLoadPriority) X(GetTagData) X(SetTagData) X(GetCARTPostTimer) \
  X(SetCARTPostTimer) X(ClearCARTPostTimer) X(GetConfig) X(SetConfig) X(GetVendor) X(SetVendor) \
  X(GetAudioAttributes) X(GetAudioAttribute) X(GetTagSize) X(GetAudioFormat) X(GetAudioFormatMemory) \
  X(GetCoverArtBitmapHandle) X(AddCoverArtFromFileAutomatic) X(FixWAVEFile)
/* clang-format on */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuendraEntryPoints {
#define QUENDRA_DECLARE(name) QUENDRA_TYPE_OF(Quendra_##name) * name;
  QUENDRA_FOR_EACH_EXPORT(QUENDRA_DECLARE)
#undef QUENDRA_DECLARE
} QuendraEntryPoints;

typedef struct QuendraBinding {
  /* Either the module is held and every entry point is bound, or all of them are null. */
  QuendraModule module;
  QuendraEntryPoints entryPoints;
  /* The files that include this header, from their start to their end. */
  int users;
} QuendraBinding;

QUENDRA_ONE_PER_PROGRAM QuendraBinding quendraBinding = {QUENDRA_ZEROED};

/* Whether the functions may be called. */
static inline QuendraBool QuendraLibraryLoaded(void) { return quendraBinding.module ? QUENDRA_TRUE : QUENDRA_FALSE; }

static inline int QuendraBindEntryPoint(QuendraModule module, const char* name, void* entryPoint) {
  const QuendraSymbol symbol = QUENDRA_FIND_SYMBOL(module, name);
  memcpy(entryPoint, &symbol, sizeof symbol);
  return symbol != NULL;
}

/* Loads the library from where the system looks for one, unless it is bound already. False, with nothing left loaded,
 * when it is missing or lacks any export. */
static inline QuendraBool LoadQuendraLibrary(void) {
  QuendraEntryPoints found;
  QuendraModule module;
  int complete = 1;

  if (QuendraLibraryLoaded()) return QUENDRA_TRUE;
  module = QUENDRA_OPEN_MODULE();
  if (!module) return QUENDRA_FALSE;
#define QUENDRA_BIND(name) complete &= QuendraBindEntryPoint(module, "Quendra_" #name, &found.name);
  QUENDRA_FOR_EACH_EXPORT(QUENDRA_BIND)
#undef QUENDRA_BIND
  if (!complete) {
    (void)QUENDRA_CLOSE_MODULE(module);
    return QUENDRA_FALSE;
  }
  quendraBinding.module = module;
  quendraBinding.entryPoints = found;
  return QUENDRA_TRUE;
}

/* Releases the library; free its handles first. False when it was not loaded or could not be released. */
static inline QuendraBool FreeQuendraLibrary(void) {
  if (!QuendraLibraryLoaded() || !QUENDRA_CLOSE_MODULE(quendraBinding.module)) return QUENDRA_FALSE;
  quendraBinding.module = NULL;
  memset(&quendraBinding.entryPoints, 0, sizeof quendraBinding.entryPoints);
  return QUENDRA_TRUE;
}

static inline void QuendraAddUser(void) {
  if (quendraBinding.users++ == 0) LoadQuendraLibrary();
}

static inline void QuendraRemoveUser(void) {
  if (--quendraBinding.users == 0) FreeQuendraLibrary();
}

#ifdef __cplusplus
}
#endif

/* With a C compiler that has neither of these, the program calls LoadQuendraLibrary itself. */
#if defined(__cplusplus)
namespace {
const struct QuendraUser {
  QuendraUser() { QuendraAddUser(); }
  ~QuendraUser() { QuendraRemoveUser(); }
} quendraUser;
}  // namespace
#elif defined(__GNUC__)
__attribute__((constructor)) static void QuendraAtStart(void) { QuendraAddUser(); }
__attribute__((destructor)) static void QuendraAtExit(void) { QuendraRemoveUser(); }
#endif

/* From here on the name of an export means its entry point. A macro cannot write these lines. */
#define Quendra_Create (quendraBinding.entryPoints.Create)
#define Quendra_Free (quendraBinding.entryPoints.Free)
#define Quendra_Load (quendraBinding.entryPoints.Load)
#define Quendra_LoadFromMemory (quendraBinding.entryPoints.LoadFromMemory)
#define Quendra_LoadFromBASS (quendraBinding.entryPoints.LoadFromBASS)
#define Quendra_Save (quendraBinding.entryPoints.Save)
#define Quendra_SaveEx (quendraBinding.entryPoints.SaveEx)
#define Quendra_SaveToMemory (quendraBinding.entryPoints.SaveToMemory)
#define Quendra_SaveToMemoryEx (quendraBinding.entryPoints.SaveToMemoryEx)
#define Quendra_FreeSaveHandle (quendraBinding.entryPoints.FreeSaveHandle)
#define Quendra_RemoveTag (quendraBinding.entryPoints.RemoveTag)
#define Quendra_RemoveTagFromMemory (quendraBinding.entryPoints.RemoveTagFromMemory)
#define Quendra_Loaded (quendraBinding.entryPoints.Loaded)
#define Quendra_GetTag (quendraBinding.entryPoints.GetTag)
#define Quendra_GetTagEx (quendraBinding.entryPoints.GetTagEx)
#define Quendra_GetTagByIndexEx (quendraBinding.entryPoints.GetTagByIndexEx)
#define Quendra_SetTag (quendraBinding.entryPoints.SetTag)
#define Quendra_SetTagEx (quendraBinding.entryPoints.SetTagEx)
#define Quendra_AddTag (quendraBinding.entryPoints.AddTag)
#define Quendra_AddTagEx (quendraBinding.entryPoints.AddTagEx)
#define Quendra_TagCount (quendraBinding.entryPoints.TagCount)
#define Quendra_DeleteTag (quendraBinding.entryPoints.DeleteTag)
#define Quendra_DeleteTagByIndex (quendraBinding.entryPoints.DeleteTagByIndex)
#define Quendra_CoverArtCount (quendraBinding.entryPoints.CoverArtCount)
#define Quendra_GetCoverArt (quendraBinding.entryPoints.GetCoverArt)
#define Quendra_GetCoverArtToFile (quendraBinding.entryPoints.GetCoverArtToFile)
#define Quendra_DeleteCoverArt (quendraBinding.entryPoints.DeleteCoverArt)
#define Quendra_SetCoverArt (quendraBinding.entryPoints.SetCoverArt)
#define Quendra_SetCoverArtFromFile (quendraBinding.entryPoints.SetCoverArtFromFile)
#define Quendra_AddCoverArtFromFile (quendraBinding.entryPoints.AddCoverArtFromFile)
#define Quendra_AddCoverArt (quendraBinding.entryPoints.AddCoverArt)
#define Quendra_SetTagLoadPriority (quendraBinding.entryPoints.SetTagLoadPriority)
#define Quendra_GetTagData (quendraBinding.entryPoints.GetTagData)
#define Quendra_SetTagData (quendraBinding.entryPoints.SetTagData)
#define Quendra_GetCARTPostTimer (quendraBinding.entryPoints.GetCARTPostTimer)
#define Quendra_SetCARTPostTimer (quendraBinding.entryPoints.SetCARTPostTimer)
#define Quendra_ClearCARTPostTimer (quendraBinding.entryPoints.ClearCARTPostTimer)
#define Quendra_GetConfig (quendraBinding.entryPoints.GetConfig)
#define Quendra_SetConfig (quendraBinding.entryPoints.SetConfig)
#define Quendra_GetVendor (quendraBinding.entryPoints.GetVendor)
#define Quendra_SetVendor (quendraBinding.entryPoints.SetVendor)
#define Quendra_GetAudioAttributes (quendraBinding.entryPoints.GetAudioAttributes)
#define Quendra_GetAudioAttribute (quendraBinding.entryPoints.GetAudioAttribute)
#define Quendra_GetTagSize (quendraBinding.entryPoints.GetTagSize)
#define Quendra_GetAudioFormat (quendraBinding.entryPoints.GetAudioFormat)
#define Quendra_GetAudioFormatMemory (quendraBinding.entryPoints.GetAudioFormatMemory)
#define Quendra_GetCoverArtBitmapHandle (quendraBinding.entryPoints.GetCoverArtBitmapHandle)
#define Quendra_AddCoverArtFromFileAutomatic (quendraBinding.entryPoints.AddCoverArtFromFileAutomatic)
#define Quendra_FixWAVEFile (quendraBinding.entryPoints.FixWAVEFile)

#endif
