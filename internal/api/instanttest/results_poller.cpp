/*
 * Sends result requests without waiting and later collects whichever answers have come. Send hands
 * the caller's key to the API handle, and Receive returns it beside the answer, so matching the
 * two needs no table here. toPoll flattens each answer into a ResultsPoll without logging it. A
 * caller that gives up on a failed poll passes it to ReportPollFailure, which reads and logs the
 * kept response.
 */
#include "internal/api/instanttest/results_poller.h"

#include <utility>

#include "internal/api/error_handling.h"
#include "internal/httpx/retry_after.h"
#include "internal/log/logger.h"

namespace ml::api::instanttest {
namespace {

template <class T>
T valueOrZero(const types::Value<T>& value) {
  return value.IsSet() ? value.Get() : T{};
}

ResultsPoll toPoll(apiclient::ApiResult<ResultsResponse> result, const timex::Clock& clock) {
  ResultsPoll poll;
  // The error is moved out here, so the success test below has to look at poll.error and no longer
  // at result.error.
  poll.error = std::move(result.error);
  if (result.response) {
    // These fields are copied out first because a failed response is moved away as a whole further
    // down.
    poll.status_code = result.response->status_code;
    poll.status = result.response->status;
    poll.retry_after = apiclient::HeaderValue(result.response->headers, "Retry-After");
    // Retry-After may be a number of seconds or a date, and only a date needs the wall clock: 120
    // means two minutes at whatever time, while a date 30 seconds ahead means 30 seconds.
    if (!poll.retry_after.empty()) poll.asked_pause = httpx::ParseRetryAfter(poll.retry_after, clock.WallNow());
    poll.answer_bytes = result.response->body.size();
  }
  if (!poll.error) {
    // A poll holds an envelope or a failed response, never both; the response of a success is
    // dropped once its fields are copied.
    poll.envelope = std::move(result.model);
  } else {
    poll.failed_response = std::move(result.response);
  }
  return poll;
}

class instantTestResultsPollerImpl : public InstantTestResultsPoller {
 public:
  instantTestResultsPollerImpl(std::shared_ptr<apiclient::InstantTestAPI> api, std::shared_ptr<timex::Clock> clock)
      : api_(std::move(api)), clock_(std::move(clock)) {}

  void Send(const Context& ctx, size_t key, const types::GetTestResultSetting& setting) override {
    const int64_t run_id = valueOrZero(setting.InstantTestID);
    const int32_t node_id = valueOrZero(setting.NodeID);
    log::Debug("Polling instant test results for Test Run ID: %d, Node ID: %d, Step ID: %d", run_id, node_id,
               valueOrZero(setting.StepID));
    // The same request as GetInstantTestResults: the node always, the step
    // only when one was asked for.
    auto request = api_->V4InstanttestsInstantTestIdGet(ctx, run_id).NodeId(node_id);
    if (setting.StepID.IsSet()) request.StepId(setting.StepID.Get());
    // Keys are not checked for repeats, so two open requests under one key would give answers the
    // caller cannot tell apart.
    api_->V4InstanttestsInstantTestIdGetSend(key, request);
  }

  std::vector<KeyedPoll> Receive(std::chrono::nanoseconds at_most) override {
    std::vector<KeyedPoll> polls;
    for (auto& [key, result] : api_->V4InstanttestsInstantTestIdGetReceive(at_most)) {
      // The clock is read as each answer is converted, so a Retry-After date is measured from then
      // and not from when the request was sent.
      polls.push_back(KeyedPoll{static_cast<size_t>(key), toPoll(std::move(result), *clock_)});
    }
    return polls;
  }

 private:
  std::shared_ptr<apiclient::InstantTestAPI> api_;
  std::shared_ptr<timex::Clock> clock_;
};

}  // namespace

// Meant for failed polls: on a successful one HandleAPIError returns at once, and the result has
// neither error nor envelope, even though the poll has one. A 500 answer also yields no envelope,
// and its body is logged only at debug level.
CallResult<ResultsResponse> ReportPollFailure(const ResultsPoll& poll) {
  CallResult<ResultsResponse> out;
  out.error = poll.error;
  HandleAPIError<ResultsResponse>(poll.error, poll.failed_response, apiclient::Nullable<ResultsResponse>(),
                                  [&out](const ResultsResponse* envelope) {
                                    if (envelope != nullptr) out.envelope = *envelope;
                                    LogMessageModelErrorMessages(envelope != nullptr ? envelope->Errors : std::nullopt);
                                  });
  return out;
}

std::shared_ptr<InstantTestResultsPoller> NewInstantTestResultsPollerFromAPI(
    std::shared_ptr<apiclient::InstantTestAPI> api, std::shared_ptr<timex::Clock> clock) {
  return std::make_shared<instantTestResultsPollerImpl>(std::move(api), std::move(clock));
}

Result<std::shared_ptr<InstantTestResultsPoller>> NewInstantTestResultsPoller(const Context& ctx,
                                                                              const api::APIClientProvider& provider,
                                                                              std::shared_ptr<timex::Clock> clock) {
  ML_ASSIGN_OR_RETURN(std::shared_ptr<apiclient::APIClient> client, provider.GetAPIClient(ctx));
  // The clock must not be null, because Receive dereferences it for each answer.
  return NewInstantTestResultsPollerFromAPI(client->InstantTestAPI(), std::move(clock));
}

}  // namespace ml::api::instanttest
