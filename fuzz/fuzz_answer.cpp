// Every answer envelope the operations read. A model that reads must also
// write, and what it writes must read back; an answer rewritten straight into
// its written form must give the text the model's reader and writer give,
// and that text must be written text, which the output reads as it is. An
// answer written only as far as some field paths read it is read and
// vouched for whole all the same.
#include <cstdlib>
#include <string>
#include <vector>

#include "apiclient/api_instanttest.h"
#include "apiclient/api_scheduledtest.h"
#include "apiclient/model/json_rewrite.h"
#include "apiclient/models.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/model_round_trip.h"
#include "internal/jsonx/written_scanner.h"

namespace {

template <class T>
void Check(std::string_view text) {
  ml::fuzz::ReadWriteRead<T>(text);
  // Kept with spare bytes after it, as the transport keeps bodies.
  std::string body(text);
  body.reserve(text.size() + 64);
  std::string rewritten;
  const bool vouched = RewriteJson(body, body.capacity(), static_cast<const T*>(nullptr), rewritten);
  static const auto kept = ml::apiclient::jsonrewrite::KeptFields::FromPaths(std::vector<std::vector<std::string>>{
      {"data", "tests", "id"}, {"data", "instantTestRecord", "testResult"}, {"completed"}, {"errors", "message"}});
  std::string part;
  if (RewriteJson(body, body.capacity(), static_cast<const T*>(nullptr), part, kept.get()) != vouched) std::abort();
  if (!vouched) return;
  if (!ml::jsonx::IsWritten(part, ml::jsonx::WrittenForm::kAnswer)) std::abort();
  ml::Result<T> model = ml::apiclient::Decode<T>(text);
  if (!model.ok()) std::abort();
  ml::Result<std::string> written = ml::apiclient::MarshalJSON(*model);
  if (!written.ok() || *written != rewritten) std::abort();
  if (!ml::jsonx::IsWritten(rewritten, ml::jsonx::WrittenForm::kAnswer)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ml::apiclient;
  auto [selector, text] = ml::fuzz::SplitSelector(data, size);
  switch (selector % 7) {
    case 0:
      Check<TestsGetResponse>(text);
      break;
    case 1:
      Check<TestsDeleteResponse>(text);
      break;
    case 2:
      Check<TestsStatusResponse>(text);
      break;
    case 3:
      Check<TestsPostResponse>(text);
      break;
    case 4:
      Check<TestsEnumerationResponse>(text);
      break;
    case 5:
      Check<InstantTestPostResponse>(text);
      break;
    case 6:
      Check<InstantTestGetResponse>(text);
      break;
  }
  return 0;
}
