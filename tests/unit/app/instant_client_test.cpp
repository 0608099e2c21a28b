// The instant-test adapter: parameters sent, log lines, and failed calls.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "apiclient/generic_error.h"
#include "instant_log_capture.h"
#include "internal/api/instanttest/client.h"

namespace ml::api::instanttest {
namespace {

using apiclient::ApiResult;
using apiclient::ApiV4InstanttestsInstantTestIdGetRequest;
using apiclient::ApiV4InstanttestsPostRequest;
using apiclient::ApiV4InstanttestsTestIdPostRequest;
using apiclient::HttpResponse;
using testing_support::InstantLogCapture;

// Plays the API client's part without a network. A request made here points back at the fake
// through ApiService, so executing it ends in the matching Execute override, which keeps a copy
// for the test to inspect and hands back the prepared result.
class fakeInstantTestAPI : public apiclient::InstantTestAPI {
 public:
  // Shared by the scheduled and the full run. Left untouched it has neither model nor error, which
  // the adapter reports as a call without an error.
  ApiResult<RunResponse> run_result;
  ApiResult<ResultsResponse> results_result;
  // These stay empty until an Execute override runs, so has_value() proves that the request was
  // executed and not merely created.
  std::optional<ApiV4InstanttestsPostRequest> full;
  std::optional<ApiV4InstanttestsTestIdPostRequest> scheduled;
  std::optional<ApiV4InstanttestsInstantTestIdGetRequest> results;

  ApiV4InstanttestsPostRequest V4InstanttestsPost(const Context& ctx) override {
    ApiV4InstanttestsPostRequest r;
    r.ctx = ctx;
    // A plain pointer to the fake. The recorded copies are members of that same fake, so they do
    // not outlive what they point to.
    r.ApiService = this;
    return r;
  }
  ApiResult<RunResponse> V4InstanttestsPostExecute(const ApiV4InstanttestsPostRequest& r) override {
    full = r;
    return run_result;
  }
  ApiV4InstanttestsTestIdPostRequest V4InstanttestsTestIdPost(const Context& ctx, int64_t testId) override {
    ApiV4InstanttestsTestIdPostRequest r;
    r.ctx = ctx;
    r.ApiService = this;
    // The ID is fixed when the request is created. onDemand and the body are not set here, so when
    // a test finds them the adapter must have added them.
    r.testId = testId;
    return r;
  }
  ApiResult<RunResponse> V4InstanttestsTestIdPostExecute(const ApiV4InstanttestsTestIdPostRequest& r) override {
    scheduled = r;
    return run_result;
  }
  ApiV4InstanttestsInstantTestIdGetRequest V4InstanttestsInstantTestIdGet(const Context& ctx,
                                                                          int64_t instantTestId) override {
    ApiV4InstanttestsInstantTestIdGetRequest r;
    r.ctx = ctx;
    r.ApiService = this;
    r.instantTestId = instantTestId;
    return r;
  }
  ApiResult<ResultsResponse> V4InstanttestsInstantTestIdGetExecute(
      const ApiV4InstanttestsInstantTestIdGetRequest& r) override {
    // A later call replaces the earlier request, which lets a table test reuse one fake for its
    // cases.
    results = r;
    return results_result;
  }
};

// A failed exchange as the API client reports it.
template <class T>
ApiResult<T> failed(int status, const std::string& status_text, const std::string& body) {
  // The model stays unset, so an envelope that comes out of a failed call can have been read only
  // from the body text.
  ApiResult<T> result;
  HttpResponse response;
  response.status_code = status;
  response.status = status_text;
  response.body = body;
  result.response = response;
  result.error = apiclient::NewGenericOpenAPIError(body, status_text);
  return result;
}

// GoogleTest builds a new fixture for each test, so recorded requests and prepared results do not
// carry over from one test to the next.
class InstantClientTest : public ::testing::Test {
 protected:
  std::shared_ptr<fakeInstantTestAPI> api_ = std::make_shared<fakeInstantTestAPI>();
  // Needs api_ to be built already. Members are initialised in declaration order, so this one has
  // to stay below api_.
  std::shared_ptr<InstantTestClient> client_ = NewInstantTestClientFromAPI(api_);
  Context ctx_ = Context::Background();
};

TEST_F(InstantClientTest, RunFullInstantTestSendsOnDemandAndTheBody) {
  RunResponse answer;
  answer.Completed = true;
  api_->run_result.model = answer;
  FullInstantTestRequest definition;
  definition.Url.Set("https://example.com");
  InstantLogCapture log;
  auto got = client_->RunFullInstantTest(ctx_, definition);
  EXPECT_FALSE(got.error);
  ASSERT_TRUE(got.envelope.has_value());
  EXPECT_EQ(got.envelope->Completed, true);
  ASSERT_TRUE(api_->full.has_value());
  EXPECT_EQ(api_->full->onDemand, true);
  EXPECT_EQ(api_->full->marrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel, definition);
  // Compares the whole captured text, so an additional line at this verbosity would fail the test
  // as well.
  EXPECT_EQ(log.All(), "Sending full instant test request to API\n");
}

TEST_F(InstantClientTest, RunFromScheduledSendsTheTestID) {
  ScheduledInstantTestRequest request;
  request.TokenIds = std::vector<int32_t>{4};
  InstantLogCapture log;
  auto got = client_->RunInstantTestFromScheduled(ctx_, 123, request);
  EXPECT_FALSE(got.error);
  ASSERT_TRUE(api_->scheduled.has_value());
  EXPECT_EQ(api_->scheduled->testId, 123);
  EXPECT_EQ(api_->scheduled->onDemand, true);
  // The field is compared with a plain request, so an unset body would not count as equal.
  EXPECT_EQ(api_->scheduled->marrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest, request);
  EXPECT_EQ(log.All(), "Sending instant test request to API based on scheduled test ID: 123\n");
}

TEST_F(InstantClientTest, DebugRequestLinesMaskPasswords) {
  ScheduledInstantTestRequest request;
  request.Authentication.emplace();
  // Both secrets in this test begin with "hunter", so one search of the log covers the scheduled
  // and the full request.
  request.Authentication->Password.Set("hunter2");
  request.Authentication->UserName.Set("svc");
  request.Authentication->PasswordIds = std::vector<int32_t>{7};
  FullInstantTestRequest definition;
  definition.RequestSettings.emplace();
  definition.RequestSettings->Authentication.emplace();
  definition.RequestSettings->Authentication->Password.Set("hunter3");

  // The higher verbosity brings out the debug lines holding the request bodies. The tests with a
  // default capture expect just the info line.
  InstantLogCapture log(2);
  (void)client_->RunInstantTestFromScheduled(ctx_, 1, request);
  (void)client_->RunFullInstantTest(ctx_, definition);
  const std::string all = log.All();
  EXPECT_NE(all.find("Instant Test Request: "), std::string::npos) << all;
  EXPECT_EQ(all.find("hunter"), std::string::npos) << all;
  EXPECT_NE(all.find("[SECRET]"), std::string::npos) << all;
  EXPECT_NE(all.find("svc"), std::string::npos) << "only secrets are masked: " << all;
  // The request that is sent keeps the real password.
  EXPECT_EQ(
      *api_->scheduled->marrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest->Authentication->Password.Get(),
      "hunter2");
}

TEST_F(InstantClientTest, ResultsParameters) {
  // want_step is optional because a step that is not sent and a step sent as 0 are different
  // requests.
  struct Case {
    types::GetTestResultSetting setting;
    int64_t want_path_id;
    int32_t want_node;
    std::optional<int32_t> want_step;
    const char* want_log;
  };
  types::GetTestResultSetting all;
  all.InstantTestID = types::ValueOf<int64_t>(5);
  all.NodeID = types::ValueOf<int32_t>(7);
  all.StepID = types::ValueOf<int32_t>(2);
  types::GetTestResultSetting noStep = all;
  // An unset step is left out of the request but logged as 0. The noStep and zeroStep cases
  // therefore expect the same log line and differ only in stepId: nullopt against 0.
  noStep.StepID = types::Value<int32_t>();
  types::GetTestResultSetting zeroStep = all;
  zeroStep.StepID = types::ValueOf<int32_t>(0);
  const Case cases[] = {
      {all, 5, 7, 2, "Fetching instant test results for Test Run ID: 5, Node ID: 7, Step ID: 2\n"},
      {noStep, 5, 7, std::nullopt, "Fetching instant test results for Test Run ID: 5, Node ID: 7, Step ID: 0\n"},
      {zeroStep, 5, 7, 0, "Fetching instant test results for Test Run ID: 5, Node ID: 7, Step ID: 0\n"},
      {types::GetTestResultSetting{}, 0, 0, std::nullopt,
       "Fetching instant test results for Test Run ID: 0, Node ID: 0, Step ID: 0\n"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps the lines of earlier cases out of the exact comparison
    // below.
    InstantLogCapture log;
    (void)client_->GetInstantTestResults(ctx_, c.setting);
    ASSERT_TRUE(api_->results.has_value());
    EXPECT_EQ(api_->results->instantTestId, c.want_path_id);
    EXPECT_EQ(api_->results->nodeId, c.want_node) << "the node ID is always sent";
    EXPECT_EQ(api_->results->stepId, c.want_step);
    EXPECT_EQ(log.All(), c.want_log);
  }
}

TEST_F(InstantClientTest, FailedCalls) {
  // want_log is compared as a prefix of what follows the info line. In the first case the body
  // lists two errors: "node offline" gives one line, and the null message still gives a line, with
  // nothing after the colon.
  struct Case {
    const char* name;
    ApiResult<RunResponse> result;
    bool want_envelope;
    std::string want_log;  // after the info line
  };
  const Case cases[] = {
      {"error envelope: its messages are logged and it is returned",
       failed<RunResponse>(400, "400 Bad Request",
                           R"({"completed":false,"errors":[{"message":"node offline"},{"message":null}]})"),
       true, "Error: API Error: node offline\nError: API Error: \n"},
      {"500: nothing read, nothing logged at this verbosity",
       failed<RunResponse>(500, "500 Internal Server Error", R"({"errors":[{"message":"boom"}]})"), false, ""},
      {"empty error body", failed<RunResponse>(404, "404 Not Found", ""), false, ""},
      {"body that is not an envelope", failed<RunResponse>(502, "502 Bad Gateway", "<html>"), false,
       "Error: Error parsing error response body: "},
  };
  for (const auto& c : cases) {
    api_->run_result = c.result;
    InstantLogCapture log;
    auto got = client_->RunInstantTestFromScheduled(ctx_, 1, ScheduledInstantTestRequest{});
    ASSERT_TRUE(got.error) << c.name;
    // The adapter must hand the error on as it came: same message, and still recognisable as the
    // API client's own error type.
    EXPECT_EQ(got.error.Message(), c.result.error.Message()) << c.name;
    EXPECT_NE(got.error.As<apiclient::GenericOpenAPIError>(), nullptr) << c.name;
    EXPECT_EQ(got.envelope.has_value(), c.want_envelope) << c.name;
    ASSERT_FALSE(log.lines.empty());
    // Cuts off the first line, which announces the request, so that just the lines about the
    // failure are left.
    const std::string rest = log.All().substr(log.lines[0].size());
    // A prefix is enough because the parse error ends in text that the table does not spell out.
    EXPECT_EQ(rest.substr(0, c.want_log.size()), c.want_log) << c.name << ": " << rest;
    // An empty prefix matches whatever was logged, so the cases that expect silence need this
    // exact check too.
    if (c.want_log.empty()) {
      EXPECT_EQ(rest, "") << c.name;
    }
  }
}

TEST(InstantClientFactoryTest, NeedsAnAPIClientInTheContext) {
  // A background context carries no API client, so the factory has to answer with an error instead
  // of a client.
  auto got = NewInstantTestClient(Context::Background(), *NewAPIClientProvider());
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "API client not found in context");
}

}  // namespace
}  // namespace ml::api::instanttest
