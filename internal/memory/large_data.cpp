#include "internal/memory/large_data.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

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

// Whether this is a virtual machine whose host takes back the memory the
// guest frees (free page reporting of the balloon device). The host then
// drops whole blocks of a few megabytes once they have been free a moment,
// exactly the blocks a huge page is cut from, so a run that starts a few
// seconds after the last one finds none of its huge pages backed: faulting
// 160 MB in took 0.3 s there against 0.09 s on ordinary pages, whose small
// free blocks the host leaves alone.
bool HostReclaimsFreedMemory() {
  constexpr std::string_view kDevices = "/sys/bus/virtio/drivers/virtio_balloon";
  constexpr size_t kFreePageReporting = 5;  // the device's feature bit
  DIR* devices = opendir(std::string(kDevices).c_str());
  if (devices == nullptr) return false;
  bool reclaims = false;
  while (const dirent* entry = readdir(devices)) {
    if (std::string_view(entry->d_name).rfind("virtio", 0) != 0) continue;
    std::ifstream file(std::string(kDevices) + "/" + entry->d_name + "/features");
    std::string features;  // one character per bit, lowest first
    if (std::getline(file, features) && features.size() > kFreePageReporting && features[kFreePageReporting] == '1') {
      reclaims = true;
      break;
    }
  }
  closedir(devices);
  return reclaims;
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
  if (end > begin && !HostReclaimsFreedMemory()) {
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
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
