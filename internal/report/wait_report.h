// What a wait for instant-test results found out, node by node: the one
// record that the output, the JUnit report and the step summary are written
// from; and how a wait that did not pass ends the command.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/errors/error.h"

namespace ml::report {

enum class NodeResult { kPassed, kFailed, kPending };
enum class WaitResult { kPassed, kFailed, kTimedOut, kInterrupted };

// Why the wait stopped asking: what the nodes still pending are reported as.
enum class WaitStop {
  kAllFinished,  // every node has its result
  kTimedOut,     // the deadline came
  kNoMoreAsks,   // every pending node may be asked again only after the deadline
  kInterrupted,  // a stop signal
  kFailFast,     // a node failed and the wait was asked to stop there
  kError,        // a failure that asking again would not mend
};

// "passed", "failed", "pending"
std::string_view NodeResultText(NodeResult result);
// "passed", "failed", "timedOut", "interrupted"
std::string_view WaitResultText(WaitResult result);
// The program's exit status after a wait that ended so: 0 passed, 1 failed,
// 3 timed out, and for a stop 128 + the signal that asked for it, as a shell
// reports a process the signal ended (130 for Ctrl-C, also when unknown; 143
// for SIGTERM).
int ExitStatus(WaitResult result, int signal);

struct NodeReport {
  int64_t id = 0;
  std::optional<std::string> name;  // as the run's answer gave it; none when it listed no nodes
  NodeResult result = NodeResult::kPending;
  // data.instantTestStatus of the node's last answer; none when no answer came or it had none.
  std::optional<std::string> instant_test_status;
  std::string error_message;   // the record's errorMessage, "" when it had none
  std::string failure_reason;  // why a failed node failed, in words; "" for the others
  // The field of the answer that told it failed ("errorMessage", "primaryErrorData",
  // "instantTestStatus"); "" for the others.
  std::string failure_type;
  // The record's public link to the result, when the answer had one.
  std::optional<std::string> result_link;
  // data of the node's last answer, as JSON; none when no answer came or it had no data.
  std::optional<std::string> results_json;
  // From the start of the wait to the answer that finished the node, or to
  // the end of the wait for a node still pending.
  std::chrono::nanoseconds elapsed{0};
};

// What was run, for naming the report so that CI history can follow the same
// test from run to run.
struct WaitSubject {
  std::optional<int64_t> test_id;  // the scheduled test that was run
  std::string test_type;           // of a test run from its definition: "API", "Playwright"
  std::string test_name;           // its address or script file, when it has one
};

struct WaitReport {
  int64_t instant_test_id = 0;
  WaitSubject subject;
  WaitResult result = WaitResult::kPassed;
  WaitStop stop = WaitStop::kAllFinished;
  int stop_signal = 0;            // the signal behind kInterrupted, 0 when unknown
  std::vector<NodeReport> nodes;  // in the order of the run's answer
  std::chrono::nanoseconds elapsed{0};
  std::chrono::sys_time<std::chrono::nanoseconds> started_at{};  // calendar time when the wait began
  // Why nodes are still pending, for the reports: "the wait timed out after 10m", ...
  std::string pending_reason;
};

// The report with the process's secrets (log::Secrets) masked in every text,
// as on standard error: a service that echoes the token back in a name or a
// message must not carry it into the printed summary, a JUnit file or the step
// summary, which are kept and published. Every report is masked so before it
// is written anywhere.
WaitReport WithSecretsMasked(WaitReport report);

// "Scheduled test 5", "API test https://example.com", or "Instant test 42"
// when nothing names the test: how the reports title the wait.
std::string SubjectTitle(const WaitReport& report);

// "Node 101 (New York)", or "Node 101" without a name: how the log and the
// step summary name a node.
std::string NodeTitle(const NodeReport& node);
// Seconds with one decimal, "12.4s": how the log and the step summary show times.
std::string Seconds(std::chrono::nanoseconds elapsed);

// How a wait ended when it did not end in success: the output that is still
// to be printed and the wait's result, from which the entry takes the exit
// status (ExitStatus).
class WaitEnded : public ErrorPayload {
 public:
  WaitEnded(WaitResult result, std::string text, std::string output, int signal = 0)
      : Result(result), Output(std::move(output)), Signal(signal), text_(std::move(text)) {}

  std::string Text() const override { return text_; }
  Error ToError() const { return Error::FromPayload(*this); }

  // kFailed, kTimedOut or kInterrupted.
  WaitResult Result;
  // What the command prints on standard output all the same; may be empty.
  std::string Output;
  // For kInterrupted: the signal that asked to stop, 0 when unknown.
  int Signal = 0;

 private:
  std::string text_;
};

}  // namespace ml::report
