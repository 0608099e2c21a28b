// What a wait tells the person or the CI log watching it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "internal/report/wait_report.h"

namespace ml::usecase::instanttest {

struct WaitProgressState {
  int64_t instant_test_id = 0;
  size_t nodes = 0;
  size_t finished = 0;
  size_t failed = 0;
  std::chrono::nanoseconds elapsed{0};
};

class WaitProgress {
 public:
  virtual ~WaitProgress() = default;
  virtual void Started(const WaitProgressState& state, std::chrono::nanoseconds timeout,
                       std::chrono::nanoseconds poll_interval) = 0;
  virtual void NodeFinished(const report::NodeReport& node) = 0;
  virtual void Update(const WaitProgressState& state) = 0;
  // How often Update should come while the wait sleeps; none: after each round only.
  virtual std::optional<std::chrono::nanoseconds> RefreshInterval() const = 0;
  virtual void Finished(const report::WaitReport& report) = 0;
};

// Through the logger: an info line for each node that finishes and one with
// the counts at the end. On an interactive terminal also a status line that
// is redrawn in place and removed at the end; elsewhere no control sequence
// at all.
std::shared_ptr<WaitProgress> NewLogWaitProgress(bool interactive);

}  // namespace ml::usecase::instanttest
