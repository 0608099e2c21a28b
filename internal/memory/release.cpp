#include "internal/memory/release.h"

#include <malloc.h>

#include <cstddef>

#include "internal/memory/large_data.h"

namespace ml::memory {

void ReleaseFreed() {
  // Free blocks inside the heap are handed back page by page; its top is
  // trimmed down to the room prepared for a large answer.
  (void)malloc_trim(LargeDataRoom());
}

}  // namespace ml::memory
