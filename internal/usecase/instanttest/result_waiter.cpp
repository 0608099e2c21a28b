#include "internal/usecase/instanttest/result_waiter.h"

#include <algorithm>
#include <utility>

#include "internal/context/request_timeout.h"
#include "internal/log/logger.h"
#include "internal/timex/duration.h"
#include "internal/usecase/instanttest/poll_verdict.h"

namespace ml::usecase::instanttest {

namespace {

using api::instanttest::ResultsPoll;
using report::NodeResult;
using report::WaitStop;
using Instant = timex::Clock::Instant;
using std::chrono::nanoseconds;

// The last request of a wait leaves this long before its end (a tenth of a
// short wait), so that its answer can still come in time.
constexpr nanoseconds kLongestLastCallLead = std::chrono::seconds(1);

Instant Later(Instant at, nanoseconds pause) {
  if (pause > Instant::max() - at) return Instant::max();
  return at + pause;
}

// When a wait began, when it ends, and the last moment a node may be asked.
struct Schedule {
  Instant start{};
  Instant deadline{};
  Instant last_call{};
  nanoseconds timeout{0};
};

struct NodeState {
  bool in_flight = false;
  Instant next_poll{};
  // The service asked not to be asked again before next_poll, which lies
  // past the last call: the node can only wait for the end.
  bool held_by_service = false;
  int failures = 0;       // transient failures in a row
  bool answered = false;  // the service has answered for the node: it has reported
  NodeOutcome outcome;
  std::optional<std::string> result_link;
  NodeAnswer last;
  nanoseconds elapsed{0};  // when it finished

  bool Finished() const { return outcome.result != NodeResult::kPending; }
  // Sent at next_poll when that is not past the last call.
  bool Askable(const Schedule& schedule) const { return !Finished() && next_poll <= schedule.last_call; }
};

std::optional<std::string> DataJson(const NodeAnswer& answer) {
  if (!answer.envelope || !answer.envelope->Data) return std::nullopt;
  std::string json;
  if (!WriteJson(*answer.envelope->Data, json).ok()) return std::nullopt;
  return json;
}

std::optional<std::string> ResultLink(const std::optional<api::instanttest::ResultsResponse>& answer) {
  if (!answer || !answer->Data || !answer->Data->InstantTestRecord) return std::nullopt;
  const std::string* link = answer->Data->InstantTestRecord->PublicLink.Get();
  if (link == nullptr || link->empty()) return std::nullopt;
  return *link;
}

std::string PendingReason(WaitStop stop, nanoseconds timeout, const Error& error) {
  switch (stop) {
    case WaitStop::kAllFinished:
      return "";
    case WaitStop::kTimedOut:
      return "the wait timed out after " + timex::FormatDuration(timeout);
    case WaitStop::kNoMoreAsks:
      return "the service asked not to be asked again before the wait's " + timex::FormatDuration(timeout) + " were up";
    case WaitStop::kInterrupted:
      return "the wait was interrupted";
    case WaitStop::kFailFast:
      return "the wait stopped at the first failed node";
    case WaitStop::kError:
      return "the wait ended on an error: " + error.Message();
  }
  return "";
}

class resultWaiterImpl : public ResultWaiter {
 public:
  explicit resultWaiterImpl(ResultWaiterParts parts) : parts_(std::move(parts)) {}

  WaitOutcome Wait(const Context& ctx, const WaitRequest& request) override {
    signals::ListeningScope listening(*parts_.stop);
    const Context polling = WithCancellation(ctx, parts_.stop);
    timex::Clock& clock = *parts_.clock;
    Schedule schedule;
    schedule.start = std::min(request.began.value_or(clock.Now()), clock.Now());
    const auto wall_start = clock.WallNow();
    // A timeout that the clock cannot count to is as good as none.
    schedule.timeout = std::min<nanoseconds>(request.timeout, Instant::max() - schedule.start);
    schedule.deadline = schedule.start + schedule.timeout;
    schedule.last_call = schedule.deadline - std::min(schedule.timeout / 10, kLongestLastCallLead);

    std::vector<NodeState> nodes(request.nodes.size());
    // However long the interval, every node is asked at least once.
    for (NodeState& node : nodes) {
      node.next_poll = std::min(Later(schedule.start, request.first_poll_after), schedule.last_call);
    }
    parts_.progress->Started(State(request, nodes, nanoseconds(0)), schedule.timeout, request.poll_interval);

    WaitStop stop = WaitStop::kAllFinished;
    Error error;
    size_t in_flight = 0;
    for (;;) {
      if (parts_.stop->Cancelled()) {
        stop = WaitStop::kInterrupted;
        break;
      }
      const Instant now = clock.Now();
      in_flight += SendDue(polling, request, nodes, schedule, now);

      bool pending = false;
      bool held = false;
      std::optional<Instant> due;  // the next node to ask that is not being asked
      for (const NodeState& node : nodes) {
        if (node.Finished()) continue;
        pending = true;
        if (node.in_flight) continue;
        if (node.Askable(schedule)) {
          due = due ? std::min(*due, node.next_poll) : node.next_poll;
        } else {
          held = held || node.held_by_service;
        }
      }
      if (!pending) break;
      if (now >= schedule.deadline) {
        stop = WaitStop::kTimedOut;
        break;
      }
      if (in_flight == 0) {
        if (!due) {
          // Nobody may be asked again before the end: waiting on tells nothing.
          stop = held ? WaitStop::kNoMoreAsks : WaitStop::kTimedOut;
          break;
        }
        SleepUntil(*due, request, nodes, schedule.start);
        continue;
      }

      Instant until = std::min(due.value_or(schedule.deadline), schedule.deadline);
      if (const auto refresh = parts_.progress->RefreshInterval()) until = std::min(until, Later(now, *refresh));
      std::vector<api::instanttest::KeyedPoll> polls = parts_.poller->Receive(std::max(until - now, nanoseconds(0)));
      const Instant after = clock.Now();
      const bool interrupted = parts_.stop->Cancelled();
      for (api::instanttest::KeyedPoll& answer : polls) {
        if (answer.key >= nodes.size() || !nodes[answer.key].in_flight) continue;
        NodeState& node = nodes[answer.key];
        node.in_flight = false;
        --in_flight;
        // Requests cut short by the stop are no news about the node.
        if (interrupted && answer.poll.error) continue;
        // The answers that came with the failure that ends the wait still
        // tell how their nodes stand; a second failure adds nothing to it.
        if (stop == WaitStop::kError && answer.poll.error) continue;
        if (!Take(request, answer.key, std::move(answer.poll), node, schedule, after, error)) {
          stop = WaitStop::kError;
          continue;
        }
        if (request.fail_fast && stop != WaitStop::kError && node.outcome.result == NodeResult::kFailed) {
          stop = WaitStop::kFailFast;
        }
      }
      parts_.progress->Update(State(request, nodes, after - schedule.start));
      if (interrupted) {
        stop = WaitStop::kInterrupted;
        break;
      }
      if (stop == WaitStop::kError || stop == WaitStop::kFailFast) break;
    }

    WaitOutcome outcome;
    outcome.error = error;
    outcome.report = Report(request, nodes, stop, clock.Now() - schedule.start, schedule.timeout, error);
    outcome.report.started_at = wall_start;
    if (stop == WaitStop::kInterrupted) outcome.report.stop_signal = parts_.stop->Signal();
    for (NodeState& node : nodes) outcome.answers.push_back(std::move(node.last));
    parts_.progress->Finished(outcome.report);
    return outcome;
  }

 private:
  // Sends the request of every node that is due and not being asked; returns how many.
  size_t SendDue(const Context& polling, const WaitRequest& request, std::vector<NodeState>& nodes,
                 const Schedule& schedule, Instant now) {
    size_t sent = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
      NodeState& node = nodes[i];
      if (node.in_flight || !node.Askable(schedule) || node.next_poll > now) continue;
      types::GetTestResultSetting setting;
      setting.InstantTestID = types::Value<int64_t>(request.instant_test_id, true);
      // The caller has checked that the ID fits the request's 32 bits.
      setting.NodeID = types::Value<int32_t>(static_cast<int32_t>(request.nodes[i].id), true);
      if (request.step_id) setting.StepID = types::Value<int32_t>(*request.step_id, true);
      // No request may outlast the wait.
      parts_.poller->Send(WithRequestTimeout(polling, schedule.deadline - now), i, setting);
      node.in_flight = true;
      ++sent;
    }
    if (sent > 0) log::Debug("Asking for the results of %d of %d nodes", sent, nodes.size());
    return sent;
  }

  static WaitProgressState State(const WaitRequest& request, const std::vector<NodeState>& nodes, nanoseconds elapsed) {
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
    const std::optional<nanoseconds> refresh = parts_.progress->RefreshInterval();
    while (!parts_.stop->Cancelled()) {
      const Instant now = parts_.clock->Now();
      if (now >= until) return;
      nanoseconds pause = until - now;
      if (refresh && pause > *refresh) pause = *refresh;
      parts_.clock->SleepFor(pause);
      if (refresh) parts_.progress->Update(State(request, nodes, parts_.clock->Now() - start));
    }
  }

  // When the node is next asked after an answer at `after`: `pause` later, but
  // never past the last call (one last request then, so a result that is
  // there by the end is seen), unless the service itself asked for the pause.
  static void Reschedule(NodeState& node, Instant after, nanoseconds pause, bool asked_by_service,
                         const Schedule& schedule) {
    const Instant next = Later(after, pause);
    node.held_by_service = false;
    if (next <= schedule.last_call || after >= schedule.last_call) {
      node.next_poll = next;
    } else if (asked_by_service) {
      node.next_poll = next;
      node.held_by_service = true;
    } else {
      node.next_poll = schedule.last_call;
    }
  }

  // Takes one node's answer into its state; false when it ends the wait.
  bool Take(const WaitRequest& request, size_t index, ResultsPoll poll, NodeState& node, const Schedule& schedule,
            Instant after, Error& error) {
    report::NodeReport title_only;
    title_only.id = request.nodes[index].id;
    title_only.name = request.nodes[index].name;
    const std::string title = report::NodeTitle(title_only);

    const PollReading reading = ReadPoll(poll, request.not_found_is_pending && !node.answered);
    switch (reading.verdict) {
      case PollVerdict::kPending:
      case PollVerdict::kPassed:
      case PollVerdict::kFailed:
        node.failures = 0;
        if (poll.error) {
          // No result yet: the run has only just started.
          log::Debug("%s: no result yet (%s)", title, poll.status);
          Reschedule(node, after, request.poll_interval, false, schedule);
          return true;
        }
        node.answered = true;
        node.outcome = reading.outcome;
        node.result_link = ResultLink(poll.envelope);
        node.last = NodeAnswer{std::move(poll.envelope), poll.answer_bytes};
        log::Debug("%s: %s", title, node.outcome.instant_test_status.value_or("no status"));
        if (reading.verdict == PollVerdict::kPending) {
          Reschedule(node, after, request.poll_interval, false, schedule);
          return true;
        }
        node.elapsed = after - schedule.start;
        parts_.progress->NodeFinished(NodeReportOf(request, index, node, node.elapsed, false));
        return true;
      case PollVerdict::kStop:
        // The ordinary report of a failed call: the service's messages, then
        // the error itself once the command ends.
        (void)api::instanttest::ReportPollFailure(poll);
        error = poll.error;
        return false;
      case PollVerdict::kRetry:
        break;
    }
    ++node.failures;
    nanoseconds pause = BackoffPause(node.failures, request.poll_interval, parts_.jitter());
    const bool asked_by_service = reading.asked_pause && *reading.asked_pause > pause;
    if (asked_by_service) pause = *reading.asked_pause;
    std::string cause = poll.status_code != 0 ? poll.status : poll.error.Message();
    if (!poll.retry_after.empty()) cause += " (Retry-After: " + poll.retry_after + ")";
    Reschedule(node, after, pause, asked_by_service, schedule);
    if (node.Askable(schedule)) {
      log::Warn("Could not get the result of %s, asking again in %s: %s", title,
                report::Seconds(node.next_poll - after), cause);
    } else {
      log::Warn("Could not get the result of %s, and the wait ends before it can be asked again: %s", title, cause);
    }
    return true;
  }

  // The answer's data is written out only for the final report: answers can be large.
  static report::NodeReport NodeReportOf(const WaitRequest& request, size_t index, const NodeState& node,
                                         nanoseconds elapsed, bool with_results) {
    report::NodeReport out;
    out.id = request.nodes[index].id;
    out.name = request.nodes[index].name;
    out.result = node.outcome.result;
    out.instant_test_status = node.outcome.instant_test_status;
    out.error_message = node.outcome.error_message;
    out.failure_reason = node.outcome.failure_reason;
    out.failure_type = node.outcome.failure_type;
    out.result_link = node.result_link;
    if (with_results) out.results_json = DataJson(node.last);
    out.elapsed = node.Finished() ? node.elapsed : elapsed;
    return out;
  }

  static report::WaitReport Report(const WaitRequest& request, const std::vector<NodeState>& nodes, WaitStop stop,
                                   nanoseconds elapsed, nanoseconds timeout, const Error& error) {
    report::WaitReport out;
    out.instant_test_id = request.instant_test_id;
    out.elapsed = elapsed;
    out.stop = stop;
    bool failed = false;
    bool pending = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
      out.nodes.push_back(NodeReportOf(request, i, nodes[i], elapsed, true));
      failed = failed || nodes[i].outcome.result == NodeResult::kFailed;
      pending = pending || !nodes[i].Finished();
    }
    // A stop request wins over everything; a failure, which no more waiting
    // can undo, over a timeout.
    if (stop == WaitStop::kInterrupted) {
      out.result = report::WaitResult::kInterrupted;
    } else if (failed || stop == WaitStop::kError) {
      out.result = report::WaitResult::kFailed;
    } else if (pending) {
      out.result = report::WaitResult::kTimedOut;
    } else {
      out.result = report::WaitResult::kPassed;
    }
    out.pending_reason = PendingReason(stop, timeout, error);
    return out;
  }

  ResultWaiterParts parts_;
};

}  // namespace

std::shared_ptr<ResultWaiter> NewResultWaiter(ResultWaiterParts parts) {
  return std::make_shared<resultWaiterImpl>(std::move(parts));
}

}  // namespace ml::usecase::instanttest
