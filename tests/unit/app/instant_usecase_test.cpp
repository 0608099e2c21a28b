// The instant-test use cases: flow choice, preparation order, results settings.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "instant_log_capture.h"
#include "internal/log/logger.h"
#include "internal/types/input_errors.h"
#include "internal/usecase/instanttest/results_getter.h"
#include "internal/usecase/instanttest/runner.h"

namespace ml::usecase::instanttest {
namespace {

using builder::instanttest::FullInstantTestRequest;
using builder::instanttest::ScheduledInstantTestRequest;
using flags::instanttest::TestGetResultsFlags;
using flags::instanttest::TestRunFlags;

using Journal = std::vector<std::string>;

// Supplies the three inputs from which the runner picks a flow: test ID, file content and test
// type. The build methods write to the journal shared with the other fakes, so the tests can
// compare the order of steps across objects.
class fakeRequest : public builder::instanttest::InstantTestRequest {
 public:
  // The journal is borrowed, not owned, and must live at least as long as the fakes that write to
  // it.
  explicit fakeRequest(Journal* journal) : journal_(journal) {}
  types::Value<types::Int> testID;
  types::Value<types::SecretString> content;
  types::Value<enums::TestType> testType;
  // Checked after the journal entry is written, so a build that fails still appears in the
  // journal.
  Error buildError;

  types::Value<types::Int> GetTestID() const override { return testID; }
  const types::Value<types::SecretString>& GetFromFileContent() const override { return content; }
  types::Value<enums::TestType> GetTestType() const override { return testType; }
  Result<ScheduledInstantTestRequest> BuildScheduledTestRequest() override {
    journal_->push_back("build scheduled");
    if (buildError) return buildError;
    return ScheduledInstantTestRequest{};
  }
  Result<FullInstantTestRequest> BuildFullTestRequest() override {
    journal_->push_back("build full");
    if (buildError) return buildError;
    return FullInstantTestRequest{};
  }

 private:
  Journal* journal_;
};

// Returns the request that the test has prepared. It writes nothing to the journal, so the
// expected journals begin with a later step.
class fakeBuilder : public builder::instanttest::InstantTestRequestBuilder {
 public:
  std::shared_ptr<fakeRequest> request;
  Error error;
  Result<std::shared_ptr<builder::instanttest::InstantTestRequest>> FromFlags(const TestRunFlags&) override {
    if (error) return error;
    // The conversion to the base pointer is spelled out because the result type expects exactly
    // that pointer. Ownership is shared, so the runner works on the very object the test has set
    // up.
    return std::shared_ptr<builder::instanttest::InstantTestRequest>(request);
  }
};

// Leaves a visible mark on the request, a URL on a full one and one token on a scheduled one. The
// defaulter looks for that mark, which proves that enrichment came first and that both worked on
// the same data.
class fakeEnricher : public enrichment::instanttest::InstantTestRequestEnricher {
 public:
  explicit fakeEnricher(Journal* journal) : journal_(journal) {}
  Error error;
  Status EnrichFullRequest(const Context&, FullInstantTestRequest* request) override {
    journal_->push_back("enrich full");
    request->Url.Set("enriched");
    return error ? Status(error) : Status::Ok();
  }
  Status EnrichScheduledRequest(const Context&, ScheduledInstantTestRequest* request) override {
    journal_->push_back("enrich scheduled");
    request->TokenIds.emplace({1});
    return error ? Status(error) : Status::Ok();
  }

 private:
  Journal* journal_;
};

// Reports what it finds in the request instead of filling in defaults. "default full after
// nothing" would mean that the enriched URL had not reached it.
class fakeDefaulter : public defaults::RequestDefaulter {
 public:
  explicit fakeDefaulter(Journal* journal) : journal_(journal) {}
  Status ApplyDefaults(std::any request) const override {
    // any_cast on the address of an any gives null on a type mismatch instead of throwing. The
    // stored type is itself a pointer, hence the double pointer, and the match is exact: a request
    // passed by value would end in the last branch.
    if (auto** full = std::any_cast<FullInstantTestRequest*>(&request)) {
      journal_->push_back(std::string("default full after ") + ((*full)->Url.Get() ? "enrich" : "nothing"));
    } else if (auto** scheduled = std::any_cast<ScheduledInstantTestRequest*>(&request)) {
      journal_->push_back(std::string("default scheduled, tokens ") +
                          std::to_string((*scheduled)->TokenIds ? (*scheduled)->TokenIds->size() : 0));
    } else {
      // An unknown kind becomes a journal entry, so it makes the test's journal comparison fail.
      journal_->push_back("default: unexpected kind");
    }
    return Status::Ok();
  }

 private:
  Journal* journal_;
};

// Has two ways to launch a run. The Run methods return finished text, while the Start methods
// return the bare answer that a waiting caller goes on with. The words "run" and "start" in the
// journal show which one the runner took.
class fakeService : public service::instanttest::InstantTestService {
 public:
  explicit fakeService(Journal* journal) : journal_(journal) {}
  std::optional<types::GetTestResultSetting> setting;
  Result<std::string> RunFromScheduledTest(const Context&, types::Int test_id, ScheduledInstantTestRequest) override {
    journal_->push_back("run scheduled " + std::to_string(test_id));
    return std::string("scheduled output");
  }
  Result<std::string> RunFromDefinition(const Context&, FullInstantTestRequest) override {
    journal_->push_back("run definition");
    return std::string("definition output");
  }
  Result<std::string> GetInstantTestResults(const Context&, const types::GetTestResultSetting& s) override {
    setting = s;
    return std::string("results output");
  }
  Result<api::instanttest::RunResponse> StartFromScheduledTest(const Context&, types::Int test_id,
                                                               ScheduledInstantTestRequest) override {
    journal_->push_back("start scheduled " + std::to_string(test_id));
    // Checked after the journal entry, so a refused start is still seen as an attempt.
    if (start_error) return start_error;
    return started;
  }
  Result<api::instanttest::RunResponse> StartFromDefinition(const Context&, FullInstantTestRequest) override {
    journal_->push_back("start definition");
    if (start_error) return start_error;
    return started;
  }
  api::instanttest::RunResponse started;
  Error start_error;

 private:
  Journal* journal_;
};

// Stands in for the waiting side and keeps the arguments it was given. Later calls overwrite them,
// so after a run they are those of the last call that set them.
class fakeWaiter : public InstantTestWaiter {
 public:
  explicit fakeWaiter(Journal* journal) : journal_(journal) {}
  Status CheckRunWait(const RunWaitOptions& options) override {
    journal_->push_back("check wait");
    checked = options;
    // An error here has to stop the runner before it prepares a request.
    return check_error ? Status(check_error) : Status::Ok();
  }
  // Returns nothing, so a report cannot change the outcome that the runner gives back.
  void ReportRunNotStarted(const Context&, const std::vector<AskedNode>& nodes, const RunWaitOptions& options,
                           const Error& why) override {
    journal_->push_back("report not started: " + why.Message());
    asked = nodes;
    checked = options;
  }
  Result<std::string> ExecuteWaitForRun(const Context&, const api::instanttest::RunResponse&,
                                        const std::vector<AskedNode>& nodes, const RunWaitOptions& options) override {
    journal_->push_back("wait for run");
    asked = nodes;
    checked = options;
    return std::string("wait output");
  }
  Result<std::string> ExecuteWaitForResults(const Context&, const types::GetTestResultSetting& s,
                                            std::chrono::nanoseconds t, std::chrono::nanoseconds i) override {
    journal_->push_back("wait for results");
    setting = s;
    timeout = t;
    interval = i;
    return std::string("waited results");
  }
  Error check_error;
  RunWaitOptions checked;
  std::vector<AskedNode> asked;
  std::optional<types::GetTestResultSetting> setting;
  std::chrono::nanoseconds timeout{0}, interval{0};

 private:
  Journal* journal_;
};

// Joins the real runner to fakes that share one journal. The journal is declared ahead of them, so
// it is destroyed after them.
class InstantRunnerTest : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test body, so request() has an object to refer to from the
  // start.
  void SetUp() override { builder_->request = std::make_shared<fakeRequest>(&journal_); }
  Result<std::string> run() {
    // No waiter is passed, so the tests that go through run() cover the flow without waiting.
    auto runner = NewInstantTestRunner(service_, builder_, enricher_, defaulter_);
    return runner->ExecuteRun(Context::Background(), TestRunFlags{});
  }
  // Gives the object held by the builder, so changes made through it are what the runner sees
  // next.
  fakeRequest& request() { return *builder_->request; }

  Journal journal_;
  std::shared_ptr<fakeService> service_ = std::make_shared<fakeService>(&journal_);
  std::shared_ptr<fakeBuilder> builder_ = std::make_shared<fakeBuilder>();
  std::shared_ptr<fakeEnricher> enricher_ = std::make_shared<fakeEnricher>(&journal_);
  std::shared_ptr<fakeDefaulter> defaulter_ = std::make_shared<fakeDefaulter>(&journal_);
};

TEST_F(InstantRunnerTest, NonZeroTestIDRunsTheScheduledFlowEvenWithAFile) {
  // Both an ID and file content are given, and the ID decides. The journal also fixes the order of
  // build, enrich, defaults and run, and "tokens 1" shows that the defaulter received the enriched
  // request.
  request().testID = types::ValueOf<types::Int>(123);
  request().content = types::ValueOf(types::SecretString("{}"));
  auto got = run();
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "scheduled output");
  EXPECT_EQ(journal_,
            (Journal{"build scheduled", "enrich scheduled", "default scheduled, tokens 1", "run scheduled 123"}));
}

TEST_F(InstantRunnerTest, DefinitionFlowByFileOrTestType) {
  // Variant 0 gives a file, variant 1 a test type without a file, and variant 2 a file with the ID
  // set to 0. The last one shows that an ID of 0 counts as no ID.
  for (int variant = 0; variant < 3; ++variant) {
    journal_.clear();
    // Assigns into the existing object, which clears the inputs of the previous variant while the
    // builder keeps pointing at the same request.
    request() = fakeRequest(&journal_);
    if (variant == 0) request().content = types::ValueOf(types::SecretString("{}"));
    if (variant == 1) request().testType = types::ValueOf(enums::TestType(enums::TestType::kAPI));
    if (variant == 2) {
      request().testID = types::ValueOf<types::Int>(0);
      request().content = types::ValueOf(types::SecretString("{}"));
    }
    auto got = run();
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(*got, "definition output");
    EXPECT_EQ(journal_, (Journal{"build full", "enrich full", "default full after enrich", "run definition"}))
        << variant;
  }
}

TEST_F(InstantRunnerTest, NothingToRun) {
  // An ID of 0 with neither file nor test type leaves no flow to choose. The runner must then
  // refuse with an input error before building a request, as the empty journal shows.
  request().testID = types::ValueOf<types::Int>(0);
  auto got = run();
  ASSERT_FALSE(got.ok());
  const auto* input = got.error().As<types::InputErrors>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Issues, std::vector<std::string>{"invalid configuration, either specify an existing test-id or a "
                                                    "full test definition must be provided"});
  EXPECT_EQ(input->Command, nullptr);
  EXPECT_FALSE(input->ShowUsage);
  EXPECT_TRUE(journal_.empty());
}

// Makes the steps fail one after another: reading the flags, building, enriching. In each round
// the error comes back with its message unchanged and the later steps stay out of the journal.
TEST_F(InstantRunnerTest, FirstPreparationErrorStopsTheRun) {
  builder_->error = Error::New("specified file does not exist: x");
  auto got = run();
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "specified file does not exist: x");

  // Clearing this error lets the run get as far as the next step that is meant to fail.
  builder_->error = Error();
  request().testID = types::ValueOf<types::Int>(9);
  request().buildError = types::NewInputError(nullptr, "at least one node ID must be specified", false);
  got = run();
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), request().buildError.Message());
  EXPECT_EQ(journal_, Journal{"build scheduled"});

  // The journal grows across runs, so it is emptied before the next exact comparison.
  journal_.clear();
  request().buildError = Error();
  enricher_->error = Error::New("enumeration data not available");
  got = run();
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "enumeration data not available");
  EXPECT_EQ(journal_, (Journal{"build scheduled", "enrich scheduled"}));
}

// Follows one runner through five runs: a successful wait, a refused wait check, a failed start,
// the definition flow, and a run without waiting. They share fakes, so each part first resets what
// the one before it changed.
TEST_F(InstantRunnerTest, WaitingStartsTheSameRunThenWaitsForItsNodes) {
  auto waiter = std::make_shared<fakeWaiter>(&journal_);
  auto runner = NewInstantTestRunner(service_, builder_, enricher_, defaulter_, waiter);
  request().testID = types::ValueOf<types::Int>(123);
  TestRunFlags flags;
  flags.Wait = true;
  flags.FailFast = true;
  flags.JUnit = "out/report.xml";
  // The wait timeout is left unset on purpose: the 10 minutes expected below are the default,
  // while the 10 ms come from this flag.
  flags.PollInterval = timex::Duration(std::chrono::milliseconds(10));
  auto got = runner->ExecuteRun(Context::Background(), flags);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, "wait output");
  // The "not started" report is made before the start call even though this run goes well. Its
  // text fits the case where the program ends between the two, so moving it after the start would
  // lose that case.
  EXPECT_EQ(journal_, (Journal{"check wait", "build scheduled", "enrich scheduled", "default scheduled, tokens 1",
                               "report not started: the program ended before the run's answer came",
                               "start scheduled 123", "wait for run"}));
  EXPECT_EQ(waiter->checked.timeout, std::chrono::minutes(10));
  EXPECT_EQ(waiter->checked.poll_interval, std::chrono::milliseconds(10));
  EXPECT_TRUE(waiter->checked.fail_fast);
  EXPECT_EQ(waiter->checked.junit_path, "out/report.xml");

  // A report that could not be written stops everything before the run.
  journal_.clear();
  // The check comes before the build, so a refusal leaves a journal with a single entry.
  waiter->check_error = types::NewInputError(nullptr, "no folder", false);
  got = runner->ExecuteRun(Context::Background(), flags);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(journal_, Journal{"check wait"});

  // A run that does not start is reported as such, and its error returned.
  journal_.clear();
  waiter->check_error = Error();
  // The request is prepared as before and the start itself is refused, so "wait for run" must not
  // appear.
  service_->start_error = Error::New("503 Service Unavailable");
  got = runner->ExecuteRun(Context::Background(), flags);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "503 Service Unavailable");
  // Two reports are expected: the one made in advance, then a second that gives the actual reason.
  // The error returned to the caller does not carry the "the run did not start" prefix that the
  // report has.
  EXPECT_EQ(journal_,
            (Journal{"check wait", "build scheduled", "enrich scheduled", "default scheduled, tokens 1",
                     "report not started: the program ended before the run's answer came", "start scheduled 123",
                     "report not started: the run did not start: 503 Service Unavailable"}));
  // These are the options of the second report, so the scheduled test's ID is known there although
  // no run came into being.
  EXPECT_EQ(waiter->checked.subject.test_id, 123);
  service_->start_error = Error();

  // The definition flow waits the same way; without --wait nothing changes.
  journal_.clear();
  waiter->check_error = Error();
  // Also drops test ID 123, which would otherwise take precedence over the test type and select
  // the scheduled flow again.
  request() = fakeRequest(&journal_);
  request().testType = types::ValueOf(enums::TestType(enums::TestType::kAPI));
  got = runner->ExecuteRun(Context::Background(), flags);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(journal_, (Journal{"check wait", "build full", "enrich full", "default full after enrich",
                               "report not started: the program ended before the run's answer came", "start definition",
                               "wait for run"}));
  journal_.clear();
  // The runner still has its waiter, but the flags do not ask for waiting. The journal goes back
  // to "run definition", with no wait check and no report.
  got = runner->ExecuteRun(Context::Background(), TestRunFlags{});
  EXPECT_EQ(*got, "definition output");
  EXPECT_EQ(journal_, (Journal{"build full", "enrich full", "default full after enrich", "run definition"}));
}

// With Wait set, the output comes from the waiter and not from the service. The 90 seconds are
// taken from the flag; no poll interval is given, so the 5 seconds are the default.
TEST(InstantResultsGetterTest, WaitingUsesTheSameSettingAndTheDefaults) {
  Journal journal;
  auto waiter = std::make_shared<fakeWaiter>(&journal);
  TestGetResultsFlags flags;
  flags.InstantTestID = 5;
  flags.NodeID = 7;
  flags.StepID = 2;
  flags.Wait = true;
  flags.WaitTimeout = timex::Duration(std::chrono::seconds(90));
  auto got = NewInstantTestResultsGetter(std::make_shared<fakeService>(&journal), waiter)
                 ->ExecuteGetResults(Context::Background(), flags);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "waited results");
  EXPECT_EQ(waiter->setting->StepID.Get(), 2);
  EXPECT_EQ(waiter->timeout, std::chrono::seconds(90));
  EXPECT_EQ(waiter->interval, std::chrono::seconds(5));
}

// The getter turns a flag of 0 into an unset value, the same as a flag that was not given. In the
// first case the step is 0, so the service receives run 5 and node 7 with no step.
TEST(InstantResultsGetterTest, ZeroMeansNotGiven) {
  struct Case {
    std::optional<types::Int> run, node, step;
    bool run_set, node_set, step_set;
  };
  const Case cases[] = {
      {5, 7, 0, true, true, false},
      {5, 7, 2, true, true, true},
      {0, std::nullopt, std::nullopt, false, false, false},
  };
  for (const auto& c : cases) {
    Journal journal;
    // A new service for each case starts with an empty setting, so the has_value() check cannot
    // pass on an earlier call.
    auto service = std::make_shared<fakeService>(&journal);
    TestGetResultsFlags flags;
    flags.InstantTestID = c.run;
    flags.NodeID = c.node;
    flags.StepID = c.step;
    auto got = NewInstantTestResultsGetter(service)->ExecuteGetResults(Context::Background(), flags);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, "results output");
    ASSERT_TRUE(service->setting.has_value());
    EXPECT_EQ(service->setting->InstantTestID.IsSet(), c.run_set);
    EXPECT_EQ(service->setting->NodeID.IsSet(), c.node_set);
    EXPECT_EQ(service->setting->StepID.IsSet(), c.step_set);
    // The value is compared only where one is expected; the case without a run ID has nothing to
    // compare.
    if (c.run_set) {
      EXPECT_EQ(service->setting->InstantTestID.Get(), *c.run);
    }
    if (c.step_set) {
      EXPECT_EQ(service->setting->StepID.Get(), *c.step);
    }
  }
}

TEST(InstantResultsGetterTest, DebugLineShowsTheSetting) {
  // The settings line is a debug line, so the capture needs the higher verbosity.
  testing_support::InstantLogCapture capture(2);
  Journal journal;
  TestGetResultsFlags flags;
  flags.InstantTestID = 5;
  flags.NodeID = 7;
  flags.StepID = 0;
  auto got = NewInstantTestResultsGetter(std::make_shared<fakeService>(&journal))
                 ->ExecuteGetResults(Context::Background(), flags);
  ASSERT_TRUE(got.ok());
  const auto& lines = capture.lines;
  // Exactly one line is expected, because the fake service logs nothing itself.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Get instant test results with settings: "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("[int64]{value: 5, set: true}"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("[int32]{value: <none>, set: false}"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace ml::usecase::instanttest
