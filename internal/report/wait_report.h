// What a wait for instant-test results found out, node by node: the one
// record that the output, the JUnit report and the step summary are written
// from.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ml::report {

enum class NodeResult { kPassed, kFailed, kPending };
enum class WaitResult { kPassed, kFailed, kTimedOut, kInterrupted };

// "passed", "failed", "pending"
std::string_view NodeResultText(NodeResult result);
// "passed", "failed", "timedOut", "interrupted"
std::string_view WaitResultText(WaitResult result);

struct NodeReport {
  int64_t id = 0;
  std::optional<std::string> name;  // as the run's answer gave it; none when it listed no nodes
  NodeResult result = NodeResult::kPending;
  // data.instantTestStatus of the node's last answer; none when no answer came or it had none.
  std::optional<std::string> instant_test_status;
  std::string error_message;   // the record's errorMessage, "" when it had none
  std::string failure_reason;  // why a failed node failed, in words; "" for the others
  // data of the node's last answer, as JSON; none when no answer came or it had no data.
  std::optional<std::string> results_json;
  // From the start of the wait to the answer that finished the node, or to
  // the end of the wait for a node still pending.
  std::chrono::nanoseconds elapsed{0};
};

struct WaitReport {
  int64_t instant_test_id = 0;
  WaitResult result = WaitResult::kPassed;
  std::vector<NodeReport> nodes;  // in the order of the run's answer
  std::chrono::nanoseconds elapsed{0};
  std::chrono::system_clock::time_point started_at{};  // calendar time when the wait began
  // Why nodes are still pending, for the reports: "the wait timed out after 10m", ...
  std::string pending_reason;
};

// "Node 101 (New York)", or "Node 101" without a name: how the log and the
// step summary name a node.
std::string NodeTitle(const NodeReport& node);
// Seconds with one decimal, "12.4s": how the log and the step summary show times.
std::string Seconds(std::chrono::nanoseconds elapsed);

}  // namespace ml::report
