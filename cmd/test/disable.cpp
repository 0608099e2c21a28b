// `test disable`: turns scheduled tests off by their IDs.
#include "cmd/test/register.h"
#include "internal/componentfactory/scheduledtest/factory.h"
#include "internal/flags/scheduledtest/disable_flags.h"
#include "internal/usecase/scheduledtest/status_patcher.h"

namespace ml::cmd::test {

// Shares the factory NewTestStatusPatcher with the enable command; the ExecuteStatusDisable
// pointer is what sets the direction, so check it first when copying one builder from the other.
std::unique_ptr<cli::Command> buildDisableTestCommand() {
  // TestDisableFlags is named twice, for the leaf and for its handler; keep both the same, so that
  // the options offered are the ones the handler works with.
  return newLeaf<flags::scheduledtest::TestDisableFlags>(
      {.name = "disable",
       .short_description = "Disable tests by their IDs",
       .long_description =
           "Disables one or more tests by their IDs.\n"
           "To disable tests, specify the test IDs using the '--test-ids' flag with a comma-delimited list of IDs.",
       .example = "  # Disable tests with IDs 123 and 456:\n"
                  "  marrowlake-cli test disable --test-ids 123,456"},
      Handler<flags::scheduledtest::TestDisableFlags>(
          &componentfactory::scheduledtest::NewTestStatusPatcher,
          &usecase::scheduledtest::TestStatusPatcher::ExecuteStatusDisable));
}

}  // namespace ml::cmd::test
