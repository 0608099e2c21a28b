#include "apiclient/decode.h"

namespace ml::apiclient {

namespace {

// Bodies announced larger than this grow as they arrive instead of being
// reserved up front, so that a wrong length cannot claim the memory at once.
constexpr size_t kLargestReservation = size_t{1} << 30;

}  // namespace

// The body is kept with room for the JSON reader's padding after it, so that
// reading it needs no copy.
size_t RoomForAnnouncedBody(size_t announced) {
  if (announced == 0 || announced > kLargestReservation) return 0;
  memory::ExpectLargeData(announced);
  return announced + jsonx::kParsePadding;
}

}  // namespace ml::apiclient
