// The results of several nodes of one instant test asked for at once, for
// code that waits for them. Each request is the one `test get-results` sends;
// nothing is logged on failure, since a caller that will ask again treats
// some failures as passing. ReportPollFailure logs one the ordinary way.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/api_instant_test.h"
#include "internal/api/client_provider.h"
#include "internal/api/instanttest/instant_test_client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/types/get_test_result_setting.h"

namespace ml::api::instanttest {

struct ResultsPoll {
  std::optional<ResultsResponse> envelope;  // the decoded answer of a success
  int status_code = 0;                      // 0 when no answer came
  std::string status;                       // "503 Service Unavailable"
  std::string retry_after;                  // the answer's Retry-After header, as sent
  size_t answer_bytes = 0;
  Error error;
  // The whole answer of a failure, for reporting it.
  std::optional<apiclient::HttpResponse> failed_response;
};

class InstantTestResultsPoller {
 public:
  virtual ~InstantTestResultsPoller() = default;
  // One poll per setting, in the order of the settings.
  virtual std::vector<ResultsPoll> PollInstantTestResults(const Context& ctx,
                                                          const std::vector<types::GetTestResultSetting>& settings) = 0;
};

// Logs the failure as GetInstantTestResults would ("API Error: %s" for each of
// the service's messages, and so on) and returns the envelope the service sent
// with it, if any.
CallResult<ResultsResponse> ReportPollFailure(const ResultsPoll& poll);

std::shared_ptr<InstantTestResultsPoller> NewInstantTestResultsPollerFromAPI(
    std::shared_ptr<apiclient::InstantTestAPI> api);

// Takes the API client from the provider; the provider's error is returned as is.
Result<std::shared_ptr<InstantTestResultsPoller>> NewInstantTestResultsPoller(const Context& ctx,
                                                                              const api::APIClientProvider& provider);

}  // namespace ml::api::instanttest
