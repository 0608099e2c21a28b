// Every answer envelope the operations read. A model that reads must also
// write, and what it writes must read back.
#include "apiclient/api_instanttest.h"
#include "apiclient/api_scheduledtest.h"
#include "apiclient/models.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/model_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ml::apiclient;
  using ml::fuzz::ReadWriteRead;
  auto [selector, text] = ml::fuzz::SplitSelector(data, size);
  switch (selector % 7) {
    case 0:
      ReadWriteRead<TestsGetResponse>(text);
      break;
    case 1:
      ReadWriteRead<TestsDeleteResponse>(text);
      break;
    case 2:
      ReadWriteRead<TestsStatusResponse>(text);
      break;
    case 3:
      ReadWriteRead<TestsPostResponse>(text);
      break;
    case 4:
      ReadWriteRead<TestsEnumerationResponse>(text);
      break;
    case 5:
      ReadWriteRead<InstantTestPostResponse>(text);
      break;
    case 6:
      ReadWriteRead<InstantTestGetResponse>(text);
      break;
  }
  return 0;
}
