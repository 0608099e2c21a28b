// The definition files given with --from-file: a scheduled test, a full
// instant test and an instant test run from a scheduled one.
#include "apiclient/models.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/model_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ml::fuzz::ReadWriteRead;
  auto [selector, text] = ml::fuzz::SplitSelector(data, size);
  switch (selector % 3) {
    case 0:
      ReadWriteRead<ml::apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel>(text);
      break;
    case 1:
      ReadWriteRead<ml::apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel>(text);
      break;
    case 2:
      ReadWriteRead<ml::apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest>(text);
      break;
  }
  return 0;
}
