/*
 * Implements the scheduled-test operations on the API library's test service. Calls other than
 * PatchTestStatus execute their request and go through Finish, which moves the answer into a
 * CallResult and, on an error, lets ReportFailure read and log the service's envelope.
 * PatchTestStatus decodes the raw response body itself, and GetEnumerations adds a check before
 * the request and another after Finish. NewTestClient gets the API client from the provider and
 * stores it beside the service handle taken from it.
 */
#include "internal/api/scheduledtest/client.h"

#include <map>
#include <utility>

#include "apiclient/api_scheduledtest.h"
#include "apiclient/client.h"
#include "apiclient/model/json_rewrite.h"
#include "internal/api/error_handling.h"
#include "internal/jsonx/value.h"
#include "internal/log/logger.h"

namespace ml::api::scheduledtest {
namespace {

// Reads the service's error envelope from a failed answer, logs its messages
// and keeps it as the call's result.
template <class Envelope>
void ReportFailure(const apiclient::ApiResult<Envelope>& executed, CallResult<Envelope>& result) {
  // The lambda runs, if at all, before HandleAPIError returns, so the reference to `result` holds.
  // When HandleAPIError stops early, on a 500 answer or a body that does not decode, `result`
  // keeps whatever envelope Finish moved in from the library's own model.
  HandleAPIError<Envelope>(
      executed.error, executed.response, apiclient::Nullable<Envelope>(), [&result](const Envelope* envelope) {
        // A body of JSON null comes here as a null pointer. It clears an envelope taken from the
        // library's model, and the empty list logs nothing.
        if (envelope == nullptr) {
          result.envelope.reset();
          LogMessageModelErrorMessages(std::vector<apiclient::MarrowlakeTarnwickViewModelsMessageModel>{});
          return;
        }
        result.envelope = *envelope;
        LogMessageModelErrorMessages(envelope->Errors);
      });
}

// Moves the model and the written forms out of `executed` but leaves its error and response in
// place, since ReportFailure still reads both afterwards. The envelope from the model is set
// first, so that one read from the error body can replace it.
template <class Envelope>
CallResult<Envelope> Finish(apiclient::ApiResult<Envelope>&& executed) {
  CallResult<Envelope> result{std::move(executed.model), executed.error};
  if (executed.response) result.answer_bytes = executed.response->body.size();
  result.written = std::move(executed.written);
  result.written_whole = std::move(executed.written_whole);
  if (executed.error) ReportFailure(executed, result);
  return result;
}

class testClientImpl : public TestClient {
 public:
  // In client(std::move(client)) the outer name is the member and the inner one the parameter that
  // hides it; in the constructor's body the plain name would mean the parameter, already moved
  // from.
  testClientImpl(std::shared_ptr<apiclient::APIClient> owner, std::shared_ptr<apiclient::TestAPI> client,
                 std::unique_ptr<apiclient::jsonrewrite::KeptFields> fields_read)
      : owner_(std::move(owner)), client(std::move(client)), fields_read_(std::move(fields_read)) {}

  CallResult<GetTestsResponse> GetTestByIDs(const Context& ctx, const std::string& test_ids) override {
    log::Info("Sending get test request for %s", test_ids);
    log::Trace("Calling V4TestsTestIdsGet API");
    auto executed = client->V4TestsTestIdsGet(ctx, test_ids)
                        .ShowInheritedProperties(false)
                        .WrittenForm(true, fields_read_.get())
                        .Execute();
    log::Trace("Received response from V4TestsTestIdsGet API");
    return Finish(std::move(executed));
  }

  CallResult<DeleteResponse> DeleteTest(const Context& ctx, const std::string& test_ids) override {
    log::Info("Sending delete test request for %s", test_ids);
    log::Trace("Calling V4TestsTestIdsDelete API");
    auto executed = client->V4TestsTestIdsDelete(ctx, test_ids).Execute();
    log::Trace("Received response from V4TestsTestIdsDelete API");
    return Finish(std::move(executed));
  }

  CallResult<StatusResponse> PatchTestStatus(const Context& ctx, const std::vector<StatusItem>& items) override;

  CallResult<EnumerationResponse> GetEnumerations(const Context& ctx,
                                                  const std::vector<EnumerationSection>& sections) override;

  CallResult<TestPostResponse> CreateTest(const Context& ctx, TestDefinition definition) override {
    log::Info("Sending create test request");
    log::Trace("Calling V4TestsPost API");
    auto executed = client->V4TestsPost(ctx)
                        .ObjectDetails(true)
                        .MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel(std::move(definition))
                        .Execute();
    log::Trace("Received response from V4TestsPost API");
    return Finish(std::move(executed));
  }

  CallResult<TestPostResponse> UpdateTest(const Context& ctx, int64_t test_id,
                                          const std::vector<PatchOperation>& operations) override {
    log::Info("Sending update test request for %d", test_id);
    log::Trace("Calling V4TestsTestIdPatch API");
    auto executed = client->V4TestsTestIdPatch(ctx, test_id)
                        .ObjectDetails(true)
                        .MicrosoftAspNetCoreJsonPatchOperationsOperation(operations)
                        .Execute();
    log::Trace("Received response from V4TestsTestIdPatch API");
    return Finish(std::move(executed));
  }

 private:
  // Keeps the API client alive for as long as the service handle taken from it. Members are
  // destroyed in reverse order of declaration, so standing before `client` means the handle is let
  // go first.
  std::shared_ptr<apiclient::APIClient> owner_;
  std::shared_ptr<apiclient::TestAPI> client;
  // Read by GetTestByIDs alone, which lends it to the request as a raw pointer; it must outlive
  // that Execute call.
  std::unique_ptr<apiclient::jsonrewrite::KeptFields> fields_read_;  // null: the whole answer is read
};

// Bypasses Finish, so answer_bytes stays 0 and no written form is set. With no response or an
// empty body there is nothing to decode, and the call's own error goes back without an envelope. A
// failed call that did bring a body is decoded like a success, and its envelope is returned
// together with the error.
CallResult<StatusResponse> testClientImpl::PatchTestStatus(const Context& ctx, const std::vector<StatusItem>& items) {
  log::Info("Sending status patch test request");
  log::Trace("Calling V4TestsStatusPatch API");
  auto executed =
      client->V4TestsStatusPatch(ctx).MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel(items).Execute();
  log::Trace("Received response from V4TestsStatusPatch API");
  // The library's envelope declares one status item, but the service answers
  // with a list under data.tests, so the body is read again into our own record.
  if (!executed.response.has_value() || executed.response->body.empty()) return {std::nullopt, executed.error};
  // The body is parsed and written out again, so Decode reads the writer's form of the JSON and
  // not the bytes as sent. A failure in any of the three steps ends the call with that step's
  // error and no envelope.
  Result<jsonx::Value> generic = jsonx::Parse(executed.response->body);
  if (!generic.ok()) return {std::nullopt, generic.error()};
  std::string normalised;
  Status written = jsonx::Write(*generic, normalised);
  if (!written.ok()) return {std::nullopt, written.error()};
  Result<StatusResponse> record = apiclient::Decode<StatusResponse>(normalised);
  if (!record.ok()) return {std::nullopt, record.error()};
  // Messages are logged only when the call failed; those in a successful answer stay in the
  // envelope for the caller to look at.
  if (executed.error) LogMessageModelErrorMessages(record->Errors);
  return {std::move(record).value(), executed.error};
}

CallResult<EnumerationResponse> testClientImpl::GetEnumerations(const Context& ctx,
                                                                const std::vector<EnumerationSection>& sections) {
  // Refused before anything is logged or sent, so a request never goes out for an empty list.
  if (sections.empty()) return {std::nullopt, Error::New("no enumeration sections specified")};
  log::Info("Sending get enumerations request for %d sections", sections.size());
  log::Debug("Fetching enumerations for sections: %v", sections);
  log::Trace("Calling V4TestsEnumerationGet API");
  auto request = client->V4TestsEnumerationGet(ctx);
  for (const auto& section : sections) {
    // The setter is a pointer to a member function of the request, called with true to switch the
    // section on. It is null for a name not in the switch table, and such a section is passed over
    // without an error.
    if (EnumerationSwitch setter = EnumerationSwitchOf(section.Get())) (request.*setter)(true);
  }
  auto executed = request.Execute();
  if (executed.response.has_value()) {
    // Logged before `executed` is handed to Finish, which moves parts out of it.
    log::Trace("V4TestsEnumerationGet API call completed with HTTP status: %s", executed.response->status);
  }
  CallResult<EnumerationResponse> result = Finish(std::move(executed));
  // The enrichment relies on complete lists; a partial answer is a failure.
  if (result.envelope.has_value() && !result.envelope->Completed.value_or(false)) {
    // A missing Completed counts as false. The envelope stays in the result beside this error, so
    // a caller has to check the error before relying on the lists.
    result.error = Error::New("enumeration fetch returned incomplete status");
  }
  return result;
}

}  // namespace

Result<std::shared_ptr<TestClient>> NewTestClient(
    const Context& ctx, const api::APIClientProvider& provider,
    const std::optional<std::vector<std::vector<std::string>>>& fields_read) {
  ML_ASSIGN_OR_RETURN(auto api_client, provider.GetAPIClient(ctx));
  // Taken in a statement of its own, before api_client is moved: within one argument list the
  // order of evaluation is not fixed, and the pointer could already be empty.
  auto service = api_client->TestAPI();
  auto kept = apiclient::jsonrewrite::KeptFields::FromPaths(fields_read);
  return std::shared_ptr<TestClient>(
      std::make_shared<testClientImpl>(std::move(api_client), std::move(service), std::move(kept)));
}

}  // namespace ml::api::scheduledtest
