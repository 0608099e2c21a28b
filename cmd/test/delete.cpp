// `test delete`: removes scheduled tests by their IDs.
#include "cmd/test/register.h"
#include "internal/componentfactory/scheduledtest/factory.h"
#include "internal/flags/scheduledtest/delete_flags.h"
#include "internal/usecase/scheduledtest/deleter.h"

namespace ml::cmd::test {

// NewTestDeleter and ExecuteDelete are only passed as pointers, so no deleter exists and nothing
// is deleted while the command is being built; the caller owns the result.
std::unique_ptr<cli::Command> buildDeleteCommand() {
  // The sample IDs are written "123,456" without a space, because a shell would split "123, 456"
  // into two arguments and '--test-ids' would be given only "123,".
  return newLeaf<flags::scheduledtest::TestDeleteFlags>(
      {.name = "delete",
       .short_description = "Delete one or more scheduled tests",
       .long_description =
           "Deletes one or more scheduled tests by their IDs.\n"
           "To delete scheduled tests, specify the test IDs using the '--test-ids' flag with a comma-delimited list "
           "of IDs.",
       .example = "  # Delete scheduled tests with IDs 123 and 456:\n"
                  "  marrowlake-cli test delete --test-ids 123,456"},
      Handler<flags::scheduledtest::TestDeleteFlags>(&componentfactory::scheduledtest::NewTestDeleter,
                                                     &usecase::scheduledtest::TestDeleter::ExecuteDelete));
}

}  // namespace ml::cmd::test
