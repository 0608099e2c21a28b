// Waits for the results of an instant test's nodes: asks each unfinished node
// on its own schedule, its answer taken as soon as it comes, until each has
// finished, the time is up (or no node may be asked again before it is), a
// node failed (when asked to stop there), a stop was requested, or a failure
// that will not pass by itself came back.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/api/instanttest/results_poller.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/report/wait_report.h"
#include "internal/signals/stop_signal.h"
#include "internal/timex/clock.h"
#include "internal/usecase/instanttest/backoff.h"
#include "internal/usecase/instanttest/wait_progress.h"

namespace ml::usecase::instanttest {

struct WaitNode {
  int64_t id = 0;
  std::optional<std::string> name;
};

struct WaitRequest {
  int64_t instant_test_id = 0;
  std::vector<WaitNode> nodes;
  std::optional<int32_t> step_id;  // sent with every request when set
  std::chrono::nanoseconds timeout{0};
  // What the timeout counts from, when not from the start of the wait: the
  // moment the run was asked for.
  std::optional<timex::Clock::Instant> began;
  std::chrono::nanoseconds poll_interval{0};
  // Before the first round: a run that has just started has no result yet.
  std::chrono::nanoseconds first_poll_after{0};
  bool fail_fast = false;
  // A result that does not exist yet: right after a run starts, the service
  // may answer 404 until the node has reported.
  bool not_found_is_pending = false;
};

// A node's last answer, for printing it.
struct NodeAnswer {
  std::optional<api::instanttest::ResultsResponse> envelope;  // none when no answer came
  size_t bytes = 0;
};

struct WaitOutcome {
  report::WaitReport report;
  std::vector<NodeAnswer> answers;  // per node, in request order
  // The failure that ended the wait, already logged the ordinary way; null otherwise.
  Error error;
};

class ResultWaiter {
 public:
  virtual ~ResultWaiter() = default;
  virtual WaitOutcome Wait(const Context& ctx, const WaitRequest& request) = 0;
};

struct ResultWaiterParts {
  std::shared_ptr<api::instanttest::InstantTestResultsPoller> poller;
  std::shared_ptr<timex::Clock> clock;
  JitterSource jitter;
  std::shared_ptr<signals::StopSignal> stop;
  std::shared_ptr<WaitProgress> progress;
};

std::shared_ptr<ResultWaiter> NewResultWaiter(ResultWaiterParts parts);

}  // namespace ml::usecase::instanttest
