// `test disable`: turns scheduled tests off by their IDs.
#include "cmd/test/register.h"
#include "internal/flags/scheduledtest/disable_flags.h"
#include "internal/usecase/scheduledtest/status_patcher.h"

namespace ml::cmd::test {

// Shares TestStatusPatcher with the enable command; the direction is set by the method named here
// and not by an option value.
RunFunc createTestDisableHandler(Provider provider) {
  return Handler<flags::scheduledtest::TestDisableFlags>(
      std::move(provider), &TestDependencyProvider::ProvideTestStatusPatcher,
      &usecase::scheduledtest::TestStatusPatcher::ExecuteStatusDisable);
}

// The shell passes 123,456 as one argument, which '--test-ids' takes whole. Written as 123, 456
// with a space, the 456 would arrive as a separate argument and be left to the positional-argument
// check.
std::unique_ptr<cli::Command> buildDisableTestCommand(Provider provider) {
  return newLeaf<flags::scheduledtest::TestDisableFlags>(
      {.name = "disable",
       .short_description = "Disable tests by their IDs",
       .long_description =
           "Disables one or more tests by their IDs.\n"
           "To disable tests, specify the test IDs using the '--test-ids' flag with a comma-delimited list of IDs.",
       .example = "  # Disable tests with IDs 123 and 456:\n"
                  "  marrowlake-cli test disable --test-ids 123,456"},
      createTestDisableHandler(std::move(provider)));
}

}  // namespace ml::cmd::test
