#include "internal/memory/release.h"

#include <malloc.h>

#include <cstddef>

// jemalloc's control entry, present only when the program is linked with it.
extern "C" int mallctl(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen)
    __attribute__((weak));

namespace ml::memory {

void ReleaseFreed() {
  if (mallctl != nullptr) {
    // 4096 addresses every arena (MALLCTL_ARENAS_ALL).
    (void)mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
    return;
  }
  (void)malloc_trim(0);
}

}  // namespace ml::memory
