/*
 * Opens shared libraries with dlopen and fills function tables from them, once per LazyLibrary.
 */
#include "internal/dynload/shared_library.h"

#include <dlfcn.h>

namespace ml::dynload {

void* Open(const char* soname, std::string& why) {
  // RTLD_NOW makes unresolved symbols fail here, where the reason can be reported, and not at a
  // later call.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    why = std::string("cannot load ") + soname + ": " + (reason != nullptr ? reason : "unknown error");
  }
  return handle;
}

void* Find(void* handle, const char* symbol) { return dlsym(handle, symbol); }

std::string LacksFunction(const char* soname) { return std::string(soname) + " lacks a function this program needs"; }

bool LazyLibrary::Load(std::string* why) {
  // Concurrent callers wait until the first has finished, so ok_ and error_ can be read below
  // without a lock. A failed load is not tried again.
  std::call_once(once_, [this] {
#if defined(ML_LINK_DIRECT)
    void* handle = this;  // linked in: there is nothing to open
#else
    void* handle = Open(soname_, error_);
#endif
    if (handle == nullptr) return;
    error_ = bind_(handle);
    ok_ = error_.empty();
  });
  if (!ok_ && why != nullptr) *why = error_;
  return ok_;
}

}  // namespace ml::dynload
