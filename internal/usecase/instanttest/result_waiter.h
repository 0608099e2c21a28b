// Waits for the results of an instant test's nodes: polls every unfinished
// node in rounds, all of a round's requests at once, until each has finished,
// the time is up, a node failed (when asked to stop there), a stop was
// requested, or a failure that will not pass by itself came back.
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
  std::chrono::nanoseconds poll_interval{0};
  // Before the first round: a run that has just started has no result yet.
  std::chrono::nanoseconds first_poll_after{0};
  bool fail_fast = false;
  // A result that does not exist yet: right after a run starts, the service
  // may answer 404 until the node has reported.
  bool not_found_is_pending = false;
};

struct WaitOutcome {
  report::WaitReport report;
  // Per node, in request order: whether any answer came, the last one and its size.
  std::vector<bool> answered;
  std::vector<std::optional<api::instanttest::ResultsResponse>> last_answers;
  std::vector<size_t> last_answer_bytes;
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
