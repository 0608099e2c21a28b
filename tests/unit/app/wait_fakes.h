// Stand-ins for what a wait runs on: a clock that moves only when slept on,
// a poller that answers each node from a script, a stop that a test pulls,
// and progress that is written down.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/generic_error.h"
#include "internal/api/instanttest/results_poller.h"
#include "internal/context/request_timeout.h"
#include "internal/httpx/retry_after.h"
#include "internal/signals/stop_signal.h"
#include "internal/timex/clock.h"
#include "internal/usecase/instanttest/wait_progress.h"

namespace ml::testing_support {

using namespace std::chrono_literals;

// Declared ahead of its definition because ScriptedPoller::Send calls it when a request runs out
// of time.
inline api::instanttest::ResultsPoll NoAnswer(const std::string& why);

// Both readings derive from now, so moving it shifts monotonic and wall time by the same amount.
class FakeClock : public timex::Clock {
 public:
  Instant Now() const override { return now; }
  WallTime WallNow() const override { return wall + (now - Instant{}); }
  void SleepFor(std::chrono::nanoseconds pause) override {
    sleeps.push_back(pause);
    now += pause;
    // The hook runs after the time has moved, so it sees the clock as it stands once the pause is
    // over; a test can use it to change something between two polls. The check is needed because
    // calling an empty std::function throws.
    if (after_sleep) after_sleep();
  }
  std::chrono::nanoseconds Elapsed() const { return now - Instant{}; }

  Instant now{};
  // 2026-03-01T12:00:00Z at Instant{}.
  WallTime wall = WallTime(std::chrono::seconds(1772366400));
  std::vector<std::chrono::nanoseconds> sleeps;
  std::function<void()> after_sleep;
};

// Signal reports 0 until cancelled is set, whatever signal holds. The two counters let a test
// check that listening was both begun and ended.
class FakeStop : public signals::StopSignal {
 public:
  void StartListening() override { ++started; }
  void StopListening() override { ++stopped; }
  bool Cancelled() const override { return cancelled; }
  int Signal() const override { return cancelled ? signal : 0; }
  bool cancelled = false;
  int signal = 2;
  int started = 0;
  int stopped = 0;
};

// Requests sent at the same moment, as the poller saw them.
struct PollRound {
  // Measured from the clock's start, as Elapsed gives it.
  std::chrono::nanoseconds at;
  std::vector<int32_t> nodes;
  std::optional<int32_t> step;
  // This and cancellable are taken from the request that opens the round; later requests of the
  // same round do not change them.
  std::optional<std::chrono::nanoseconds> request_timeout;
  bool cancellable = false;
};

// Answers each node from its script after its delay (round_trip unless the
// node has one of its own); a request whose time limit comes first fails
// with "timed out" then, as the transport would end it.
class ScriptedPoller : public api::instanttest::InstantTestResultsPoller {
 public:
  // The clock is held by reference and must outlive the poller. Receive moves it directly, so the
  // test and the poller have to share one clock.
  explicit ScriptedPoller(FakeClock& clock) : clock_(clock) {}

  void Send(const Context& ctx, size_t key, const types::GetTestResultSetting& setting) override {
    const int32_t node = setting.NodeID.Get();
    // A new round begins after a Receive or when the clock has moved since the last round opened.
    // open_round_ is tested first: it becomes true only after a push, which keeps rounds.back()
    // from being called on an empty vector.
    if (!open_round_ || rounds.back().at != clock_.Elapsed()) {
      PollRound round;
      round.at = clock_.Elapsed();
      round.request_timeout = RequestTimeoutOf(ctx);
      round.cancellable = CancellationOf(ctx) != nullptr;
      rounds.push_back(round);
      open_round_ = true;
    }
    PollRound& round = rounds.back();
    round.nodes.push_back(node);
    if (setting.StepID.IsSet()) round.step = setting.StepID.Get();
    auto& script = scripts[node];
    size_t& seen = asked[node];
    // The index stops at the last entry: with two scripted answers, the third request gets the
    // second one again. A node without a script gets a default ResultsPoll, and the empty check
    // also keeps size() - 1 from wrapping round.
    InFlight sent{key, clock_.Elapsed(),
                  script.empty() ? api::instanttest::ResultsPoll{} : script[std::min(seen, script.size() - 1)]};
    ++seen;
    const auto delay = delays.count(node) ? delays[node] : round_trip;
    sent.due = clock_.Elapsed() + delay;
    // The comparison is strict, so an answer due exactly at the limit still arrives. With a delay
    // of 30 s and a limit of 10 s, the request fails 10 s after it was sent and its scripted
    // answer is dropped, though it still counts in asked.
    if (const auto limit = RequestTimeoutOf(ctx); limit && delay > *limit) {
      sent.due = clock_.Elapsed() + *limit;
      sent.poll = NoAnswer("timed out");
    }
    in_flight_.push_back(std::move(sent));
  }

  // Moves the clock to the earliest due time and hands over everything due by then, so answers
  // with the same delay arrive together. If nothing falls due within at_most, the clock moves by
  // at_most and the result is empty. With nothing in flight it returns at once and the clock stays
  // put, so a caller that loops on it alone would make no progress.
  std::vector<api::instanttest::KeyedPoll> Receive(std::chrono::nanoseconds at_most) override {
    open_round_ = false;
    ++receives;
    std::vector<api::instanttest::KeyedPoll> answers;
    if (in_flight_.empty()) return answers;
    auto first = std::min_element(in_flight_.begin(), in_flight_.end(),
                                  [](const InFlight& a, const InFlight& b) { return a.due < b.due; });
    if (first->due > clock_.Elapsed() + at_most) {
      // Time spent waiting here is not a sleep: it is missing from sleeps and does not run
      // after_sleep.
      clock_.now += at_most;
      return answers;
    }
    // The clock only moves forward. An answer that fell due during a sleep is handed over at the
    // present time.
    if (first->due > clock_.Elapsed()) clock_.now = Instant{} + first->due;
    for (auto it = in_flight_.begin(); it != in_flight_.end();) {
      if (it->due > clock_.Elapsed()) {
        ++it;
        continue;
      }
      // As the real poller does, a Retry-After is read when the answer comes.
      if (!it->poll.retry_after.empty()) {
        it->poll.asked_pause = httpx::ParseRetryAfter(it->poll.retry_after, clock_.WallNow());
      }
      answers.push_back(api::instanttest::KeyedPoll{it->key, std::move(it->poll)});
      // erase returns the next element, so the iterator is advanced by hand only for requests that
      // stay in flight.
      it = in_flight_.erase(it);
    }
    // Runs only when answers were delivered, after the clock has moved and before the caller sees
    // them. The number passed is the count of rounds so far, so the first is 1.
    if (during_round) during_round(rounds.size());
    return answers;
  }

  std::map<int32_t, std::vector<api::instanttest::ResultsPoll>> scripts;  // the last answer repeats
  std::map<int32_t, size_t> asked;
  std::map<int32_t, std::chrono::nanoseconds> delays;
  std::vector<PollRound> rounds;
  size_t receives = 0;
  std::chrono::nanoseconds round_trip = 0ns;
  std::function<void(size_t round)> during_round;

 private:
  using Instant = timex::Clock::Instant;
  struct InFlight {
    size_t key;
    std::chrono::nanoseconds due;
    api::instanttest::ResultsPoll poll;
  };
  FakeClock& clock_;
  std::vector<InFlight> in_flight_;
  bool open_round_ = false;
};

// Keeps copies of the nodes and states it is given, so a test can look at them after the wait has
// ended.
class RecordingProgress : public usecase::instanttest::WaitProgress {
 public:
  void Started(const usecase::instanttest::WaitProgressState&, std::chrono::nanoseconds,
               std::chrono::nanoseconds) override {
    ++started;
  }
  void NodeFinished(const report::NodeReport& node) override { finished.push_back(node); }
  void Update(const usecase::instanttest::WaitProgressState& state) override { updates.push_back(state); }
  std::optional<std::chrono::nanoseconds> RefreshInterval() const override { return refresh; }
  void Finished(const report::WaitReport&) override { ++ended; }

  int started = 0;
  int ended = 0;
  std::vector<report::NodeReport> finished;
  std::vector<usecase::instanttest::WaitProgressState> updates;
  // Unset by default, so RefreshInterval gives no interval unless a test chooses one.
  std::optional<std::chrono::nanoseconds> refresh;
};

// Answers as the poller hands them on.
inline api::instanttest::ResultsPoll Answer(const std::string& json) {
  // JSON that cannot be decoded leaves the envelope empty while the status is still 200 and no
  // error is set, which imitates an answer that arrived but could not be read.
  api::instanttest::ResultsPoll poll;
  auto decoded = apiclient::Decode<api::instanttest::ResultsResponse>(json);
  if (decoded.ok()) poll.envelope = std::move(*decoded);
  poll.status_code = 200;
  poll.status = "200 OK";
  poll.answer_bytes = json.size();
  return poll;
}

// The answer has no instantTestRecord, so a status such as "Completed" does not finish the node.
// The text is pasted into the JSON unescaped and must not contain quotes or backslashes.
inline api::instanttest::ResultsPoll Status(const std::string& status) {
  return Answer(R"({"completed":true,"data":{"instantTestStatus":")" + status + R"("}})");
}

// Carries a record, so with the defaults the node has passed; a non-empty error makes it a failed
// one.
inline api::instanttest::ResultsPoll Done(const std::string& error = "", const std::string& status = "Completed") {
  return Answer(R"({"completed":true,"data":{"instantTestStatus":")" + status +
                R"(","instantTestRecord":{"id":7,"errorMessage":")" + error + R"("}}})");
}

// Fills both the error and failed_response from the same body and status, and leaves the envelope
// unset.
inline api::instanttest::ResultsPoll HttpFailure(int code, const std::string& status, const std::string& body = "",
                                                 const std::string& retry_after = "") {
  api::instanttest::ResultsPoll poll;
  poll.status_code = code;
  poll.status = status;
  poll.retry_after = retry_after;
  poll.error = apiclient::NewGenericOpenAPIError(body, status);
  apiclient::HttpResponse response;
  response.status_code = code;
  response.status = status;
  response.body = body;
  response.headers = {{"Content-Type", "application/json"}};
  poll.failed_response = response;
  return poll;
}

// Sets the error alone: there is no failed_response, because nothing came back.
inline api::instanttest::ResultsPoll NoAnswer(const std::string& why) {
  api::instanttest::ResultsPoll poll;
  poll.error = Error::New(why);
  return poll;
}

}  // namespace ml::testing_support
