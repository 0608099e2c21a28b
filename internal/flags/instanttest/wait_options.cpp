/*
 * Checks the waiting options and supplies their default lengths. Problems are collected in one
 * list, so a user sees them all at once. A null pointer marks an option the command lacks and is
 * skipped.
 */
#include "internal/flags/instanttest/wait_options.h"

#include "internal/fmtx/sprintf.h"
#include "internal/types/input_errors.h"

namespace ml::flags::instanttest {

bool WaitRequested(const std::optional<bool>& wait) { return wait.has_value() && *wait; }

Status ValidateWaitOptions(cli::Command& cmd, const WaitOptionValues& values) {
  const bool waiting = values.wait != nullptr && WaitRequested(*values.wait);
  std::vector<std::string> issues;
  auto needsWait = [&](const char* name) {
    issues.push_back(fmtx::Sprintf("'--%s' can only be used with '--wait'", name));
  };
  // Tests for --wait first, so each option yields one complaint at most: '--poll-interval 0s'
  // without --wait is reported as misplaced, not as too short.
  auto checkLength = [&](const std::optional<timex::Duration>* option, const char* name) {
    if (option == nullptr || !option->has_value()) return;
    if (!waiting) {
      needsWait(name);
    } else if ((*option)->Get().count() <= 0) {
      issues.push_back(fmtx::Sprintf("'--%s' must be a positive duration such as 90s, 10m or 1h30m, not %q", name,
                                     timex::FormatDuration((*option)->Get())));
    }
  };
  checkLength(values.wait_timeout, "wait-timeout");
  checkLength(values.poll_interval, "poll-interval");
  // A switch turned off asks for nothing, and an empty path names no file.
  if (!waiting && values.fail_fast != nullptr && WaitRequested(*values.fail_fast)) needsWait("fail-fast");
  if (!waiting && values.junit != nullptr && values.junit->has_value() && !(*values.junit)->empty()) needsWait("junit");
  if (issues.empty()) return Status::Ok();
  return types::InputErrors(&cmd, std::move(issues), true).ToError();
}

std::chrono::nanoseconds WaitTimeoutOrDefault(const std::optional<timex::Duration>& option) {
  // Both branches need one type, so ten minutes becomes 600,000,000,000 nanoseconds, without loss.
  // A given length is returned unchecked; validation must have refused zero and negative ones.
  return option ? option->Get() : std::chrono::nanoseconds(kDefaultWaitTimeout);
}

std::chrono::nanoseconds PollIntervalOrDefault(const std::optional<timex::Duration>& option) {
  return option ? option->Get() : std::chrono::nanoseconds(kDefaultPollInterval);
}

}  // namespace ml::flags::instanttest
