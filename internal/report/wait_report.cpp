#include "internal/report/wait_report.h"

#include <cstdio>

namespace ml::report {

std::string_view NodeResultText(NodeResult result) {
  switch (result) {
    case NodeResult::kPassed:
      return "passed";
    case NodeResult::kFailed:
      return "failed";
    case NodeResult::kPending:
      return "pending";
  }
  return "pending";
}

std::string_view WaitResultText(WaitResult result) {
  switch (result) {
    case WaitResult::kPassed:
      return "passed";
    case WaitResult::kFailed:
      return "failed";
    case WaitResult::kTimedOut:
      return "timedOut";
    case WaitResult::kInterrupted:
      return "interrupted";
  }
  return "failed";
}

std::string NodeTitle(const NodeReport& node) {
  std::string title = "Node " + std::to_string(node.id);
  if (node.name && !node.name->empty()) title += " (" + *node.name + ")";
  return title;
}

std::string Seconds(std::chrono::nanoseconds elapsed) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1fs", std::chrono::duration<double>(elapsed).count());
  return text;
}

}  // namespace ml::report
