/*
 * Builds a wait request from a started run or from a results query, lets the ResultWaiter do the
 * waiting, and turns its outcome into text or an error. Both paths mask secrets in the report
 * before it is written or rendered, then append the step summary; only the run path writes a JUnit
 * report. A failure that broke off the wait is returned as it is, while a wait that ended without
 * passing becomes a WaitEnded error built by Ended, which carries the output along. Runs that
 * never reach the wait get their JUnit report from reportNotWaited.
 */
#include "internal/usecase/instanttest/waiter.h"

#include <chrono>
#include <limits>
#include <set>
#include <utility>

#include "internal/context/cancellation.h"
#include "internal/fmtx/sprintf.h"
#include "internal/io/report_file.h"
#include "internal/log/logger.h"
#include "internal/report/junit_report.h"
#include "internal/report/step_summary.h"
#include "internal/report/wait_document.h"
#include "internal/report/wait_report.h"
#include "internal/service/instanttest/service.h"
#include "internal/timex/duration.h"
#include "internal/types/input_errors.h"

namespace ml::usecase::instanttest {

namespace {

using report::WaitResult;

size_t Count(const report::WaitReport& report, report::NodeResult result) {
  size_t count = 0;
  for (const auto& node : report.nodes) count += node.result == result ? 1 : 0;
  return count;
}

// The error that ends a wait that did not pass, with the output it still prints.
Error Ended(const report::WaitReport& report, std::chrono::nanoseconds timeout, std::string output) {
  const size_t nodes = report.nodes.size();
  switch (report.result) {
    // A passed report falls through to the null Error at the end. Both callers return their text
    // for a passed wait before they call this, so they do not depend on it.
    case WaitResult::kPassed:
      break;
    case WaitResult::kFailed:
      return report::WaitEnded(report::WaitResult::kFailed,
                               fmtx::Sprintf("instant test %d failed on %d of %d nodes", report.instant_test_id,
                                             Count(report, report::NodeResult::kFailed), nodes),
                               std::move(output))
          .ToError();
    case WaitResult::kTimedOut:
      // This wait gave up before its limit, so the message needs both times. With a ten-minute
      // timeout and a stop after four minutes, it gives four as the time spent and ten as the
      // limit. The ordinary timeout below names the limit alone.
      if (report.stop == report::WaitStop::kNoMoreAsks) {
        return report::WaitEnded(
                   report::WaitResult::kTimedOut,
                   fmtx::Sprintf("stopped waiting for instant test %d after %s: %d of %d nodes still pending, and the "
                                 "service asked not to be asked again before the %s timeout is up",
                                 report.instant_test_id, report::Seconds(report.elapsed),
                                 Count(report, report::NodeResult::kPending), nodes, timex::FormatDuration(timeout)),
                   std::move(output))
            .ToError();
      }
      return report::WaitEnded(report::WaitResult::kTimedOut,
                               fmtx::Sprintf("timed out after %s waiting for instant test %d: %d of %d nodes still "
                                             "pending",
                                             timex::FormatDuration(timeout), report.instant_test_id,
                                             Count(report, report::NodeResult::kPending), nodes),
                               std::move(output))
          .ToError();
    case WaitResult::kInterrupted:
      // Only an interrupted wait passes on the stop signal, so that whoever handles the error can
      // tell which one ended it.
      return report::WaitEnded(report::WaitResult::kInterrupted,
                               fmtx::Sprintf("interrupted while waiting for instant test %d", report.instant_test_id),
                               std::move(output), report.stop_signal)
          .ToError();
  }
  return Error();
}

// Node IDs travel as 32-bit integers in a results request.
Status CheckNodeIDs(const std::vector<WaitNode>& nodes) {
  for (const WaitNode& node : nodes) {
    // The accepted range is 1 to 2147483647. The lower bound also catches a node that came without
    // an ID, since ExecuteWaitForRun stores that as 0. The first bad node refuses the whole wait,
    // rather than being dropped from it.
    if (node.id <= 0 || node.id > std::numeric_limits<int32_t>::max()) {
      return Error::New(fmtx::Sprintf("cannot wait for node %d: not a node ID a results request can carry", node.id));
    }
  }
  return Status::Ok();
}

class instantTestWaiterImpl : public InstantTestWaiter {
 public:
  instantTestWaiterImpl(std::shared_ptr<ResultWaiter> waiter, std::shared_ptr<output::OutputProcessor> processor)
      : waiter_(std::move(waiter)), processor_(std::move(processor)) {}

  Status CheckRunWait(const RunWaitOptions& options) override {
    // An empty path is refused with the others: a report asked for is never left out unsaid.
    if (!options.junit_path) return Status::Ok();
    // Only whether the path resolves matters here; the target itself is dropped, and the report is
    // later written from the path in the options.
    auto target = io::ResolveReportTarget(*options.junit_path);
    if (target.ok()) return Status::Ok();
    return types::NewInputError(
        nullptr, fmtx::Sprintf("cannot write the JUnit report %q: %s", *options.junit_path, target.error().Message()),
        false);
  }

  void ReportRunNotStarted(const Context& ctx, const std::vector<AskedNode>& asked, const RunWaitOptions& options,
                           const Error& why) override {
    // No answer has given the test an ID at this point, so the report carries 0.
    reportNotWaited(ctx, 0, asked, options, why.Message());
  }

  Result<std::string> ExecuteWaitForRun(const Context& ctx, const api::instanttest::RunResponse& started,
                                        const std::vector<AskedNode>& asked, const RunWaitOptions& options) override {
    WaitRequest request;
    // The answer must have both Data and its Id set: they are read here without a test.
    request.instant_test_id = *started.Data->Id;
    // A node named twice is still one node: asked for and reported once.
    std::set<int64_t> seen;
    // The first mention wins, with its name, and the order is kept: nodes 7, 9, 7 become 7, 9. The
    // order matters because the answers of a wait come back per node in request order.
    auto add = [&](WaitNode node) {
      if (seen.insert(node.id).second) request.nodes.push_back(std::move(node));
    };
    // A list in the answer replaces the asked nodes entirely; the two are never merged. If the
    // request named 7 and 9 but the answer lists only 7, only 7 is waited for.
    if (started.Data->InstantTestNodes && !started.Data->InstantTestNodes->empty()) {
      for (const auto& node : *started.Data->InstantTestNodes) {
        WaitNode wait_node;
        // A missing ID becomes 0, which CheckNodeIDs refuses below, so such a node stops the wait
        // with an error instead of being skipped unnoticed.
        wait_node.id = node.Id.value_or(0);
        if (const std::string* name = node.Name.Get()) wait_node.name = *name;
        add(std::move(wait_node));
      }
    } else {
      for (const AskedNode& node : asked) add(WaitNode{node.id, node.name});
    }
    Status waitable = Status::Ok();
    if (request.instant_test_id <= 0) {
      waitable = Error::New(fmtx::Sprintf("cannot wait for instant test %d: not an ID its results can be asked by",
                                          request.instant_test_id));
    } else if (request.nodes.empty()) {
      waitable = Error::New(fmtx::Sprintf(
          "cannot wait for instant test %d: its answer names no nodes, and none were given", request.instant_test_id));
    } else {
      waitable = CheckNodeIDs(request.nodes);
    }
    // The run has already started here, so the JUnit report is written again with the real test ID
    // and this reason, in place of what was reported before the answer came. It lists the nodes
    // without duplicates, not the raw asked list.
    if (!waitable.ok()) {
      std::vector<AskedNode> named;
      for (const WaitNode& node : request.nodes) named.push_back(AskedNode{node.id, node.name});
      reportNotWaited(ctx, request.instant_test_id, named, options,
                      "the run was not waited for: " + waitable.error().Message());
      return waitable.error();
    }
    request.timeout = options.timeout;
    request.began = options.began;
    request.poll_interval = options.poll_interval;
    // A run that has just started is given one full interval before it is first asked.
    // ExecuteWaitForResults leaves this at zero, as its run may have finished long ago.
    request.first_poll_after = options.poll_interval;
    request.fail_fast = options.fail_fast;
    // Set only for a fresh run. For a results query a 404 is not taken as "not yet", since the IDs
    // come from the user and may simply be wrong.
    request.not_found_is_pending = true;

    WaitOutcome outcome = waiter_->Wait(ctx, request);
    outcome.report.subject = options.subject;
    // Masking comes after the subject is filled in and before anything is written, so the JUnit
    // report, the step summary and the printed document are all made from the masked report.
    outcome.report = report::WithSecretsMasked(std::move(outcome.report));
    // The reports are written however the wait ended; a report that cannot be
    // written fails a run that passed, since whoever asked for it relies on it.
    Error report_error;
    if (options.junit_path && !options.junit_path->empty()) {
      if (Status written = report::WriteJUnitReport(*options.junit_path, outcome.report); !written.ok()) {
        report_error = Error::Wrap(fmtx::Sprintf("failed to write the JUnit report: %s", written.error().Message()),
                                   written.error());
      }
    }
    writeStepSummary(outcome.report);
    // This error takes precedence and is the one returned, so a report failure has to be logged
    // here or it would be lost.
    if (outcome.error) {
      if (report_error) log::ErrorE(report_error);
      return outcome.error;
    }
    auto text = processor_->ProcessResponse(report::WaitDocument(outcome.report));
    if (!text.ok()) {
      return Error::Wrap(fmtx::Sprintf("failed to format wait results: %s", text.error().Message()), text.error());
    }
    if (outcome.report.result == WaitResult::kPassed) {
      if (!report_error) return text;
      // What the wait found is printed all the same.
      return report::WaitEnded(report::WaitResult::kFailed, report_error.Message(), std::move(*text)).ToError();
    }
    // The wait already has a result of its own to return, so the report failure is only logged and
    // does not replace it.
    if (report_error) log::ErrorE(report_error);
    return Ended(outcome.report, request.timeout, std::move(*text));
  }

  Result<std::string> ExecuteWaitForResults(const Context& ctx, const types::GetTestResultSetting& setting,
                                            std::chrono::nanoseconds timeout,
                                            std::chrono::nanoseconds poll_interval) override {
    // This must come before the Get() calls below, which read the test and node IDs without
    // testing that they are set.
    ML_TRY(service::instanttest::CheckResultsSetting(setting));
    WaitRequest request;
    request.instant_test_id = setting.InstantTestID.Get();
    request.nodes.push_back(WaitNode{setting.NodeID.Get(), std::nullopt});
    if (setting.StepID.IsSet()) request.step_id = setting.StepID.Get();
    request.timeout = timeout;
    request.poll_interval = poll_interval;

    // The start time is left unset in the request, so the timeout counts from the start of this
    // wait.
    WaitOutcome outcome = waiter_->Wait(ctx, request);
    outcome.report = report::WithSecretsMasked(std::move(outcome.report));
    writeStepSummary(outcome.report);
    if (outcome.error) return outcome.error;
    std::string text;
    // The request holds exactly one node, so the first answer is the one wanted. When no answer
    // came before the wait ended, the text stays empty and Ended still reports why.
    if (outcome.answers.front().envelope) {
      auto printed =
          output::ProcessModel(*processor_, std::move(outcome.answers.front().envelope), outcome.answers.front().bytes);
      if (!printed.ok()) {
        return Error::Wrap(fmtx::Sprintf("failed to format results response data: %s", printed.error().Message()),
                           printed.error());
      }
      text = std::move(*printed);
    }
    if (outcome.report.result == WaitResult::kPassed) return text;
    return Ended(outcome.report, timeout, std::move(text));
  }

 private:
  // The JUnit report of a run that was not waited for: every node asked for
  // is an error, or skipped when a stop signal came first.
  static void reportNotWaited(const Context& ctx, int64_t instant_test_id, const std::vector<AskedNode>& asked,
                              const RunWaitOptions& options, const std::string& why) {
    if (!options.junit_path || options.junit_path->empty()) return;
    const Cancellation* cancellation = CancellationOf(ctx);
    // A context without a cancellation counts as not stopped, and the report then says failed
    // rather than interrupted.
    const bool stopped = cancellation != nullptr && cancellation->Cancelled();
    report::WaitReport report;
    report.instant_test_id = instant_test_id;
    report.subject = options.subject;
    report.result = stopped ? WaitResult::kInterrupted : WaitResult::kFailed;
    report.stop = stopped ? report::WaitStop::kInterrupted : report::WaitStop::kError;
    report.started_at = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    // The reason is set once for the whole report; the entries below carry only ID and name and
    // keep their default result.
    report.pending_reason = why;
    for (const AskedNode& node : asked) {
      report::NodeReport entry;
      entry.id = node.id;
      entry.name = node.name;
      report.nodes.push_back(std::move(entry));
    }
    report = report::WithSecretsMasked(std::move(report));
    // A failed write is only logged, because the callers already have the run's own outcome to
    // return.
    if (Status written = report::WriteJUnitReport(*options.junit_path, report); !written.ok()) {
      log::Error("failed to write the JUnit report: %s", written.error().Message());
    }
  }

  // A summary that cannot be appended costs the job page a table, not the run.
  static void writeStepSummary(const report::WaitReport& report) {
    if (Status appended = report::AppendStepSummary(report); !appended.ok()) {
      log::Warn("Could not append to the step summary: %v", appended.error());
    }
  }

  std::shared_ptr<ResultWaiter> waiter_;
  std::shared_ptr<output::OutputProcessor> processor_;
};

}  // namespace

std::shared_ptr<InstantTestWaiter> NewInstantTestWaiter(std::shared_ptr<ResultWaiter> waiter,
                                                        std::shared_ptr<output::OutputProcessor> processor) {
  return std::make_shared<instantTestWaiterImpl>(std::move(waiter), std::move(processor));
}

}  // namespace ml::usecase::instanttest
