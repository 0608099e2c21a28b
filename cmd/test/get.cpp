// `test get`: the details of scheduled tests by their IDs.
#include "cmd/test/register.h"
#include "internal/componentfactory/scheduledtest/factory.h"
#include "internal/flags/scheduledtest/get_flags.h"
#include "internal/usecase/scheduledtest/getter.h"

namespace ml::cmd::test {

// The factory and the method have to belong to the same use case: NewTestGetter supplies the
// object on which TestGetter::ExecuteGet is to run. Neither is called here.
std::unique_ptr<cli::Command> buildGetCommand() {
  // Designated initializers must follow the order in which the struct declares its fields, or the
  // code does not compile. In the example, the "\n" that stands alone makes the blank line between
  // the two samples; the last line has no newline of its own.
  return newLeaf<flags::scheduledtest::TestGetFlags>(
      {.name = "get",
       .short_description = "Get the details for one or more scheduled tests",
       .long_description =
           "Retrieves details for one or more tests by their IDs.\n"
           "To get test details, specify the test IDs using the '--test-ids' flag with a comma-delimited list of IDs.",
       .example = "  # Get details for test with ID 123:\n"
                  "  marrowlake-cli test get --test-ids 123\n"
                  "\n"
                  "  # Get details for tests with IDs 123, 456, and 789:\n"
                  "  marrowlake-cli test get --test-ids 123,456,789"},
      Handler<flags::scheduledtest::TestGetFlags>(&componentfactory::scheduledtest::NewTestGetter,
                                                  &usecase::scheduledtest::TestGetter::ExecuteGet));
}

}  // namespace ml::cmd::test
