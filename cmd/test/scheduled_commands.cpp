// Leaves that act on scheduled tests by their IDs, and the enumeration lookup.
#include "cmd/test/register.h"
#include "internal/flags/test/test_delete_flags.h"
#include "internal/flags/test/test_disable_flags.h"
#include "internal/flags/test/test_enable_flags.h"
#include "internal/flags/test/test_get_enums_flags.h"
#include "internal/flags/test/test_get_flags.h"

namespace ml::cmd::test {

// Names no flags type in newLeaf, unlike the `run` and `update` leaves, so the options are added
// by hand once the command exists. The other builders in this file follow the same three steps:
// make the leaf with its handler, add the options, return the command.
std::unique_ptr<cli::Command> buildEnableTestCommand(Provider provider) {
  auto command = newLeaf(
      "enable", "Enable tests by their IDs",
      "Enables one or more tests by their IDs.\n"
      "To enable tests, specify the test IDs using the '--test-ids' flag with a comma-delimited list of IDs.",
      "  # Enable tests with IDs 123 and 456:\n"
      "  marrowlake-cli test enable --test-ids 123,456",
      createTestEnableHandler(std::move(provider)));
  // AddFlags runs first, as an argument, and its outcome goes to requireOptionsRegistered along
  // with the command. The flags object is a temporary that is gone after this statement, so
  // nothing kept by the command may refer to it.
  requireOptionsRegistered(flags::test::TestEnableFlags{}.AddFlags(*command), *command);
  return command;
}

// Mirrors buildEnableTestCommand; the handler and the flags type must both be the disable ones,
// since neither is derived from the name.
std::unique_ptr<cli::Command> buildDisableTestCommand(Provider provider) {
  auto command = newLeaf(
      "disable", "Disable tests by their IDs",
      "Disables one or more tests by their IDs.\n"
      "To disable tests, specify the test IDs using the '--test-ids' flag with a comma-delimited list of IDs.",
      "  # Disable tests with IDs 123 and 456:\n"
      "  marrowlake-cli test disable --test-ids 123,456",
      createTestDisableHandler(std::move(provider)));
  requireOptionsRegistered(flags::test::TestDisableFlags{}.AddFlags(*command), *command);
  return command;
}

// The first example passes no '--sections' and asks for all values, while the second narrows the
// answer to two sections, so the help presents the option as optional.
std::unique_ptr<cli::Command> buildGetEnumsCommand(Provider provider) {
  auto command = newLeaf(
      "get-enums", "Get test enumeration values",
      "Retrieves enumeration values for various test configuration options.\n"
      "To get specific enumeration sections, use the '--sections' flag with a comma-delimited list of sections.",
      "  # Get all test enumeration values:\n"
      "  marrowlake-cli test get-enums\n"
      "\n"
      "  # Get specific test enumeration sections:\n"
      "  marrowlake-cli test get-enums --sections AlertTriggerType,DisplayTestFrequency",
      createGetEnumsHandler(std::move(provider)));
  // Has to come before the return, so that the caller receives a command whose options are already
  // declared.
  requireOptionsRegistered(flags::test::TestGetEnumsFlags{}.AddFlags(*command), *command);
  return command;
}

// Takes a list even for a single test: the examples pass 123 alone and 123,456,789 through the
// same '--test-ids' option.
std::unique_ptr<cli::Command> buildGetCommand(Provider provider) {
  auto command = newLeaf(
      "get", "Get the details for one or more scheduled tests",
      "Retrieves details for one or more tests by their IDs.\n"
      "To get test details, specify the test IDs using the '--test-ids' flag with a comma-delimited list of IDs.",
      "  # Get details for test with ID 123:\n"
      "  marrowlake-cli test get --test-ids 123\n"
      "\n"
      "  # Get details for tests with IDs 123, 456, and 789:\n"
      "  marrowlake-cli test get --test-ids 123,456,789",
      createGetHandler(std::move(provider)));
  requireOptionsRegistered(flags::test::TestGetFlags{}.AddFlags(*command), *command);
  return command;
}

// The help mentions no confirmation step, and the handler is attached here just as for the other
// leaves, so this builder adds no extra guard before a deletion.
std::unique_ptr<cli::Command> buildDeleteCommand(Provider provider) {
  auto command = newLeaf(
      "delete", "Delete one or more scheduled tests",
      "Deletes one or more scheduled tests by their IDs.\n"
      "To delete scheduled tests, specify the test IDs using the '--test-ids' flag with a comma-delimited list of "
      "IDs.",
      "  # Delete scheduled tests with IDs 123 and 456:\n"
      "  marrowlake-cli test delete --test-ids 123,456",
      createDeleteHandler(std::move(provider)));
  requireOptionsRegistered(flags::test::TestDeleteFlags{}.AddFlags(*command), *command);
  return command;
}

}  // namespace ml::cmd::test
