/*
 * Checks the two required identifiers in a fixed order, the run before the node, and reports at
 * most one problem.
 */
#include "internal/flags/instanttest/test_get_results_flags.h"

#include "internal/types/input_errors.h"

namespace ml::flags::instanttest {

Status TestGetResultsFlags::Validate(cli::Command& cmd) const {
  const char* issue = nullptr;
  // Emptiness is tested before each dereference. With run 7 and no node, the third branch is
  // taken.
  if (!InstantTestID) {
    issue = "the '--instant-test-id' flag is required";
  } else if (*InstantTestID == 0) {
    issue = "the '--instant-test-id' flag must be non-zero";
  } else if (!NodeID) {
    issue = "the '--node-id' flag is required";
  } else if (*NodeID == 0) {
    issue = "the '--node-id' flag must be non-zero";
  }
  if (issue == nullptr) return Status::Ok();
  return types::NewInputError(&cmd, issue, true);
}

}  // namespace ml::flags::instanttest
