#include "internal/usecase/instanttest/result_waiter.h"

#include <algorithm>
#include <utility>

#include "internal/context/request_timeout.h"
#include "internal/httpx/retry_after.h"
#include "internal/log/logger.h"
#include "internal/timex/duration.h"
#include "internal/usecase/instanttest/node_outcome.h"

namespace ml::usecase::instanttest {

namespace {

using api::instanttest::ResultsPoll;
using report::NodeResult;
using Instant = timex::Clock::Instant;

// Why the loop stopped, before the nodes' results are weighed.
enum class Stop { kAllFinished, kTimedOut, kInterrupted, kFailFast, kError };

struct NodeState {
  bool answered = false;
  Instant next_poll{};
  int failures = 0;  // transient failures in a row
  NodeOutcome outcome;
  std::optional<api::instanttest::ResultsResponse> last;
  size_t last_bytes = 0;
  std::chrono::nanoseconds elapsed{0};  // when it finished

  bool Finished() const { return outcome.result != NodeResult::kPending; }
};

std::optional<std::string> DataJson(const std::optional<api::instanttest::ResultsResponse>& answer) {
  if (!answer || !answer->Data) return std::nullopt;
  std::string json;
  if (!WriteJson(*answer->Data, json).ok()) return std::nullopt;
  return json;
}

class resultWaiterImpl : public ResultWaiter {
 public:
  explicit resultWaiterImpl(ResultWaiterParts parts) : parts_(std::move(parts)) {}

  WaitOutcome Wait(const Context& ctx, const WaitRequest& request) override {
    signals::ListeningScope listening(*parts_.stop);
    const Context polling = WithCancellation(ctx, parts_.stop);
    timex::Clock& clock = *parts_.clock;
    const Instant start = clock.Now();
    const auto wall_start = clock.WallNow();
    // A timeout that the clock cannot count to is as good as none.
    const std::chrono::nanoseconds timeout = std::min<std::chrono::nanoseconds>(
        request.timeout, std::chrono::duration_cast<std::chrono::nanoseconds>(Instant::max() - start));
    const Instant deadline = start + timeout;

    std::vector<NodeState> nodes(request.nodes.size());
    for (NodeState& node : nodes) node.next_poll = start + request.first_poll_after;
    parts_.progress->Started(State(request, nodes, std::chrono::nanoseconds(0)), timeout, request.poll_interval);

    Stop stop = Stop::kAllFinished;
    Error error;
    for (int round = 1;; ++round) {
      if (parts_.stop->Cancelled()) {
        stop = Stop::kInterrupted;
        break;
      }
      std::vector<size_t> due;
      std::optional<Instant> next;
      const Instant now = clock.Now();
      for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].Finished()) continue;
        if (nodes[i].next_poll <= now) due.push_back(i);
        next = next ? std::min(*next, nodes[i].next_poll) : nodes[i].next_poll;
      }
      if (!next) break;  // every node has finished
      if (now >= deadline) {
        stop = Stop::kTimedOut;
        break;
      }
      if (due.empty()) {
        --round;
        SleepUntil(std::min(*next, deadline), request, nodes, start);
        continue;
      }

      log::Debug("Round %d: asking for the results of %d of %d nodes", round, due.size(), nodes.size());
      std::vector<types::GetTestResultSetting> settings;
      for (size_t i : due) {
        types::GetTestResultSetting setting;
        setting.InstantTestID = types::Value<int64_t>(request.instant_test_id, true);
        // The caller has checked that the ID fits the request's 32 bits.
        setting.NodeID = types::Value<int32_t>(static_cast<int32_t>(request.nodes[i].id), true);
        if (request.step_id) setting.StepID = types::Value<int32_t>(*request.step_id, true);
        settings.push_back(setting);
      }
      // No request may outlast the wait.
      std::vector<ResultsPoll> polls =
          parts_.poller->PollInstantTestResults(WithRequestTimeout(polling, deadline - now), settings);
      const Instant after = clock.Now();
      const bool interrupted = parts_.stop->Cancelled();

      for (size_t k = 0; k < due.size() && k < polls.size(); ++k) {
        const size_t i = due[k];
        // Requests cut short by the stop are no news about the node.
        if (interrupted && polls[k].error) continue;
        if (!Take(request, i, std::move(polls[k]), nodes[i], start, after, deadline, error)) {
          stop = Stop::kError;
          break;
        }
        if (request.fail_fast && nodes[i].outcome.result == NodeResult::kFailed) stop = Stop::kFailFast;
      }
      parts_.progress->Update(State(request, nodes, after - start));
      if (interrupted) {
        stop = Stop::kInterrupted;
        break;
      }
      if (stop == Stop::kError || stop == Stop::kFailFast) break;
    }

    WaitOutcome outcome;
    outcome.error = error;
    outcome.report = Report(request, nodes, stop, clock.Now() - start, timeout, error);
    outcome.report.started_at = wall_start;
    for (NodeState& node : nodes) {
      outcome.answered.push_back(node.answered);
      outcome.last_answer_bytes.push_back(node.last_bytes);
      outcome.last_answers.push_back(std::move(node.last));
    }
    parts_.progress->Finished(outcome.report);
    return outcome;
  }

 private:
  static WaitProgressState State(const WaitRequest& request, const std::vector<NodeState>& nodes,
                                 std::chrono::nanoseconds elapsed) {
    WaitProgressState state;
    state.instant_test_id = request.instant_test_id;
    state.nodes = nodes.size();
    state.elapsed = elapsed;
    for (const NodeState& node : nodes) {
      state.finished += node.Finished() ? 1 : 0;
      state.failed += node.outcome.result == NodeResult::kFailed ? 1 : 0;
    }
    return state;
  }

  // Sleeps until `until`, in steps small enough for the progress display to
  // stay current; returns early when a stop is requested.
  void SleepUntil(Instant until, const WaitRequest& request, const std::vector<NodeState>& nodes, Instant start) {
    const std::optional<std::chrono::nanoseconds> refresh = parts_.progress->RefreshInterval();
    while (!parts_.stop->Cancelled()) {
      const Instant now = parts_.clock->Now();
      if (now >= until) return;
      std::chrono::nanoseconds pause = until - now;
      if (refresh && pause > *refresh) pause = *refresh;
      parts_.clock->SleepFor(pause);
      if (refresh) parts_.progress->Update(State(request, nodes, parts_.clock->Now() - start));
    }
  }

  // Takes one node's poll into its state; false when the poll ends the wait.
  bool Take(const WaitRequest& request, size_t index, ResultsPoll poll, NodeState& node, Instant start, Instant after,
            Instant deadline, Error& error) {
    report::NodeReport title_only;
    title_only.id = request.nodes[index].id;
    title_only.name = request.nodes[index].name;
    const std::string title = report::NodeTitle(title_only);

    if (!poll.error) {
      node.failures = 0;
      node.answered = true;
      node.outcome = ClassifyNodeResult(poll.envelope);
      node.last = std::move(poll.envelope);
      node.last_bytes = poll.answer_bytes;
      log::Debug("%s: %s", title, node.outcome.instant_test_status.value_or("no status"));
      if (!node.Finished()) {
        node.next_poll = after + request.poll_interval;
        return true;
      }
      node.elapsed = after - start;
      parts_.progress->NodeFinished(NodeReportOf(request, index, node, node.elapsed, false));
      return true;
    }
    if (poll.status_code == 404 && request.not_found_is_pending) {
      log::Debug("%s: no result yet (%s)", title, poll.status);
      node.failures = 0;
      node.next_poll = after + request.poll_interval;
      return true;
    }
    if (!IsTransientStatus(poll.status_code)) {
      // The ordinary report of a failed call: the service's messages, then
      // the error itself once the command ends.
      (void)api::instanttest::ReportPollFailure(poll);
      error = poll.error;
      return false;
    }
    ++node.failures;
    std::chrono::nanoseconds pause = BackoffPause(node.failures, request.poll_interval, parts_.jitter());
    std::string cause = poll.status_code != 0 ? poll.status : poll.error.Message();
    if (!poll.retry_after.empty()) {
      if (auto asked = httpx::ParseRetryAfter(poll.retry_after, parts_.clock->WallNow())) {
        pause = std::max(pause, *asked);
      }
      cause += " (Retry-After: " + poll.retry_after + ")";
    }
    node.next_poll = after + pause;
    if (node.next_poll < deadline) {
      log::Warn("Could not get the result of %s, asking again in %s: %s", title, report::Seconds(pause), cause);
    } else {
      log::Warn("Could not get the result of %s, and the wait ends before it can be asked again: %s", title, cause);
    }
    return true;
  }

  // The answer's data is written out only for the final report: answers can be large.
  static report::NodeReport NodeReportOf(const WaitRequest& request, size_t index, const NodeState& node,
                                         std::chrono::nanoseconds elapsed, bool with_results) {
    report::NodeReport out;
    out.id = request.nodes[index].id;
    out.name = request.nodes[index].name;
    out.result = node.outcome.result;
    out.instant_test_status = node.outcome.instant_test_status;
    out.error_message = node.outcome.error_message;
    out.failure_reason = node.outcome.failure_reason;
    if (with_results) out.results_json = DataJson(node.last);
    out.elapsed = node.Finished() ? node.elapsed : elapsed;
    return out;
  }

  static report::WaitReport Report(const WaitRequest& request, const std::vector<NodeState>& nodes, Stop stop,
                                   std::chrono::nanoseconds elapsed, std::chrono::nanoseconds timeout,
                                   const Error& error) {
    report::WaitReport out;
    out.instant_test_id = request.instant_test_id;
    out.elapsed = elapsed;
    bool failed = false;
    bool pending = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
      out.nodes.push_back(NodeReportOf(request, i, nodes[i], elapsed, true));
      failed = failed || nodes[i].outcome.result == NodeResult::kFailed;
      pending = pending || !nodes[i].Finished();
    }
    // A stop request wins over everything; a failure, which no more waiting
    // can undo, over a timeout.
    if (stop == Stop::kInterrupted) {
      out.result = report::WaitResult::kInterrupted;
    } else if (failed || stop == Stop::kError) {
      out.result = report::WaitResult::kFailed;
    } else if (pending) {
      out.result = report::WaitResult::kTimedOut;
    } else {
      out.result = report::WaitResult::kPassed;
    }
    switch (stop) {
      case Stop::kAllFinished:
        break;
      case Stop::kTimedOut:
        out.pending_reason = "the wait timed out after " + timex::FormatDuration(timeout);
        break;
      case Stop::kInterrupted:
        out.pending_reason = "the wait was interrupted";
        break;
      case Stop::kFailFast:
        out.pending_reason = "the wait stopped at the first failed node";
        break;
      case Stop::kError:
        out.pending_reason = "the wait ended on an error: " + error.Message();
        break;
    }
    return out;
  }

  ResultWaiterParts parts_;
};

}  // namespace

std::shared_ptr<ResultWaiter> NewResultWaiter(ResultWaiterParts parts) {
  return std::make_shared<resultWaiterImpl>(std::move(parts));
}

}  // namespace ml::usecase::instanttest
