// `test run --wait` and `test get-results --wait`: waits for the results,
// writes the reports that were asked for and turns the outcome into the
// command's output and, when it did not pass, a WaitEnded error that carries
// that output to the entry.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/api/instanttest/client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/output/output_processor.h"
#include "internal/report/wait_report.h"
#include "internal/timex/clock.h"
#include "internal/types/get_test_result_setting.h"
#include "internal/usecase/instanttest/result_waiter.h"

namespace ml::usecase::instanttest {

struct RunWaitOptions {
  std::chrono::nanoseconds timeout{0};
  std::chrono::nanoseconds poll_interval{0};
  bool fail_fast = false;
  std::optional<std::string> junit_path;
  report::WaitSubject subject;  // what was run, for naming the reports
  // When the run was asked for: the timeout counts from there, so that a slow
  // start leaves less to wait. None: from when the wait begins.
  std::optional<timex::Clock::Instant> began;
};

// A node the run was asked to run on, from the request that started it.
struct AskedNode {
  int64_t id = 0;
  std::optional<std::string> name;
};

class InstantTestWaiter {
 public:
  virtual ~InstantTestWaiter() = default;
  // What can be checked before the run starts, so that nothing runs in vain:
  // the JUnit report's path must be one a report can be written to (its
  // folder exists; it is not a folder, a named pipe, ...).
  virtual Status CheckRunWait(const RunWaitOptions& options) = 0;
  // When the run was asked for but did not start (or was stopped on the
  // way), or before its answer came: the JUnit report says why (`why`) for
  // every node asked for, so that no report of an earlier run is left behind
  // to be published as this one's.
  virtual void ReportRunNotStarted(const Context& ctx, const std::vector<AskedNode>& asked,
                                   const RunWaitOptions& options, const Error& why) = 0;
  // After the run started: waits for the nodes of its answer, or for the
  // nodes it was asked to run on when the answer lists none.
  virtual Result<std::string> ExecuteWaitForRun(const Context& ctx, const api::instanttest::RunResponse& started,
                                                const std::vector<AskedNode>& asked, const RunWaitOptions& options) = 0;
  // Waits for the one node of the setting; the output is its last answer,
  // printed as `test get-results` prints an answer.
  virtual Result<std::string> ExecuteWaitForResults(const Context& ctx, const types::GetTestResultSetting& setting,
                                                    std::chrono::nanoseconds timeout,
                                                    std::chrono::nanoseconds poll_interval) = 0;
};

std::shared_ptr<InstantTestWaiter> NewInstantTestWaiter(std::shared_ptr<ResultWaiter> waiter,
                                                        std::shared_ptr<output::OutputProcessor> processor);

}  // namespace ml::usecase::instanttest
