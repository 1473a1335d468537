// Shared libraries that are bound at run time.
#pragma once

#include <memory>

namespace quendra {

// The file names, on this system, of the optional libraries.
extern const char kBassModuleName[];
extern const char kFreeImageModuleName[];

// One reference to a module, released on destruction. False when the module is not there.
class Module {
 public:
  Module() = default;
  // Never shows an error box.
  static Module Load(const char* name);
  // Finds the module only when the process has loaded it already.
  static Module FindLoaded(const char* name);

  explicit operator bool() const { return handle_ != nullptr; }

  // Null when the module does not export the name.
  template <class Function>
  Function* Find(const char* name) const {
    return handle_ ? reinterpret_cast<Function*>(FindSymbol(name)) : nullptr;
  }

 private:
  struct Release {
    void operator()(void* handle) const;
  };

  explicit Module(void* handle) : handle_(handle) {}
  void* FindSymbol(const char* name) const;

  std::unique_ptr<void, Release> handle_;
};

}  // namespace quendra
