// Getting the allocator ready for an answer of many megabytes.
#pragma once

#include <cstddef>

namespace ml::memory {

// Answers smaller than this are left to the allocator as it is.
inline constexpr size_t kLargeData = size_t{1} << 20;

// Called once the size of an answer is known (announced or received), before
// its buffers are made. For an answer of at least kLargeData bytes the C
// library's heap is grown once to the room the whole processing needs, and
// that room is backed by transparent huge pages: the answer is copied into
// models and written out again, and on ordinary pages most of that time goes
// into faulting memory in. From the first huge page that is slow to come in
// (fresh ones can cost more than ordinary pages), the rest of the room keeps
// ordinary pages. Calling it again with a size already provided for
// does nothing. A no-op when another allocator serves the program.
void ExpectLargeData(size_t bytes);

// Called before a definition file is read and decoded. For a large one its
// text, its parsed form and the model each live for a part of the way only,
// so blocks of kLargeData bytes or more get mappings of their own and go back
// to the system when freed, instead of the C library keeping them in its heap
// after the first one. Leaves room made by ExpectLargeData as it is; a no-op
// under another allocator.
void ReturnLargeBlocks();

// The room ExpectLargeData made ready, 0 when none: what handing freed memory
// back leaves in place, so that the room keeps its huge pages.
size_t LargeDataRoom();

}  // namespace ml::memory
