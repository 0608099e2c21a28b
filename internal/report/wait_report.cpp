#include "internal/report/wait_report.h"

#include <csignal>
#include <cstdio>

#include "internal/log/secret_mask.h"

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
  // Reached only by a value outside the enumeration, which counts as not finished.
  return "pending";
}

int ExitStatus(WaitResult result, int signal) {
  switch (result) {
    case WaitResult::kPassed:
      return 0;
    case WaitResult::kFailed:
      return 1;
    case WaitResult::kTimedOut:
      return 3;
    case WaitResult::kInterrupted:
      // Zero or a negative signal is taken as SIGINT.
      return 128 + (signal > 0 ? signal : SIGINT);
  }
  return 1;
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

// A scheduled test's number wins over type and name. Type "API" without a name gives "API test",
// and a name without a type gives "Instant test" and the name. The run's number is used only when
// nothing else is known, as it would tie the title to a single run.
std::string SubjectTitle(const WaitReport& report) {
  const WaitSubject& subject = report.subject;
  if (subject.test_id) return "Scheduled test " + std::to_string(*subject.test_id);
  std::string title = subject.test_type.empty() ? "Instant test" : subject.test_type + " test";
  if (!subject.test_name.empty()) return title + " " + subject.test_name;
  if (subject.test_type.empty()) return title + " " + std::to_string(report.instant_test_id);
  return title;
}

WaitReport WithSecretsMasked(WaitReport report) {
  const log::SecretMask& secrets = log::Secrets();
  if (secrets.Empty()) return report;
  const auto mask = [&](std::string& text) { text = secrets.Apply(text); };
  const auto mask_optional = [&](std::optional<std::string>& text) {
    if (text) mask(*text);
  };
  mask(report.subject.test_type);
  mask(report.subject.test_name);
  mask(report.pending_reason);
  for (NodeReport& node : report.nodes) {
    mask_optional(node.name);
    mask_optional(node.instant_test_status);
    mask(node.error_message);
    mask(node.failure_reason);
    mask(node.failure_type);
    mask_optional(node.result_link);
    mask_optional(node.results_json);
  }
  return report;
}

std::string NodeTitle(const NodeReport& node) {
  std::string title = "Node " + std::to_string(node.id);
  if (node.name && !node.name->empty()) title += " (" + *node.name + ")";
  return title;
}

// There is no carry into minutes: 90 seconds reads "90.0s".
std::string Seconds(std::chrono::nanoseconds elapsed) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1fs", std::chrono::duration<double>(elapsed).count());
  return text;
}

}  // namespace ml::report
