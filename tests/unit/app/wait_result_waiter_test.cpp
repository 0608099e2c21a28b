// The wait loop on a fake clock: rounds, pauses, back-off, Retry-After,
// deadlines, fail-fast, stopping and the failures that end it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "instant_log_capture.h"
#include "internal/usecase/instanttest/result_waiter.h"
#include "wait_fakes.h"

namespace ml::usecase::instanttest {
namespace {

using namespace std::chrono_literals;
using report::NodeResult;
using report::WaitResult;
using testing_support::Answer;
using testing_support::Done;
using testing_support::HttpFailure;
using testing_support::NoAnswer;
using testing_support::Status;

// Runs the wait loop against scripted fakes, so a wait of minutes takes no real time and each
// pause can be checked exactly. A test fills poller->scripts with the answers for each node ID,
// adjusts the request from TwoNodes, calls Wait and compares the outcome with what the fakes
// recorded: rounds, sleeps, progress calls and log text. Wait builds a new waiter around the same
// fakes each time. A test that waits twice must therefore clear poller->asked to replay scripts
// from their first answer, and must allow for a clock that has already moved on.
class WaiterTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so clock must stay above poller in the
  // class: the poller is built from *clock, which would otherwise be read before it exists.
  WaiterTest() : poller(std::make_shared<testing_support::ScriptedPoller>(*clock)) {}

  WaitOutcome Wait(WaitRequest request) {
    ResultWaiterParts parts;
    parts.poller = poller;
    parts.clock = clock;
    // Reads the fixture's field when it is called, so a test can set jitter at any point before
    // Wait.
    parts.jitter = [this] { return jitter; };
    parts.stop = stop;
    parts.progress = progress;
    // The waiter is a temporary that ends with this statement. The fakes outlive it because parts
    // holds copies of the fixture's shared pointers, and so the tests can inspect them afterwards.
    return NewResultWaiter(std::move(parts))->Wait(Context::Background(), request);
  }

  // The baseline leaves fail_fast, step_id and first_poll_after at their defaults, which puts the
  // first round at 0 s. Tests that need a single node call pop_back and keep node 101.
  static WaitRequest TwoNodes() {
    WaitRequest request;
    request.instant_test_id = 42;
    request.nodes = {{101, "New York"}, {102, "Chicago"}};
    request.timeout = 10min;
    request.poll_interval = 5s;
    return request;
  }

  // Times are offsets from the fake clock's start, not from the start of the wait. The two differ
  // as soon as the clock has moved before Wait is called.
  std::vector<std::chrono::nanoseconds> RoundTimes() const {
    std::vector<std::chrono::nanoseconds> times;
    for (const auto& round : poller->rounds) times.push_back(round.at);
    return times;
  }

  testing_support::InstantLogCapture logs;
  std::shared_ptr<testing_support::FakeClock> clock = std::make_shared<testing_support::FakeClock>();
  std::shared_ptr<testing_support::ScriptedPoller> poller;
  std::shared_ptr<testing_support::FakeStop> stop = std::make_shared<testing_support::FakeStop>();
  std::shared_ptr<testing_support::RecordingProgress> progress = std::make_shared<testing_support::RecordingProgress>();
  // The middle of the range. The back-off tests set 0.0 and 1.0 to reach the two ends, where the
  // pauses are whole numbers that can be compared exactly.
  double jitter = 0.5;
};

TEST_F(WaiterTest, PollsUnfinishedNodesInRoundsUntilAllPassed) {
  // A script gives one answer per request, and its last answer is repeated once the script has run
  // out. That is why other tests keep a node pending with a single Status("Queued").
  poller->scripts[101] = {Status("Queued"), Status("Running"), Done()};
  poller->scripts[102] = {Status("InProgress"), Done()};
  WaitRequest request = TwoNodes();
  request.first_poll_after = 5s;
  WaitOutcome outcome = Wait(request);

  EXPECT_EQ(outcome.report.result, WaitResult::kPassed);
  EXPECT_TRUE(outcome.error.IsNull());
  // The first round waits for first_poll_after, and the interval separates the rest: 5, 5 + 5 and
  // 10 + 5. Node 102 is done in the second round, so the third asks for node 101 alone.
  EXPECT_EQ(RoundTimes(), (std::vector<std::chrono::nanoseconds>{5s, 10s, 15s}));
  ASSERT_EQ(poller->rounds.size(), 3u);
  EXPECT_EQ(poller->rounds[0].nodes, (std::vector<int32_t>{101, 102}));
  EXPECT_EQ(poller->rounds[2].nodes, (std::vector<int32_t>{101}));
  EXPECT_FALSE(poller->rounds[0].step.has_value());
  ASSERT_EQ(outcome.report.nodes.size(), 2u);
  EXPECT_EQ(outcome.report.nodes[0].elapsed, 15s);
  EXPECT_EQ(outcome.report.nodes[1].elapsed, 10s);
  // Compared as whole text, so the order of the keys matters as well as their values.
  EXPECT_EQ(*outcome.report.nodes[0].results_json,
            R"({"instantTestRecord":{"errorMessage":"","id":7},"instantTestStatus":"Completed"})");
  ASSERT_EQ(progress->finished.size(), 2u);
  EXPECT_EQ(progress->finished[0].id, 102);  // in the order they finished
  EXPECT_EQ(progress->started, 1);
  EXPECT_EQ(progress->ended, 1);
  // Listening for a stop must be opened and closed once per wait. If it were left open, the stop
  // would still be listening after the wait had returned.
  EXPECT_EQ(stop->started, 1);
  EXPECT_EQ(stop->stopped, 1);
}

TEST_F(WaiterTest, EachRequestGetsTheTimeLeftAndTheStop) {
  poller->scripts[101] = {Status("Queued"), Done()};
  WaitRequest request = TwoNodes();
  request.nodes.pop_back();
  request.timeout = 12s;
  request.step_id = 3;
  Wait(request);
  ASSERT_EQ(poller->rounds.size(), 2u);
  // A request may take as long as the wait has left: 12 s at the start, then 12 - 5 = 7 s in the
  // round at 5 s. With a fixed limit, the second request could run past the deadline.
  EXPECT_EQ(poller->rounds[0].request_timeout, 12s);
  EXPECT_EQ(poller->rounds[1].request_timeout, 7s);
  EXPECT_TRUE(poller->rounds[0].cancellable);
  EXPECT_EQ(poller->rounds[0].step, 3);
}

TEST_F(WaiterTest, AFailedNodeFailsTheWaitButTheOthersAreWaitedFor) {
  // A completed answer that carries an error message means the node failed. The message ends up in
  // both failure_reason and error_message.
  poller->scripts[101] = {Done("Connection timed out")};
  poller->scripts[102] = {Status("Queued"), Done()};
  WaitOutcome outcome = Wait(TwoNodes());
  EXPECT_EQ(outcome.report.result, WaitResult::kFailed);
  EXPECT_EQ(outcome.report.nodes[0].result, NodeResult::kFailed);
  EXPECT_EQ(outcome.report.nodes[0].failure_reason, "Connection timed out");
  EXPECT_EQ(outcome.report.nodes[0].error_message, "Connection timed out");
  EXPECT_EQ(outcome.report.nodes[1].result, NodeResult::kPassed);
  // Without fail_fast, the failure in the first round does not stop the loop. Node 102 is asked
  // again at 5 s and passes, yet the wait as a whole stays failed.
  EXPECT_EQ(poller->rounds.size(), 2u);
}

TEST_F(WaiterTest, FailFastStopsAfterTheRoundWithTheFirstFailure) {
  poller->scripts[101] = {Status("Queued"), Done("boom")};
  poller->scripts[102] = {Status("Queued")};
  WaitRequest request = TwoNodes();
  request.fail_fast = true;
  WaitOutcome outcome = Wait(request);
  EXPECT_EQ(outcome.report.result, WaitResult::kFailed);
  EXPECT_EQ(poller->rounds.size(), 2u);
  // A node that was still unfinished when the wait stopped stays pending and is not counted as
  // failed. Its elapsed time is how long it was waited for, here up to the second round at 5 s.
  EXPECT_EQ(outcome.report.nodes[1].result, NodeResult::kPending);
  EXPECT_EQ(outcome.report.nodes[1].elapsed, 5s);
  EXPECT_EQ(outcome.report.pending_reason, "the wait stopped at the first failed node");
}

// The last request leaves a second before the end (a tenth of a short wait),
// so a result that is there by the deadline is seen; then nothing is left to learn.
TEST_F(WaiterTest, TimesOutAfterOneLastRequestBeforeTheDeadline) {
  poller->scripts[101] = {Status("Queued")};
  poller->scripts[102] = {Done()};
  WaitRequest request = TwoNodes();
  request.timeout = 12s;
  WaitOutcome outcome = Wait(request);
  EXPECT_EQ(outcome.report.result, WaitResult::kTimedOut);
  EXPECT_EQ(outcome.report.stop, report::WaitStop::kTimedOut);
  // After the round at 10 s the next would fall at 15 s, past the 12 s limit, so it is brought
  // forward to 12 - 1 = 11 s. This last pause is the one that may be shorter than the interval.
  EXPECT_EQ(RoundTimes(), (std::vector<std::chrono::nanoseconds>{0s, 5s, 10s, 11s}));
  EXPECT_EQ(poller->rounds.back().request_timeout, 1s);
  // The clock stays at 11 s because the last answer came at once, and the remaining second is not
  // slept through.
  EXPECT_EQ(clock->Elapsed(), 11s);
  EXPECT_EQ(outcome.report.nodes[0].result, NodeResult::kPending);
  EXPECT_EQ(outcome.report.nodes[1].result, NodeResult::kPassed);
  EXPECT_EQ(outcome.report.pending_reason, "the wait timed out after 12s");
}

TEST_F(WaiterTest, TheTimeoutCountsFromWhenTheRunWasAskedFor) {
  poller->scripts[101] = {Status("Queued")};
  poller->scripts[102] = {Done()};
  WaitRequest request = TwoNodes();
  request.timeout = 12s;
  // Marks 0 s as the beginning before the clock moves on by 4 s. Rounds follow at 4 and 9 s, and
  // the one due at 14 s moves to 12 - 1 = 11 s. Counted from the call to Wait, the limit would be
  // 16 s instead.
  request.began = clock->Now();
  clock->now += 4s;  // the run's answer took four seconds to come
  WaitOutcome outcome = Wait(request);
  EXPECT_EQ(outcome.report.result, WaitResult::kTimedOut);
  // The wait ends 12 s after the run was asked for, not after its answer:
  // the last call comes a second before that.
  EXPECT_EQ(RoundTimes(), (std::vector<std::chrono::nanoseconds>{4s, 9s, 11s}));
  EXPECT_EQ(outcome.report.elapsed, 11s);
}

TEST_F(WaiterTest, AFailureOutweighsATimeout) {
  poller->scripts[101] = {Status("Queued")};
  poller->scripts[102] = {Done("bad")};
  WaitRequest request = TwoNodes();
  request.timeout = 7s;
  // Node 102 fails in the first round while node 101 stays queued until the time is up, so both
  // endings apply. The failure must win, or a known bad result would be reported as a mere
  // timeout.
  EXPECT_EQ(Wait(request).report.result, WaitResult::kFailed);
}

// The pause after transient failures: doubling from the interval, spread by
// the jitter over the upper half, at most 60 s, and never shorter than the
// interval or than a Retry-After.
TEST_F(WaiterTest, TransientFailuresBackOffAndAreWarnedAbout) {
  // A request without any HTTP answer counts as transient, just like the 500, 502, 503 and 504
  // responses. Five failures in a row are enough to reach the cap: the fourth pause would double
  // to 80 s and is held at 60.
  poller->scripts[101] = {HttpFailure(503, "503 Service Unavailable"),   NoAnswer("Get \"x\": connection refused"),
                          HttpFailure(502, "502 Bad Gateway"),           HttpFailure(504, "504 Gateway Timeout"),
                          HttpFailure(500, "500 Internal Server Error"), Done()};
  WaitRequest request = TwoNodes();
  request.nodes.pop_back();
  jitter = 0.0;  // the lower end: half the doubled pause
  WaitOutcome outcome = Wait(request);
  EXPECT_EQ(outcome.report.result, WaitResult::kPassed);
  // Pauses 5 (10/2), 10 (20/2), 20 (40/2), 30 (60/2 capped), 30.
  EXPECT_EQ(RoundTimes(), (std::vector<std::chrono::nanoseconds>{0s, 5s, 15s, 35s, 65s, 95s}));
  // The warning names the node and the pause actually chosen, jitter included, so its number must
  // agree with the round times above.
  EXPECT_NE(logs.All().find("Warning: Could not get the result of Node 101 (New York), asking again in 5.0s: "
                            "503 Service Unavailable\n"),
            std::string::npos)
      << logs.All();
  EXPECT_NE(logs.All().find("asking again in 10.0s: Get \"x\": connection refused\n"), std::string::npos);
  // Transient failures are logged as warnings only. The API Error line belongs to failures that
  // end the wait.
  EXPECT_EQ(logs.All().find("API Error"), std::string::npos);
}

TEST_F(WaiterTest, ASuccessResetsTheBackOff) {
  poller->scripts[101] = {HttpFailure(503, "503"), HttpFailure(503, "503"), Status("Queued"), HttpFailure(503, "503"),
                          Done()};
  WaitRequest request = TwoNodes();
  request.nodes.pop_back();
  jitter = 1.0;  // the upper end: the whole doubled pause
  Wait(request);
  // Two failures give pauses of 10 and 20 s, leading to 10 and 30. The Queued answer brings back
  // the plain interval, so the next round is at 35, and the failure there starts again at 10 s,
  // giving 45. Without the reset that pause would be 40 s and the last round would come at 75.
  EXPECT_EQ(RoundTimes(), (std::vector<std::chrono::nanoseconds>{0s, 10s, 30s, 35s, 45s}));
}

TEST_F(WaiterTest, RetryAfterInSecondsAndAsADateIsHonoured) {
  poller->scripts[101] = {HttpFailure(429, "429 Too Many Requests", "", "40"), Done()};
  // 2026-03-01T12:01:30Z is 90 s after the fake clock's start.
  poller->scripts[102] = {HttpFailure(503, "503 Service Unavailable", "", "Sun, 01 Mar 2026 12:01:30 GMT"), Done()};
  WaitOutcome outcome = Wait(TwoNodes());
  EXPECT_EQ(outcome.report.result, WaitResult::kPassed);
  // Each node keeps its own time for the next request: node 101 is asked again at 40 s without
  // waiting for node 102, which is due at 90 s. The back-off alone would have asked both within 10
  // s.
  EXPECT_EQ(RoundTimes(), (std::vector<std::chrono::nanoseconds>{0s, 40s, 90s}));
  EXPECT_NE(logs.All().find("asking again in 40.0s: 429 Too Many Requests (Retry-After: 40)\n"), std::string::npos)
      << logs.All();
}

// Idling to the deadline would tell nothing: the wait ends at once, saying why.
TEST_F(WaiterTest, ARetryAfterPastTheDeadlineForEveryPendingNodeEndsTheWaitAtOnce) {
  poller->scripts[101] = {HttpFailure(503, "503 Service Unavailable", "", "3600"), Done()};
  // Node 102 is still worth asking after the first round, so the wait goes on to 5 s even though
  // node 101 is already out of reach. Its date lies thousands of years ahead, while a 64-bit count
  // of nanoseconds covers about 292 years, so the sum must not wrap round to a time before the
  // deadline.
  poller->scripts[102] = {Status("Queued"),
                          HttpFailure(429, "429 Too Many Requests", "", "Fri, 31 Dec 9999 23:59:59 GMT")};
  WaitRequest request = TwoNodes();
  request.timeout = 20s;
  WaitOutcome outcome = Wait(request);
  EXPECT_EQ(outcome.report.result, WaitResult::kTimedOut);
  // The result is the same as for an ordinary timeout. The stop value is what tells the two apart,
  // since the clock stands at 5 s of 20.
  EXPECT_EQ(outcome.report.stop, report::WaitStop::kNoMoreAsks);
  EXPECT_EQ(RoundTimes(), (std::vector<std::chrono::nanoseconds>{0s, 5s}));
  EXPECT_EQ(clock->Elapsed(), 5s);
  EXPECT_NE(outcome.report.pending_reason.find("the service asked not to be asked again"), std::string::npos);
  EXPECT_NE(logs.All().find("and the wait ends before it can be asked again: 503 Service Unavailable "
                            "(Retry-After: 3600)"),
            std::string::npos);
}

TEST_F(WaiterTest, NotFoundIsPendingOnlyWhenAskedAndUntilTheNodeHasAnswered) {
  struct Case {
    const char* name;
    std::vector<api::instanttest::ResultsPoll> script;
    bool not_found_is_pending;
    WaitResult result;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"not reported yet", {HttpFailure(404, "404 Not Found"), Done()}, true, WaitResult::kPassed, ""},
      {"not asked to wait for it",
       {HttpFailure(404, "404 Not Found"), Done()},
       false,
       WaitResult::kFailed,
       "404 Not Found"},
      // Once the node has answered, its result existed: a 404 then says it is
      // gone, and waiting on would only end in a timeout.
      {"gone after an answer",
       {Status("Queued"), HttpFailure(404, "404 Not Found"), Done()},
       true,
       WaitResult::kFailed,
       "404 Not Found"},
  };
  for (const Case& c : cases) {
    // Resets the position in the script. Without this the second case would begin at its third
    // answer and miss the 404 it is about.
    poller->asked.clear();
    poller->scripts[101] = c.script;
    WaitRequest request = TwoNodes();
    request.nodes.pop_back();
    request.not_found_is_pending = c.not_found_is_pending;
    WaitOutcome outcome = Wait(request);
    EXPECT_EQ(outcome.report.result, c.result) << c.name;
    EXPECT_EQ(outcome.error.IsNull() ? "" : outcome.error.Message(), c.error) << c.name;
  }
  // Covers all the cases above: a 404 that counts as pending is an expected state and is not
  // warned about, and one that ends the wait is an error.
  EXPECT_EQ(logs.All().find("Warning"), std::string::npos);
}

TEST_F(WaiterTest, OtherFailuresEndTheWaitWithTheServicesMessages) {
  poller->scripts[101] = {Status("Queued"), HttpFailure(401, "401 Unauthorized",
                                                        R"({"completed":false,"errors":[{"message":"expired"}]})")};
  poller->scripts[102] = {Status("Queued")};
  WaitOutcome outcome = Wait(TwoNodes());
  // The error returned carries the HTTP status line, while the message from the response body goes
  // to the log.
  EXPECT_EQ(outcome.error.Message(), "401 Unauthorized");
  EXPECT_EQ(outcome.report.result, WaitResult::kFailed);
  EXPECT_EQ(poller->rounds.size(), 2u);
  EXPECT_EQ(outcome.report.pending_reason, "the wait ended on an error: 401 Unauthorized");
  EXPECT_NE(logs.All().find("Error: API Error: expired\n"), std::string::npos) << logs.All();

  // An answer that cannot be read is no passing matter either.
  poller->asked.clear();
  // The status is 200 but the body is not JSON. Asking again is no remedy here, so the wait
  // returns an error instead of backing off.
  poller->scripts[101] = {HttpFailure(200, "200 OK", "{not json")};
  EXPECT_FALSE(Wait(TwoNodes()).error.IsNull());
}

TEST_F(WaiterTest, TheAnswersThatComeWithTheFailureThatEndsTheWaitStillCount) {
  poller->scripts[101] = {
      HttpFailure(401, "401 Unauthorized", R"({"completed":false,"errors":[{"message":"expired"}]})")};
  poller->scripts[102] = {Done()};
  poller->scripts[103] = {HttpFailure(403, "403 Forbidden", R"({"completed":false,"errors":[{"message":"denied"}]})")};
  WaitRequest request = TwoNodes();
  request.nodes.push_back({103, "Denver"});
  // Shows that a request that fails is not a failed node: even with fail_fast set, the stop is
  // kError and not kFailFast.
  request.fail_fast = true;
  WaitOutcome outcome = Wait(request);
  ASSERT_EQ(poller->rounds.size(), 1u);
  // Nodes 101 and 103 both fail for good in the same round. The first error is kept and logged,
  // and node 103 stays pending with its own message left out of the log.
  EXPECT_EQ(outcome.error.Message(), "401 Unauthorized");
  EXPECT_EQ(outcome.report.stop, report::WaitStop::kError);
  EXPECT_EQ(outcome.report.nodes[1].result, NodeResult::kPassed);
  EXPECT_EQ(outcome.report.nodes[2].result, NodeResult::kPending);
  EXPECT_EQ(logs.All().find("denied"), std::string::npos) << logs.All();
}

TEST_F(WaiterTest, AStopDuringASleepEndsTheWaitAtOnce) {
  poller->scripts[101] = {Status("Queued")};
  poller->scripts[102] = {Status("Queued")};
  // Runs after each sleep and raises the stop once the clock has reached 5 s, which is just before
  // the second round. The loop must look at the stop after sleeping, or it would send that round
  // too.
  clock->after_sleep = [this] {
    if (clock->Elapsed() >= 5s) stop->cancelled = true;
  };
  WaitOutcome outcome = Wait(TwoNodes());
  EXPECT_EQ(outcome.report.result, WaitResult::kInterrupted);
  EXPECT_EQ(poller->rounds.size(), 1u);
  // The last status seen is kept for a node that did not finish, so an interrupted report can
  // still say how far it got.
  EXPECT_EQ(outcome.report.nodes[0].instant_test_status, "Queued");
  EXPECT_EQ(stop->stopped, 1);
}

TEST_F(WaiterTest, AStopDuringARoundKeepsTheAnswersThatCameAndDropsTheCutOnes) {
  poller->scripts[101] = {Done()};
  poller->scripts[102] = {NoAnswer("interrupted")};
  // The stop arrives while both requests are under way. Node 101 has a real answer, which counts.
  // The missing answer of node 102 is put down to the stop, not to a transient failure, and so it
  // gives no warning.
  poller->during_round = [this](size_t) { stop->cancelled = true; };
  WaitOutcome outcome = Wait(TwoNodes());
  EXPECT_EQ(outcome.report.result, WaitResult::kInterrupted);
  EXPECT_EQ(outcome.report.nodes[0].result, NodeResult::kPassed);
  EXPECT_EQ(outcome.report.nodes[1].result, NodeResult::kPending);
  EXPECT_EQ(logs.All().find("Warning"), std::string::npos);
}

TEST_F(WaiterTest, SleepsInStepsWhenTheProgressWantsRefreshing) {
  poller->scripts[101] = {Status("Queued"), Done()};
  progress->refresh = 1s;
  WaitRequest request = TwoNodes();
  request.nodes.pop_back();
  request.poll_interval = 3s;
  Wait(request);
  // The pause of 3 s is cut into steps of the refresh time, and the steps add up to the interval.
  // The next request is therefore no later than it would be with one long sleep.
  EXPECT_EQ(clock->sleeps, (std::vector<std::chrono::nanoseconds>{1s, 1s, 1s}));
  EXPECT_GE(progress->updates.size(), 4u);
  EXPECT_EQ(progress->updates.back().finished, 1u);
}

TEST_F(WaiterTest, SlowRoundsCountAgainstTheDeadline) {
  poller->scripts[101] = {Status("Queued")};
  poller->round_trip = 4s;
  WaitRequest request = TwoNodes();
  request.nodes.pop_back();
  request.timeout = 10s;
  request.poll_interval = 1s;
  Wait(request);
  // Rounds at 0 and 5 (4 s each, then 1 s pause); the third would start at 10.
  EXPECT_EQ(RoundTimes(), (std::vector<std::chrono::nanoseconds>{0s, 5s}));
  // The pause runs from the end of a round: 4 s of round trip plus 1 s puts the second round at 5
  // s, which leaves 10 - 5 = 5 s for its request.
  EXPECT_EQ(poller->rounds[1].request_timeout, 5s);
}

// A request that stalls holds back no other node; its own time limit is the
// wait's end.
TEST_F(WaiterTest, AStalledRequestHoldsBackNoOtherNode) {
  // Longer than the whole wait, so node 101 needs no script: its request is cut off before an
  // answer could come.
  poller->delays[101] = 1h;
  poller->scripts[102] = {Status("Queued"), Status("Queued"), Done()};
  WaitRequest request = TwoNodes();
  request.timeout = 1min;
  WaitOutcome outcome = Wait(request);
  EXPECT_EQ(outcome.report.nodes[1].result, NodeResult::kPassed);
  EXPECT_EQ(outcome.report.nodes[1].elapsed, 10s);
  EXPECT_EQ(poller->asked[102], 3u);
  EXPECT_EQ(poller->asked[101], 1u);  // the stalled request ends only at the deadline
  EXPECT_EQ(outcome.report.result, WaitResult::kTimedOut);
  // Here the wait lasts the full minute instead of stopping a second early, because the request
  // sent at 0 s was given all 60 s and is still open.
  EXPECT_EQ(clock->Elapsed(), 1min);
}

TEST_F(WaiterTest, FailFastActsOnTheFailureWhileAnotherRequestStalls) {
  poller->delays[101] = 1h;
  poller->scripts[102] = {Status("Queued"), Done("boom")};
  poller->delays[102] = 20ms;
  WaitRequest request = TwoNodes();
  request.fail_fast = true;
  WaitOutcome outcome = Wait(request);
  EXPECT_EQ(outcome.report.result, WaitResult::kFailed);
  EXPECT_EQ(outcome.report.stop, report::WaitStop::kFailFast);
  // Node 102 answers at 20 ms, pauses 5 s, is asked again at 5.020 s and fails at 5.040 s. The
  // open request of node 101 must not delay the end, or the clock would show the deadline.
  EXPECT_EQ(clock->Elapsed(), 5s + 40ms);
}

// However long the interval, every node is asked once before the end.
TEST_F(WaiterTest, ATimeoutShorterThanTheIntervalStillAsksOnce) {
  struct Case {
    std::vector<api::instanttest::ResultsPoll> script;
    WaitResult want;
  };
  const Case cases[] = {{{Done()}, WaitResult::kPassed}, {{Status("Queued")}, WaitResult::kTimedOut}};
  for (const Case& c : cases) {
    poller->rounds.clear();
    poller->asked.clear();
    poller->scripts[101] = c.script;
    WaitRequest request = TwoNodes();
    request.nodes.pop_back();
    request.timeout = 2s;
    request.poll_interval = 5s;
    request.first_poll_after = 5s;
    // The clock is shared by both cases and keeps its time, so the round is measured from here.
    const auto start = clock->Elapsed();
    WaitOutcome outcome = Wait(request);
    EXPECT_EQ(outcome.report.result, c.want);
    ASSERT_EQ(poller->rounds.size(), 1u);
    // Both the interval and first_poll_after lie beyond the limit, so the request is brought
    // forward. A tenth of 2 s is 200 ms, which puts it at 1800 ms with 200 ms left for the answer.
    EXPECT_EQ(poller->rounds[0].at - start, 1800ms);
    EXPECT_EQ(poller->rounds[0].request_timeout, 200ms);
  }
}

TEST_F(WaiterTest, TheSignalThatStoppedTheWaitIsReported) {
  poller->scripts[101] = {Status("Queued")};
  // Set in advance, because the fake does not derive it from a real signal. It is reported once
  // cancelled becomes true after the first sleep.
  stop->signal = 15;
  clock->after_sleep = [this] { stop->cancelled = true; };
  WaitRequest request = TwoNodes();
  request.nodes.pop_back();
  WaitOutcome outcome = Wait(request);
  EXPECT_EQ(outcome.report.result, WaitResult::kInterrupted);
  EXPECT_EQ(outcome.report.stop_signal, 15);
}

TEST_F(WaiterTest, WithoutNodesThereIsNothingToWaitFor) {
  WaitRequest request = TwoNodes();
  request.nodes.clear();
  WaitOutcome outcome = Wait(request);
  // With no node left unfinished or failed, the wait passes at once and sends no request. Callers
  // that need at least one node have to check that before they wait.
  EXPECT_EQ(outcome.report.result, WaitResult::kPassed);
  EXPECT_TRUE(poller->rounds.empty());
}

}  // namespace
}  // namespace ml::usecase::instanttest
