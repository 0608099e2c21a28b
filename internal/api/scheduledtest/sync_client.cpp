/*
 * Sends the scheduled-test requests and hands each outcome back as a SyncCall, without logging
 * failures. Each method of the client builds one request, executes it and passes the result
 * through toCall, which separates what a success leaves behind from what a failure does. The
 * status patch alone corrects that outcome afterwards. A client is made either from ready API
 * objects or from a provider.
 */
#include "internal/api/scheduledtest/sync_client.h"

#include <utility>

#include "apiclient/client.h"
#include "internal/log/logger.h"

namespace ml::api::scheduledtest {
namespace {

// The error decides the split, not the status code. Without an error the model becomes the
// envelope and the raw response is dropped; with one the envelope stays empty and the raw response
// is kept, which ReportSyncFailure later needs.
template <class T>
SyncCall<T> toCall(apiclient::ApiResult<T> result) {
  SyncCall<T> call;
  call.error = std::move(result.error);
  // When there is no response, status_code stays 0 and both texts stay empty. The copies are taken
  // here because the response may be moved into failed_response below.
  if (result.response) {
    call.status_code = result.response->status_code;
    call.status = result.response->status;
    call.retry_after = apiclient::HeaderValue(result.response->headers, "Retry-After");
  }
  if (!call.error) {
    call.envelope = std::move(result.model);
  } else {
    call.failed_response = std::move(result.response);
  }
  return call;
}

class testSyncClientImpl : public TestSyncClient {
 public:
  testSyncClientImpl(std::shared_ptr<apiclient::APIClient> owner, std::shared_ptr<apiclient::TestAPI> api)
      : owner_(std::move(owner)), api_(std::move(api)) {}

  SyncCall<GetTestsResponse> GetTests(const Context& ctx, const std::string& test_ids) override {
    log::Debug("Sending get test request for %s", test_ids);
    return toCall(api_->V4TestsTestIdsGet(ctx, test_ids).ShowInheritedProperties(false).Execute());
  }

  SyncCall<TestPostResponse> CreateTest(const Context& ctx, const TestDefinition& definition) override {
    log::Debug("Sending create test request");
    return toCall(api_->V4TestsPost(ctx)
                      .ObjectDetails(true)
                      .MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel(definition)
                      .Execute());
  }

  SyncCall<TestPostResponse> UpdateTest(const Context& ctx, int64_t test_id,
                                        const std::vector<PatchOperation>& operations) override {
    log::Debug("Sending update test request for %d", test_id);
    return toCall(api_->V4TestsTestIdPatch(ctx, test_id)
                      .ObjectDetails(true)
                      .MicrosoftAspNetCoreJsonPatchOperationsOperation(operations)
                      .Execute());
  }

  SyncCall<StatusPatchResponse> PatchTestStatus(const Context& ctx, const std::vector<StatusItem>& items) override {
    log::Debug("Sending status patch test request");
    SyncCall<StatusPatchResponse> call = toCall(
        api_->V4TestsStatusPatch(ctx).MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel(items).Execute());
    // The library's envelope declares one status item where the service
    // answers a list; a success is a success whatever its body.
    if (call.error && call.status_code >= 200 && call.status_code < 300) {
      // For example, a 200 whose body cannot be decoded comes back from toCall with an error and
      // the raw response. Both are cleared, status_code stays 200 and the envelope stays empty, so
      // callers must test the error and not the envelope.
      call.error = Error();
      call.failed_response.reset();
    }
    return call;
  }

  SyncCall<DeleteResponse> DeleteTests(const Context& ctx, const std::string& test_ids) override {
    log::Debug("Sending delete test request for %s", test_ids);
    return toCall(api_->V4TestsTestIdsDelete(ctx, test_ids).Execute());
  }

 private:
  // No call uses it; it keeps the API client alive as long as this object. Being declared first,
  // it is released after api_.
  std::shared_ptr<apiclient::APIClient> owner_;
  std::shared_ptr<apiclient::TestAPI> api_;
};

}  // namespace

std::shared_ptr<TestSyncClient> NewTestSyncClientFromAPI(std::shared_ptr<apiclient::APIClient> owner,
                                                         std::shared_ptr<apiclient::TestAPI> api) {
  return std::make_shared<testSyncClientImpl>(std::move(owner), std::move(api));
}

Result<std::shared_ptr<TestSyncClient>> NewTestSyncClient(const Context& ctx, const api::APIClientProvider& provider) {
  ML_ASSIGN_OR_RETURN(auto api_client, provider.GetAPIClient(ctx));
  // Fetched before the next line, which moves api_client away.
  auto service = api_client->TestAPI();
  return NewTestSyncClientFromAPI(std::move(api_client), std::move(service));
}

}  // namespace ml::api::scheduledtest
