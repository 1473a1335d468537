/*
 * Loads DLLs or finds those already loaded, and gives each Module a reference that its Release
 * drops.
 */
#include "platform/module.h"

#include <windows.h>

namespace quendra {

const char kBassModuleName[] = "bass.dll";
const char kFreeImageModuleName[] = "FreeImage.dll";

Module Module::Load(const char* name) {
  DWORD previousMode = 0;
  // A missing DLL is then not announced in a message box. The mode belongs to the thread, so it is
  // put back.
  SetThreadErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS, &previousMode);
  Module module(LoadLibraryA(name));
  SetThreadErrorMode(previousMode, nullptr);
  return module;
}

Module Module::FindLoaded(const char* name) {
  HMODULE handle = nullptr;
  // Flags of 0 add a reference, which balances FreeLibrary in Release.
  GetModuleHandleExA(0, name, &handle);
  return Module(handle);
}

void* Module::FindSymbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_.get()), name));
}

void Module::Release::operator()(void* handle) const { FreeLibrary(static_cast<HMODULE>(handle)); }

}  // namespace quendra
