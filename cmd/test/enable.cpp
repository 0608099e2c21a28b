// `test enable`: turns scheduled tests on by their IDs.
#include "cmd/test/register.h"
#include "internal/componentfactory/scheduledtest/factory.h"
#include "internal/flags/scheduledtest/enable_flags.h"
#include "internal/usecase/scheduledtest/status_patcher.h"

namespace ml::cmd::test {

// Counterpart of buildDisableTestCommand: the same use case class, TestStatusPatcher, entered
// through ExecuteStatusEnable. The pointer is stored for a later run, so building the command
// changes no test.
std::unique_ptr<cli::Command> buildEnableTestCommand() {
  // Enabling has a flags type of its own, although its help describes the same '--test-ids' list
  // as disabling; an option added to one command does not appear in the other by itself.
  return newLeaf<flags::scheduledtest::TestEnableFlags>(
      {.name = "enable",
       .short_description = "Enable tests by their IDs",
       .long_description =
           "Enables one or more tests by their IDs.\n"
           "To enable tests, specify the test IDs using the '--test-ids' flag with a comma-delimited list of IDs.",
       .example = "  # Enable tests with IDs 123 and 456:\n"
                  "  marrowlake-cli test enable --test-ids 123,456"},
      Handler<flags::scheduledtest::TestEnableFlags>(&componentfactory::scheduledtest::NewTestStatusPatcher,
                                                     &usecase::scheduledtest::TestStatusPatcher::ExecuteStatusEnable));
}

}  // namespace ml::cmd::test
