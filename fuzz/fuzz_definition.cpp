// The definition files given with --from-file: a scheduled test, a full
// instant test and an instant test run from a scheduled one.
#include <cstdlib>

#include "apiclient/models.h"
#include "fuzz/fuzz_input.h"

namespace {

template <class T>
void ReadWriteRead(std::string_view text) {
  ml::Result<T> model = ml::apiclient::Decode<T>(text);
  if (!model.ok()) return;
  ml::Result<std::string> written = ml::apiclient::MarshalJSON(*model);
  if (!written.ok()) return;
  if (!ml::apiclient::Decode<T>(*written).ok()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [selector, text] = ml::fuzz::SplitSelector(data, size);
  switch (selector % 3) {
    case 0: ReadWriteRead<ml::apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel>(text); break;
    case 1: ReadWriteRead<ml::apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel>(text); break;
    case 2: ReadWriteRead<ml::apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest>(text); break;
  }
  return 0;
}
