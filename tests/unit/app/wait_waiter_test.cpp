// From a wait's outcome to the command's output, exit kind and reports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "instant_log_capture.h"
#include "internal/report/wait_report.h"
#include "internal/types/input_errors.h"
#include "internal/usecase/instanttest/waiter.h"
#include "wait_fakes.h"

namespace ml::usecase::instanttest {
namespace {

using namespace std::chrono_literals;
using report::NodeResult;
using report::WaitResult;

// Checks how a wait's request is built from a run's answer or from settings, and how its outcome
// becomes printed text, a typed error and report files. The wait itself is replaced by a waiter
// that records the request and returns the outcome the test has set, so no clock or service is
// involved. Tests set the outcome first, call the waiter under test and then read canned->request.
// The outcome stays in place between calls, including its error, so a test with several steps must
// reset what it changed.
class cannedWaiter : public ResultWaiter {
 public:
  WaitOutcome Wait(const Context&, const WaitRequest& r) override {
    request = r;
    return outcome;
  }
  WaitRequest request;
  WaitOutcome outcome;
};

class echoProcessor : public output::OutputProcessor {
 public:
  // The prefix shows that the text went through the output processor, which the tests can tell
  // from text put straight into an error.
  Result<std::string> ProcessResponse(std::string_view json) override { return "OUT " + std::string(json); }
};

// Wraps the data in a completed envelope and decodes it the way an answer is decoded, so fields
// left out of the JSON are really absent. The data must decode, since the result is dereferenced.
api::instanttest::RunResponse Started(const std::string& data) {
  auto decoded = apiclient::Decode<api::instanttest::RunResponse>(R"({"completed":true,"data":)" + data + "}");
  EXPECT_TRUE(decoded.ok());
  return *decoded;
}

report::NodeReport Node(int64_t id, NodeResult result) {
  report::NodeReport node;
  node.id = id;
  node.result = result;
  return node;
}

class InstantTestWaiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID keeps test processes that run at the same time out of each other's folders.
    folder = std::filesystem::temp_directory_path() / ("ml-waiter-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The printed report takes its ID from the outcome, so it has to match the 42 used in the
    // answers.
    canned->outcome.report.instant_test_id = 42;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::shared_ptr<InstantTestWaiter> Waiter() {
    return NewInstantTestWaiter(canned, std::make_shared<echoProcessor>());
  }
  // Leaves outcome.error and outcome.answers as they are. A test that has set either must clear it
  // itself.
  void Ends(WaitResult result, std::vector<report::NodeReport> nodes) {
    canned->outcome.report.result = result;
    canned->outcome.report.nodes = std::move(nodes);
  }

  testing_support::InstantLogCapture logs;
  std::shared_ptr<cannedWaiter> canned = std::make_shared<cannedWaiter>();
  std::filesystem::path folder;
  RunWaitOptions options{.timeout = 10min,
                         .poll_interval = 5s,
                         .fail_fast = true,
                         .junit_path = std::nullopt,
                         .subject = {},
                         .began = std::nullopt};
};

TEST_F(InstantTestWaiterTest, WaitsForTheNodesOfTheAnswerOrThoseAskedFor) {
  Ends(WaitResult::kPassed, {});
  // The answer names its own nodes, so the fallback node 7 must not appear in the request.
  auto got = Waiter()->ExecuteWaitForRun(
      Context::Background(), Started(R"({"id":42,"instantTestNodes":[{"id":101,"name":"New York"},{"id":102}]})"),
      {{7, "asked"}}, options);
  ASSERT_TRUE(got.ok());
  // The list of nodes is empty although two were waited for: the output is built from the outcome,
  // not from the request.
  EXPECT_EQ(*got, R"(OUT {"instantTestId":42,"nodes":[],"result":"passed"})");
  const WaitRequest& r = canned->request;
  EXPECT_EQ(r.instant_test_id, 42);
  ASSERT_EQ(r.nodes.size(), 2u);
  EXPECT_EQ(r.nodes[0].name, "New York");
  EXPECT_FALSE(r.nodes[1].name.has_value());
  // Right after a run starts, its results may not exist yet, so a 404 means "not yet". For the
  // same reason the first request waits one interval instead of going out at once.
  EXPECT_TRUE(r.not_found_is_pending);
  EXPECT_TRUE(r.fail_fast);
  EXPECT_EQ(r.first_poll_after, 5s);
  EXPECT_FALSE(r.step_id.has_value());

  // An empty list in the answer counts as no list, and the nodes asked for are used instead. With
  // neither, as in the next call, there is nothing to wait for and the call fails.
  got = Waiter()->ExecuteWaitForRun(Context::Background(), Started(R"({"id":42,"instantTestNodes":[]})"),
                                    {{7, "asked"}}, options);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(canned->request.nodes.size(), 1u);
  EXPECT_EQ(canned->request.nodes[0].id, 7);

  got = Waiter()->ExecuteWaitForRun(Context::Background(), Started(R"({"id":42})"), {}, options);
  EXPECT_FALSE(got.ok());
  got = Waiter()->ExecuteWaitForRun(Context::Background(),
                                    Started(R"({"id":42,"instantTestNodes":[{"id":4294967297}]})"), {}, options);
  // The ID is 2^32 + 1. Cut down to the 32 bits a results request carries it would become 1, and
  // the wait would quietly follow another node, so it is refused by name.
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "cannot wait for node 4294967297: not a node ID a results request can carry");
  // Zero and a negative number decode without trouble, so the ID of the test needs a check of its
  // own before any request is made.
  for (const char* id : {"0", "-5"}) {
    got = Waiter()->ExecuteWaitForRun(Context::Background(),
                                      Started(std::string(R"({"id":)") + id + R"(,"instantTestNodes":[{"id":1}]})"), {},
                                      options);
    ASSERT_FALSE(got.ok()) << id;
    EXPECT_EQ(got.error().Message(),
              std::string("cannot wait for instant test ") + id + ": not an ID its results can be asked by");
  }
}

TEST_F(InstantTestWaiterTest, AnEndingOtherThanPassedCarriesTheOutputAndItsKind) {
  struct Case {
    WaitResult result;
    std::vector<report::NodeReport> nodes;
    report::WaitResult end;
    const char* text;
  };
  // The counts in the texts come from the nodes of the outcome: one failed out of two, or one
  // pending out of two. The 10m is the timeout from the options, not the time that passed.
  const Case cases[] = {
      {WaitResult::kFailed,
       {Node(1, NodeResult::kFailed), Node(2, NodeResult::kPassed)},
       report::WaitResult::kFailed,
       "instant test 42 failed on 1 of 2 nodes"},
      {WaitResult::kTimedOut,
       {Node(1, NodeResult::kPending), Node(2, NodeResult::kPassed)},
       report::WaitResult::kTimedOut,
       "timed out after 10m waiting for instant test 42: 1 of 2 nodes still pending"},
      {WaitResult::kInterrupted,
       {Node(1, NodeResult::kPending)},
       report::WaitResult::kInterrupted,
       "interrupted while waiting for instant test 42"},
  };
  for (const Case& c : cases) {
    Ends(c.result, c.nodes);
    auto got = Waiter()->ExecuteWaitForRun(Context::Background(), Started(R"({"id":42,"instantTestNodes":[{"id":1}]})"),
                                           {}, options);
    ASSERT_FALSE(got.ok());
    // The ending travels as a typed error, so the caller can print the output and choose the exit
    // status without parsing the message.
    const auto* ended = got.error().As<report::WaitEnded>();
    ASSERT_NE(ended, nullptr) << c.text;
    EXPECT_EQ(ended->Result, c.end);
    EXPECT_EQ(got.error().Message(), c.text);
    EXPECT_EQ(ended->Output.rfind("OUT {\"instantTestId\":42", 0), 0u) << ended->Output;
  }
}

TEST_F(InstantTestWaiterTest, ReportsAreWrittenHoweverTheWaitEnds) {
  const std::string junit = (folder / "report.xml").string();
  const std::string summary = (folder / "summary.md").string();
  ::setenv("GITHUB_STEP_SUMMARY", summary.c_str(), 1);
  options.junit_path = junit;
  EXPECT_TRUE(Waiter()->CheckRunWait(options).ok());
  Ends(WaitResult::kFailed, {Node(1, NodeResult::kPending)});
  // An error in the outcome takes precedence over its result: the caller gets the plain error and
  // not a WaitEnded, yet both report files must still be written.
  canned->outcome.error = Error::New("401 Unauthorized");
  auto got = Waiter()->ExecuteWaitForRun(Context::Background(), Started(R"({"id":42,"instantTestNodes":[{"id":1}]})"),
                                         {}, options);
  ::unsetenv("GITHUB_STEP_SUMMARY");
  // The variable is unset before this point because a failed ASSERT returns from the test and
  // would leave it set for the tests that follow.
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "401 Unauthorized");  // the ordinary error, no output
  EXPECT_EQ(got.error().As<report::WaitEnded>(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(junit));
  EXPECT_TRUE(std::filesystem::exists(summary));

  // A passed wait whose report cannot be written fails.
  options.junit_path = (folder / "gone" / "report.xml").string();
  // The folder "gone" does not exist, which can be seen before the run, so the check reports it as
  // an input error. The wait is run regardless, to see what happens when the report turns out to
  // be unwritable only at the end.
  const Status check = Waiter()->CheckRunWait(options);
  ASSERT_FALSE(check.ok());
  EXPECT_NE(check.error().As<types::InputErrors>(), nullptr);
  // Clears the 401 from the first half, which would otherwise hide the report's failure.
  canned->outcome.error = Error();
  Ends(WaitResult::kPassed, {Node(1, NodeResult::kPassed)});
  got = Waiter()->ExecuteWaitForRun(Context::Background(), Started(R"({"id":42,"instantTestNodes":[{"id":1}]})"), {},
                                    options);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message().rfind("failed to write the JUnit report: the folder ", 0), 0u)
      << got.error().Message();
  // What the wait found is printed all the same, and the status is 1.
  const auto* ended = got.error().As<report::WaitEnded>();
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->Result, report::WaitResult::kFailed);
  EXPECT_EQ(ended->Output.rfind("OUT {\"instantTestId\":42", 0), 0u) << ended->Output;
}

TEST_F(InstantTestWaiterTest, ARunNotWaitedForLeavesNoEarlierReportBehind) {
  const std::string junit = (folder / "report.xml").string();
  options.junit_path = junit;
  options.subject.test_id = 5;
  // Reads the file anew on each call, since each case replaces its content.
  const auto report = [&] {
    std::ifstream in(junit);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* reason;
  };
  const Case cases[] = {
      {"the run request failed",
       [&] {
         Waiter()->ReportRunNotStarted(Context::Background(), {{101, "New York"}, {102, std::nullopt}}, options,
                                       Error::New("the run did not start: 503 Service Unavailable"));
       },
       "no result: the run did not start: 503 Service Unavailable"},
      {"the answer named nodes no request can ask for",
       [&] {
         // One node that cannot be asked for refuses the whole run, even though node 101 is fine.
         // The report must still be written, with the refusal as its reason.
         auto got = Waiter()->ExecuteWaitForRun(
             Context::Background(), Started(R"({"id":42,"instantTestNodes":[{"id":-5},{"id":101}]})"), {}, options);
         EXPECT_FALSE(got.ok());
       },
       "no result: the run was not waited for: cannot wait for node -5"},
  };
  for (const Case& c : cases) {
    {
      // The inner block closes the stream, so the old report is on disk before the action runs.
      std::ofstream stale(junit);
      stale << "<testsuites><testsuite name=\"earlier\" tests=\"1\" failures=\"0\"/></testsuites>\n";
    }
    c.act();
    const std::string text = report();
    EXPECT_EQ(text.find("earlier"), std::string::npos) << c.what << "\n" << text;
    EXPECT_NE(text.find("<testsuite name=\"Scheduled test 5\""), std::string::npos) << c.what << "\n" << text;
    // The closing quote is left out on purpose, so a reason may be followed by more text, as in
    // the case of node -5.
    EXPECT_NE(text.find(std::string("<error message=\"") + c.reason), std::string::npos) << c.what << "\n" << text;
  }
}

TEST_F(InstantTestWaiterTest, ANodeNamedTwiceIsWaitedForOnce) {
  Ends(WaitResult::kPassed, {});
  ASSERT_TRUE(Waiter()
                  ->ExecuteWaitForRun(Context::Background(),
                                      Started(R"({"id":42,"instantTestNodes":[{"id":101},{"id":102},{"id":101}]})"), {},
                                      options)
                  .ok());
  // The first mention of a node sets its place: 101, 102, 101 becomes 101, 102. A node kept twice
  // would be asked and counted twice.
  ASSERT_EQ(canned->request.nodes.size(), 2u);
  EXPECT_EQ(canned->request.nodes[1].id, 102);
  // The same rule holds for the nodes that were asked for, which are used here because the answer
  // names none.
  ASSERT_TRUE(
      Waiter()->ExecuteWaitForRun(Context::Background(), Started(R"({"id":42})"), {{7, "a"}, {7, "a"}}, options).ok());
  EXPECT_EQ(canned->request.nodes.size(), 1u);
}

TEST_F(InstantTestWaiterTest, WhatCannotTakeAReportIsRefusedBeforeTheRun) {
  // A plain open of a FIFO for writing blocks until something reads from it, so a check that tried
  // one would hang here.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  // Three kinds of path that cannot hold a report: a pipe, a folder and an empty name. Each must
  // be refused as an input error, while nothing has been started yet.
  for (const std::string& path : {(folder / "pipe").string(), folder.string(), std::string()}) {
    options.junit_path = path;
    const Status check = Waiter()->CheckRunWait(options);
    ASSERT_FALSE(check.ok()) << path;
    EXPECT_NE(check.error().As<types::InputErrors>(), nullptr);
  }
  options.junit_path = "/dev/null";  // written in place, never replaced
  EXPECT_TRUE(Waiter()->CheckRunWait(options).ok());
}

TEST_F(InstantTestWaiterTest, AWaitStoppedBySIGTERMSaysSo) {
  Ends(WaitResult::kInterrupted, {Node(1, NodeResult::kPending)});
  // The signal number passes unchanged from the report into the typed error, where the caller can
  // read it.
  canned->outcome.report.stop_signal = 15;
  auto got = Waiter()->ExecuteWaitForRun(Context::Background(), Started(R"({"id":42,"instantTestNodes":[{"id":1}]})"),
                                         {}, options);
  ASSERT_FALSE(got.ok());
  ASSERT_NE(got.error().As<report::WaitEnded>(), nullptr);
  EXPECT_EQ(got.error().As<report::WaitEnded>()->Signal, 15);
}

TEST_F(InstantTestWaiterTest, WaitingForOneNodePrintsItsLastAnswer) {
  types::GetTestResultSetting setting;
  setting.InstantTestID = types::Value<int64_t>(42, true);
  setting.NodeID = types::Value<int32_t>(7, true);
  setting.StepID = types::Value<int32_t>(3, true);
  Ends(WaitResult::kPassed, {Node(7, NodeResult::kPassed)});
  // The answers stand in the same order as the nodes. For a single node the output is this last
  // envelope as the service sent it, and not the summary that a run's wait prints.
  canned->outcome.answers = {{testing_support::Done().envelope, 10}};
  auto got = Waiter()->ExecuteWaitForResults(Context::Background(), setting, 1min, 1s);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->rfind("OUT {\"completed\":true,\"data\":{", 0), 0u) << *got;
  EXPECT_EQ(canned->request.step_id, 3);
  // The results are asked for directly here, without a run just before, so a 404 is a real failure
  // and the first request goes out at 0 s.
  EXPECT_FALSE(canned->request.not_found_is_pending);
  EXPECT_EQ(canned->request.first_poll_after, 0s);

  // Timed out before any answer: nothing to print, the kind all the same.
  Ends(WaitResult::kTimedOut, {Node(7, NodeResult::kPending)});
  // No answer was received for the node, so the output is empty, but the error must still be a
  // WaitEnded for the caller to see how the wait ended.
  canned->outcome.answers = {{std::nullopt, 0}};
  got = Waiter()->ExecuteWaitForResults(Context::Background(), setting, 1min, 1s);
  ASSERT_FALSE(got.ok());
  ASSERT_NE(got.error().As<report::WaitEnded>(), nullptr);
  EXPECT_EQ(got.error().As<report::WaitEnded>()->Output, "");

  // An unset node ID is refused by validation. The canned outcome is still a timeout, so the
  // message shows that the check came first.
  setting.NodeID = types::Value<int32_t>();
  got = Waiter()->ExecuteWaitForResults(Context::Background(), setting, 1min, 1s);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "input validation failed with errors:\n    nodeID must be provided and non-zero");
}

}  // namespace
}  // namespace ml::usecase::instanttest
