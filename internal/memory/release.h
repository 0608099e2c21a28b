// Handing memory the program has freed back to the system, at the points
// where a large answer has just been let go.
#pragma once

namespace ml::memory {

// Returns freed pages to the system, so that the next large buffer does not
// add to the peak on top of them. Cheap when little is free.
void ReleaseFreed();

}  // namespace ml::memory
