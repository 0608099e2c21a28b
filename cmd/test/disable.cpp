// `test disable`: turns scheduled tests off by their IDs.
#include "cmd/test/register.h"
#include "internal/flags/test/test_disable_flags.h"
#include "internal/usecase/test/test_status_patcher.h"

namespace ml::cmd::test {

RunFunc createTestDisableHandler(Provider provider) {
  return Handler<flags::test::TestDisableFlags>(std::move(provider), &TestDependencyProvider::ProvideTestStatusPatcher,
                                                &usecase::test::TestStatusPatcher::ExecuteStatusDisable);
}

std::unique_ptr<cli::Command> buildDisableTestCommand(Provider provider) {
  return newLeaf<flags::test::TestDisableFlags>(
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
