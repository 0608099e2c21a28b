// The results of the nodes of one instant test, for code that waits for them:
// requests go out when each node is due and their answers are taken as they
// come, so a slow answer holds back no other node. Each request is the one
// `test get-results` sends; nothing is logged on failure, since a caller that
// will ask again treats some failures as passing. ReportPollFailure logs one
// the ordinary way.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/api_instanttest.h"
#include "internal/api/client_provider.h"
#include "internal/api/instanttest/client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/timex/clock.h"
#include "internal/types/get_test_result_setting.h"

namespace ml::api::instanttest {

struct ResultsPoll {
  std::optional<ResultsResponse> envelope;  // the decoded answer of a success
  int status_code = 0;                      // 0 when no answer came
  std::string status;                       // "503 Service Unavailable"
  std::string retry_after;                  // the answer's Retry-After header, as sent
  // How long that header asks to wait, when it says (a past date: no wait).
  std::optional<std::chrono::nanoseconds> asked_pause;
  size_t answer_bytes = 0;
  Error error;
  // The whole answer of a failure, for reporting it.
  std::optional<apiclient::HttpResponse> failed_response;
};

// An answer and the key its request was sent with.
struct KeyedPoll {
  size_t key = 0;
  ResultsPoll poll;
};

class InstantTestResultsPoller {
 public:
  virtual ~InstantTestResultsPoller() = default;
  // Sends the request for the setting without waiting for its answer, which
  // Receive hands back under `key`. The context's time limit and
  // cancellation (WithRequestTimeout, WithCancellation) apply to it.
  virtual void Send(const Context& ctx, size_t key, const types::GetTestResultSetting& setting) = 0;
  // Waits at most `at_most` for answers to requests sent, and returns at once
  // when one has come (with every other that came meanwhile) or a request's
  // cancellation fires; empty when none came.
  virtual std::vector<KeyedPoll> Receive(std::chrono::nanoseconds at_most) = 0;
};

// Logs the failure as GetInstantTestResults would ("API Error: %s" for each of
// the service's messages, and so on) and returns the envelope the service sent
// with it, if any.
CallResult<ResultsResponse> ReportPollFailure(const ResultsPoll& poll);

// `clock` tells the time a Retry-After date is measured from.
std::shared_ptr<InstantTestResultsPoller> NewInstantTestResultsPollerFromAPI(
    std::shared_ptr<apiclient::InstantTestAPI> api, std::shared_ptr<timex::Clock> clock);

// Takes the API client from the provider; the provider's error is returned as is.
Result<std::shared_ptr<InstantTestResultsPoller>> NewInstantTestResultsPoller(const Context& ctx,
                                                                              const api::APIClientProvider& provider,
                                                                              std::shared_ptr<timex::Clock> clock);

}  // namespace ml::api::instanttest
