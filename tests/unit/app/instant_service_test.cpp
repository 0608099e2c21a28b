// The instant-test service: its own checks, error wrapping and answer handling.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/service/instanttest/service.h"
#include "internal/types/input_errors.h"

namespace ml::service::instanttest {
namespace {

using api::instanttest::CallResult;
using api::instanttest::ResultsResponse;
using api::instanttest::RunResponse;

// Takes the API adapter's place below the service. It notes each call by name before answering, so
// an empty list proves that the service stopped before sending something.
class fakeClient : public api::instanttest::InstantTestClient {
 public:
  // One answer serves both ways of starting a run, which lets a single table drive the two of
  // them.
  CallResult<RunResponse> run_answer;
  CallResult<ResultsResponse> results_answer;
  std::vector<std::string> calls;
  std::optional<int64_t> scheduled_id;
  std::optional<types::GetTestResultSetting> setting;

  CallResult<RunResponse> RunFullInstantTest(const Context&, FullInstantTestRequest) override {
    calls.push_back("RunFullInstantTest");
    return run_answer;
  }
  CallResult<RunResponse> RunInstantTestFromScheduled(const Context&, int64_t test_id,
                                                      ScheduledInstantTestRequest) override {
    calls.push_back("RunInstantTestFromScheduled");
    scheduled_id = test_id;
    return run_answer;
  }
  CallResult<ResultsResponse> GetInstantTestResults(const Context&, const types::GetTestResultSetting& s) override {
    calls.push_back("GetInstantTestResults");
    setting = s;
    return results_answer;
  }
};

// With an empty error both checks pass; with one set, both fail with exactly that error.
class fakeValidator : public validation::instanttest::InstantTestValidator {
 public:
  Error error;
  // Mutable because the validation methods are const and still have to count.
  mutable int calls = 0;
  Status ValidateFullInstantTestPostRequest(const FullInstantTestRequest&) const override {
    ++calls;
    return error ? Status(error) : Status::Ok();
  }
  Status ValidateScheduledInstantTestPostRequest(const ScheduledInstantTestRequest&) const override {
    ++calls;
    return error ? Status(error) : Status::Ok();
  }
};

// The JSON is recorded before the error check, so a failing processor also shows what it was
// given. The "OUT " prefix tells processed output from raw JSON.
class fakeProcessor : public output::OutputProcessor {
 public:
  Error error;
  std::vector<std::string> seen;
  Result<std::string> ProcessResponse(std::string_view json) override {
    seen.emplace_back(json);
    if (error) return error;
    return "OUT " + std::string(json);
  }
};

RunResponse runAnswer(std::optional<bool> completed, std::optional<int64_t> id) {
  RunResponse r;
  r.Completed = completed;
  // Without an ID the Data object itself is missing, not just the ID inside it. The "no data" case
  // relies on this.
  if (id) {
    r.Data.emplace();
    r.Data->Id = id;
  }
  return r;
}

// A zero argument leaves the field unset: setting(5, 0) has a run ID and no node ID at all.
types::GetTestResultSetting setting(int64_t run, int32_t node) {
  types::GetTestResultSetting s;
  if (run) s.InstantTestID = types::ValueOf(run);
  if (node) s.NodeID = types::ValueOf(node);
  return s;
}

class InstantServiceTest : public ::testing::Test {
 protected:
  // Builds a new service on each call around the same fakes, so a test can change a fake between
  // calls and see the effect.
  std::shared_ptr<InstantTestService> service() { return NewInstantTestService(client_, validator_, processor_); }
  static ScheduledInstantTestRequest someNodes() {
    ScheduledInstantTestRequest r;
    r.NodesIds.emplace(1);
    return r;
  }

  std::shared_ptr<fakeClient> client_ = std::make_shared<fakeClient>();
  std::shared_ptr<fakeValidator> validator_ = std::make_shared<fakeValidator>();
  std::shared_ptr<fakeProcessor> processor_ = std::make_shared<fakeProcessor>();
  Context ctx_ = Context::Background();
};

TEST_F(InstantServiceTest, ScheduledRunWithTestIDZeroSendsNothing) {
  // The request names nodes, so the zero ID is the one thing to object to. The validator count of
  // 0 further down shows that the ID is checked before the request.
  auto got = service()->RunFromScheduledTest(ctx_, 0, someNodes());
  ASSERT_FALSE(got.ok());
  const auto* input = got.error().As<types::InputErrors>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Issues, std::vector<std::string>{
                               "to run a scheduled test as an instant test, the testID must be provided and non-zero"});
  EXPECT_FALSE(input->ShowUsage);
  EXPECT_EQ(validator_->calls, 0);
  EXPECT_TRUE(client_->calls.empty());
}

TEST_F(InstantServiceTest, ValidationFailureIsReturnedUnchangedAndNothingSent) {
  // The same error must come out of both flows with its message and type intact, without the
  // prefix that a failed API call gets.
  validator_->error = types::NewInputError(nullptr, "at least one node ID must be specified", false);
  auto scheduled = service()->RunFromScheduledTest(ctx_, 4, ScheduledInstantTestRequest{});
  auto full = service()->RunFromDefinition(ctx_, FullInstantTestRequest{});
  // Pointers let one loop check both results without copying them.
  for (const auto* got : {&scheduled, &full}) {
    ASSERT_FALSE(got->ok());
    EXPECT_EQ(got->error().Message(), validator_->error.Message());
    EXPECT_NE(got->error().As<types::InputErrors>(), nullptr);
  }
  EXPECT_TRUE(client_->calls.empty());
}

// Each case is run from a scheduled test and from a definition. An answer counts as success only
// when completion is true, a run ID is present and the output step works; otherwise the error
// names the first of these that fails.
TEST_F(InstantServiceTest, RunAnswers) {
  struct Case {
    const char* name;
    CallResult<RunResponse> answer;
    Error processor_error;
    std::string want_error;  // empty: success
  };
  const Error http = types::NewInputError(nullptr, "kept kind", false);
  const Case cases[] = {
      {"completed with an ID", {runAnswer(true, 987), Error()}, Error(), ""},
      {"call failed",
       {runAnswer(false, std::nullopt), Error::New("400 Bad Request")},
       Error(),
       "failed to run instant test from %s: 400 Bad Request"},
      {"completed false despite an ID",
       {runAnswer(false, 987), Error()},
       Error(),
       "failed to format run response: completion status not returned or false"},
      {"completion absent",
       {runAnswer(std::nullopt, 987), Error()},
       Error(),
       "failed to format run response: completion status not returned or false"},
      {"no envelope at all",
       {std::nullopt, Error()},
       Error(),
       "failed to format run response: completion status not returned or false"},
      {"no data",
       {runAnswer(true, std::nullopt), Error()},
       Error(),
       "failed to format run response: no test run ID returned"},
      {"output fails",
       {runAnswer(true, 1), Error()},
       Error::New("jq broke"),
       "failed to format run response: failed to format response data: jq broke"},
  };
  for (const auto& c : cases) {
    for (bool scheduled : {true, false}) {
      client_->run_answer = c.answer;
      processor_->error = c.processor_error;
      // The processor is shared by the whole table. Without this reset, the size check and seen[0]
      // would pick up output from earlier rounds.
      processor_->seen.clear();
      auto got = scheduled ? service()->RunFromScheduledTest(ctx_, 77, someNodes())
                           : service()->RunFromDefinition(ctx_, FullInstantTestRequest{});
      if (c.want_error.empty()) {
        ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().Message();
        ASSERT_EQ(processor_->seen.size(), 1u);
        EXPECT_EQ(*got, "OUT " + processor_->seen[0]);
        EXPECT_EQ(processor_->seen[0], R"({"completed":true,"data":{"id":987}})") << "the whole envelope is printed";
        continue;
      }
      ASSERT_FALSE(got.ok()) << c.name;
      std::string want = c.want_error;
      // One case has %s in its text, for the flow's name: it becomes "failed to run instant test
      // from scheduled: 400 Bad Request" in one round and "from definition" in the other. The
      // remaining texts are the same for both flows.
      if (auto at = want.find("%s"); at != std::string::npos) {
        want.replace(at, 2, scheduled ? "scheduled" : "definition");
      }
      EXPECT_EQ(got.error().Message(), want) << c.name;
    }
  }
  // Definition runs do not touch scheduled_id, so the value from the last scheduled round is still
  // there.
  EXPECT_EQ(client_->scheduled_id, 77);
}

TEST_F(InstantServiceTest, WrappedRunErrorKeepsItsKind) {
  // The service puts its own prefix before this message. The test makes sure that the input error
  // can still be found by type beneath it.
  client_->run_answer = {std::nullopt, types::NewInputError(nullptr, "inner", false)};
  auto got = service()->RunFromDefinition(ctx_, FullInstantTestRequest{});
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().As<types::InputErrors>(), nullptr);
}

// The run ID is checked before the node ID, and the first failure ends the check: with both
// missing, the single issue is about testRunID.
TEST_F(InstantServiceTest, ResultsChecksComeFirst) {
  struct Case {
    int64_t run;
    int32_t node;
    const char* want;
  };
  const Case cases[] = {
      {0, 0, "testRunID must be provided and non-zero"},
      {0, 7, "testRunID must be provided and non-zero"},
      {5, 0, "nodeID must be provided and non-zero"},
  };
  for (const auto& c : cases) {
    auto got = service()->GetInstantTestResults(ctx_, setting(c.run, c.node));
    ASSERT_FALSE(got.ok());
    const auto* input = got.error().As<types::InputErrors>();
    ASSERT_NE(input, nullptr);
    // Comparing the whole list also shows that no second issue was added.
    EXPECT_EQ(input->Issues, std::vector<std::string>{c.want});
  }
  EXPECT_TRUE(client_->calls.empty());
}

TEST_F(InstantServiceTest, ResultsAnswers) {
  ResultsResponse answer;
  answer.Completed = true;
  client_->results_answer = {answer, Error()};
  auto got = service()->GetInstantTestResults(ctx_, setting(5, 7));
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, R"(OUT {"completed":true})");
  ASSERT_TRUE(client_->setting.has_value());
  EXPECT_EQ(client_->setting->InstantTestID.Get(), 5);

  // The envelope is still there and says completed, yet the error wins. Unlike a failed run, a
  // failed fetch gets no prefix.
  client_->results_answer = {answer, Error::New("404 Not Found")};
  got = service()->GetInstantTestResults(ctx_, setting(5, 7));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "404 Not Found") << "passed on unchanged";

  client_->results_answer = {answer, Error()};
  // The call works again here, so the failure comes from the output step, which does add a prefix.
  processor_->error = Error::New("bad query");
  got = service()->GetInstantTestResults(ctx_, setting(5, 7));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "failed to format results response data: bad query");
}

}  // namespace
}  // namespace ml::service::instanttest
