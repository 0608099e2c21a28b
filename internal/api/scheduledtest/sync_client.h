// The scheduled-test calls of code that keeps a folder of definitions in step
// with the service. Unlike TestClient, a failure is handed back with its
// status and Retry-After and is not logged: a caller that asks again treats
// some failures as passing. ReportSyncFailure logs one the ordinary way.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/api_scheduledtest.h"
#include "apiclient/http.h"
#include "internal/api/client_provider.h"
#include "internal/api/error_handling.h"
#include "internal/api/scheduledtest/client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::api::scheduledtest {

using StatusPatchResponse = apiclient::TestsStatusResponse;

template <class T>
struct SyncCall {
  std::optional<T> envelope;  // the decoded answer of a success
  int status_code = 0;        // 0 when no answer came
  std::string status;         // "503 Service Unavailable"
  std::string retry_after;    // the answer's Retry-After header, as sent
  Error error;
  std::optional<apiclient::HttpResponse> failed_response;  // the whole answer of a failure
};

class TestSyncClient {
 public:
  virtual ~TestSyncClient() = default;
  // `test_ids` is one comma-separated text, sent as one path segment.
  virtual SyncCall<GetTestsResponse> GetTests(const Context& ctx, const std::string& test_ids) = 0;
  // Asks for the stored test in the answer.
  virtual SyncCall<TestPostResponse> CreateTest(const Context& ctx, const TestDefinition& definition) = 0;
  virtual SyncCall<TestPostResponse> UpdateTest(const Context& ctx, int64_t test_id,
                                                const std::vector<PatchOperation>& operations) = 0;
  // Only success matters: the answer's body is not read.
  virtual SyncCall<StatusPatchResponse> PatchTestStatus(const Context& ctx, const std::vector<StatusItem>& items) = 0;
  virtual SyncCall<DeleteResponse> DeleteTests(const Context& ctx, const std::string& test_ids) = 0;
};

// Logs the service's messages of a failed call ("API Error: %s" for each).
template <class T>
void ReportSyncFailure(const SyncCall<T>& call) {
  HandleAPIError<T>(call.error, call.failed_response, apiclient::Nullable<T>(),
                    [](const T* envelope) { LogMessageModelErrorMessages(envelope->Errors); });
}

std::shared_ptr<TestSyncClient> NewTestSyncClientFromAPI(std::shared_ptr<apiclient::APIClient> owner,
                                                         std::shared_ptr<apiclient::TestAPI> api);

// Takes the API client from the provider; the provider's error is returned as is.
Result<std::shared_ptr<TestSyncClient>> NewTestSyncClient(const Context& ctx, const api::APIClientProvider& provider);

}  // namespace ml::api::scheduledtest
