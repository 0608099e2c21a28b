#include "internal/memory/large_data.h"

#include <malloc.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ML_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ML_OWN_ALLOCATOR 1
#endif
#endif

namespace ml::memory {

namespace {

// Read into models, an answer holds at its peak the body, its parsed form,
// the models and the written text, about five bytes per answer byte (read
// straight into its written form, about three); the readers reserve more
// address space than they touch (their indexes are sized for the worst
// case), and blocks freed along the way are not always reused. Room that is
// never touched costs no memory.
constexpr size_t kRoomPerByte = 16;
constexpr uintptr_t kPage = 4096;

size_t prepared = 0;

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// Past this, a fresh huge page costs more than the 512 ordinary pages it
// stands for (about 2 us each to fault in). That happens on a virtual
// machine whose host takes back the memory the guest frees (free page
// reporting): the host drops free blocks of huge-page size a moment after
// they were freed, and a huge page cut from one is backed again, page by
// page, when it is first touched. A few recently freed blocks still come
// quickly; after them a 50 MB answer took 0.46 s on huge pages against
// 0.25 s on ordinary ones, while right after another program had freed its
// memory it took 0.17 s.
constexpr auto kSlowHugePage = std::chrono::microseconds(1000);

// Gives the room of [begin, end), a block this program holds, huge pages,
// and brings in those of its first `bytes` (where the answer goes) one at a
// time: from the first that comes in slowly on, the room keeps ordinary
// pages.
[[maybe_unused]] void UseHugePagesWhileQuick(uintptr_t begin, uintptr_t end, size_t bytes) {
  if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0) return;
  const uintptr_t stop = end - begin > bytes ? begin + bytes : end;
  for (uintptr_t page = (begin + kHugePage - 1) & ~(kHugePage - 1); page + kHugePage <= stop; page += kHugePage) {
    const auto before = std::chrono::steady_clock::now();
    *reinterpret_cast<volatile char*>(page) = 0;
    if (std::chrono::steady_clock::now() - before <= kSlowHugePage) continue;
    const uintptr_t rest = page + kHugePage;
    if (rest < end) (void)madvise(reinterpret_cast<void*>(rest), end - rest, MADV_NOHUGEPAGE);
    return;
  }
}

}  // namespace

void ExpectLargeData(size_t bytes) {
#ifdef ML_OWN_ALLOCATOR
  (void)bytes;
  (void)prepared;
  (void)kRoomPerByte;
  (void)kPage;
#else
  if (bytes < kLargeData) return;
  if (bytes > SIZE_MAX / kRoomPerByte) return;
  const size_t room = bytes * kRoomPerByte;
  if (room <= prepared) return;
  // Every block then comes from the heap, which stays one region (large blocks
  // would otherwise get mappings of their own, on ordinary pages), and free
  // room at its top is kept instead of handed back between blocks.
  const size_t keep = room < INT32_MAX / 2 ? 2 * room : INT32_MAX;
  if (mallopt(M_MMAP_MAX, 0) == 0 || mallopt(M_TRIM_THRESHOLD, static_cast<int>(keep)) == 0) return;
  // A block of the whole room grows the heap at once; freed, it joins the free
  // top from which the next blocks are cut.
  void* block = std::malloc(room);
  if (block == nullptr) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + room) & ~(kPage - 1);
  if (end > begin) UseHugePagesWhileQuick(begin, end, bytes);
  std::free(block);
  prepared = room;
#endif
}

void ReturnLargeBlocks() {
#ifndef ML_OWN_ALLOCATOR
  if (prepared != 0) return;
  // A threshold given explicitly is kept: the C library no longer raises it
  // each time a mapped block is freed, which would send the next blocks of
  // up to 32 MiB to the heap, where freed ones are not handed back.
  (void)mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeData));
#endif
}

size_t LargeDataRoom() { return prepared; }

}  // namespace ml::memory
