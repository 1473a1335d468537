/*
 * Binds modules through the dynamic loader, where a successful dlopen() adds a reference and
 * Release drops it.
 */
#include "platform/module.h"

#include <dlfcn.h>

namespace quendra {

const char kBassModuleName[] = "libbass.so";
const char kFreeImageModuleName[] = "libfreeimage.so.3";

Module Module::Load(const char* name) { return Module(dlopen(name, RTLD_NOW | RTLD_LOCAL)); }

// RTLD_NOLOAD also adds a reference when it finds the module, so the dlclose() on destruction is
// balanced.
Module Module::FindLoaded(const char* name) { return Module(dlopen(name, RTLD_LAZY | RTLD_NOLOAD)); }

void* Module::FindSymbol(const char* name) const { return dlsym(handle_.get(), name); }

void Module::Release::operator()(void* handle) const { dlclose(handle); }

}  // namespace quendra
