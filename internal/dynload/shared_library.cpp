#include "internal/dynload/shared_library.h"

#include <dlfcn.h>

namespace ml::dynload {

void* Open(const char* soname, std::string& why) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    why = std::string("cannot load ") + soname + ": " + (reason != nullptr ? reason : "unknown error");
  }
  return handle;
}

void* Find(void* handle, const char* symbol) { return dlsym(handle, symbol); }

std::string LacksFunction(const char* soname) { return std::string(soname) + " lacks a function this program needs"; }

}  // namespace ml::dynload
