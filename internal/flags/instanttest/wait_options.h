// The options that make `test run` and `test get-results` wait for results,
// and their checks, shared by both commands.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "internal/errors/error.h"
#include "internal/timex/duration.h"

namespace ml::cli {
class Command;
}

namespace ml::flags::instanttest {

inline constexpr std::chrono::minutes kDefaultWaitTimeout{10};
inline constexpr std::chrono::seconds kDefaultPollInterval{5};

// What the two option structures hold about waiting; the options `test
// get-results` lacks stay absent.
struct WaitOptionValues {
  const std::optional<bool>* wait = nullptr;
  const std::optional<timex::Duration>* wait_timeout = nullptr;
  const std::optional<timex::Duration>* poll_interval = nullptr;
  const std::optional<bool>* fail_fast = nullptr;
  const std::optional<std::string>* junit = nullptr;
};

bool WaitRequested(const std::optional<bool>& wait);

// Every problem, in option order: an option that only means something while
// waiting given without --wait, and a length of time that is not positive.
// An InputErrors with the command's usage, or success.
Status ValidateWaitOptions(cli::Command& cmd, const WaitOptionValues& values);

// The option's length, or the default when it was not given.
std::chrono::nanoseconds WaitTimeoutOrDefault(const std::optional<timex::Duration>& option);
std::chrono::nanoseconds PollIntervalOrDefault(const std::optional<timex::Duration>& option);

}  // namespace ml::flags::instanttest
