/*
 * Sends the instant-test operations through the API library and turns each library result into a
 * CallResult. An operation logs what it is about to do, builds and executes its request, and
 * passes the outcome to finishCall, which either moves out the decoded answer or has
 * HandleAPIError read the service's error envelope so that its messages are logged.
 * NewInstantTestClient gets the library client from the provider and hands its instant-test handle
 * to NewInstantTestClientFromAPI, which also prepares the field filter used when results are
 * fetched.
 */
#include "internal/api/instanttest/client.h"

#include <utility>

#include "apiclient/api_instanttest.h"
#include "apiclient/model/json_rewrite.h"
#include "internal/api/error_handling.h"
#include "internal/log/logger.h"
#include "internal/redact/secret_fields.h"

namespace ml::api::instanttest {
namespace {

// Keeps the decoded answer, or on failure the envelope the service sent with
// its error status, after logging the service's own explanations.
template <class Envelope>
CallResult<Envelope> finishCall(apiclient::ApiResult<Envelope> result) {
  CallResult<Envelope> out;
  out.error = result.error;
  // Set before success and failure part ways, so both report the size; it stays 0 when no response
  // came.
  if (result.response) out.answer_bytes = result.response->body.size();
  if (!result.error) {
    out.envelope = std::move(result.model);
    out.written = std::move(result.written);
    out.written_whole = std::move(result.written_whole);
    return out;
  }
  // The lambda runs, if at all, before HandleAPIError returns, so capturing `out` by reference
  // holds. A 500 answer or a body that does not decode ends inside HandleAPIError without reaching
  // the lambda; then out.envelope stays empty and out.error alone tells of the failure.
  HandleAPIError<Envelope>(result.error, result.response, apiclient::Nullable<Envelope>(),
                           [&out](const Envelope* envelope) {
                             if (envelope != nullptr) out.envelope = *envelope;
                             // A body of JSON null arrives here as a null pointer; std::nullopt
                             // then picks the overload that logs nothing.
                             LogMessageModelErrorMessages(envelope != nullptr ? envelope->Errors : std::nullopt);
                           });
  return out;
}

// The request is logged with its passwords masked; the masking copy is made
// only when the line is written.
template <class Request>
void debugRequest(const Request& request) {
  if (log::DebugEnabled()) log::Debug("Instant Test Request: %+v", redact::DescribeMasked(request));
}

// An unset value reads as T{}, which is 0 for the IDs here, so the result does not tell an unset
// ID from a 0 that was given.
template <class T>
T valueOrZero(const types::Value<T>& value) {
  return value.IsSet() ? value.Get() : T{};
}

class instantTestClientImpl : public InstantTestClient {
 public:
  instantTestClientImpl(std::shared_ptr<apiclient::InstantTestAPI> api,
                        std::unique_ptr<apiclient::jsonrewrite::KeptFields> fields_read)
      : instantTestClient(std::move(api)), fields_read_(std::move(fields_read)) {}

  CallResult<RunResponse> RunFullInstantTest(const Context& ctx, FullInstantTestRequest definition) override {
    log::Info("Sending full instant test request to API");
    // Has to come before the std::move below, after which the definition's content can no longer
    // be relied on.
    debugRequest(definition);
    log::Trace("Calling V4InstanttestsPost API");
    auto result = instantTestClient->V4InstanttestsPost(ctx)
                      .OnDemand(true)
                      .MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel(std::move(definition))
                      .Execute();
    log::Trace("Received response from V4InstanttestsPost API");
    return finishCall(std::move(result));
  }

  CallResult<RunResponse> RunInstantTestFromScheduled(const Context& ctx, int64_t test_id,
                                                      ScheduledInstantTestRequest request) override {
    log::Info("Sending instant test request to API based on scheduled test ID: %d", test_id);
    debugRequest(request);
    log::Trace("Calling V4InstanttestsTestIdPost API");
    auto result = instantTestClient->V4InstanttestsTestIdPost(ctx, test_id)
                      .OnDemand(true)
                      .MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest(std::move(request))
                      .Execute();
    log::Trace("Received response from V4InstanttestsTestIdPost API");
    return finishCall(std::move(result));
  }

  CallResult<ResultsResponse> GetInstantTestResults(const Context& ctx,
                                                    const types::GetTestResultSetting& setting) override {
    const int64_t run_id = valueOrZero(setting.InstantTestID);
    const int32_t node_id = valueOrZero(setting.NodeID);
    // An unset step is logged as 0, although the request built below then carries no step at all.
    log::Info("Fetching instant test results for Test Run ID: %d, Node ID: %d, Step ID: %d", run_id, node_id,
              valueOrZero(setting.StepID));
    log::Trace("Calling V4InstanttestsInstantTestIdGet API");
    // The node ID is required by the operation, so it is always sent; the
    // step only when one was asked for.
    auto request = instantTestClient->V4InstanttestsInstantTestIdGet(ctx, run_id)
                       .NodeId(node_id)
                       .WrittenForm(true, fields_read_.get());
    if (setting.StepID.IsSet()) request.StepId(setting.StepID.Get());
    auto result = request.Execute();
    log::Trace("Received response from V4InstanttestsInstantTestIdGet API");
    return finishCall(std::move(result));
  }

 private:
  std::shared_ptr<apiclient::InstantTestAPI> instantTestClient;
  // Lent to each results request as a raw pointer, so it must stay alive until that request's
  // Execute has returned.
  std::unique_ptr<apiclient::jsonrewrite::KeptFields> fields_read_;  // null: the whole answer is read
};

}  // namespace

std::shared_ptr<InstantTestClient> NewInstantTestClientFromAPI(
    std::shared_ptr<apiclient::InstantTestAPI> api,
    const std::optional<std::vector<std::vector<std::string>>>& fields_read) {
  auto kept = apiclient::jsonrewrite::KeptFields::FromPaths(fields_read);
  return std::make_shared<instantTestClientImpl>(std::move(api), std::move(kept));
}

Result<std::shared_ptr<InstantTestClient>> NewInstantTestClient(
    const Context& ctx, const api::APIClientProvider& provider,
    const std::optional<std::vector<std::vector<std::string>>>& fields_read) {
  ML_ASSIGN_OR_RETURN(std::shared_ptr<apiclient::APIClient> client, provider.GetAPIClient(ctx));
  return NewInstantTestClientFromAPI(client->InstantTestAPI(), fields_read);
}

}  // namespace ml::api::instanttest
