/*
 * Checks the two required identifiers first and the waiting options only once both are present and
 * non-zero.
 */
#include "internal/flags/instanttest/get_results_flags.h"

#include "internal/flags/instanttest/wait_options.h"
#include "internal/types/input_errors.h"

namespace ml::flags::instanttest {

Status TestGetResultsFlags::Validate(cli::Command& cmd) const {
  const char* issue = nullptr;
  // The chain stops at the first problem, so one identifier message is reported at a time. Each
  // presence test precedes the zero test, which dereferences the optional.
  if (!InstantTestID) {
    issue = "the '--instant-test-id' flag is required";
  } else if (*InstantTestID == 0) {
    issue = "the '--instant-test-id' flag must be non-zero";
  } else if (!NodeID) {
    issue = "the '--node-id' flag is required";
  } else if (*NodeID == 0) {
    issue = "the '--node-id' flag must be non-zero";
  }
  if (issue != nullptr) return types::NewInputError(&cmd, issue, true);
  // Passes pointers to the option fields, so absent and given values remain distinguishable.
  return ValidateWaitOptions(
      cmd, WaitOptionValues{.wait = &Wait, .wait_timeout = &WaitTimeout, .poll_interval = &PollInterval});
}

}  // namespace ml::flags::instanttest
