// `test get`: the details of scheduled tests by their IDs.
#include "cmd/test/register.h"
#include "internal/flags/scheduledtest/get_flags.h"
#include "internal/usecase/scheduledtest/getter.h"

namespace ml::cmd::test {

// EnumGetter has a method called ExecuteGet too, so the class in the member pointer matters: it
// must be the use case ProvideTestGetter hands out, or template deduction fails at compile time.
RunFunc createGetHandler(Provider provider) {
  return Handler<flags::scheduledtest::TestGetFlags>(std::move(provider), &TestDependencyProvider::ProvideTestGetter,
                                                     &usecase::scheduledtest::TestGetter::ExecuteGet);
}

// One ID and several take the same path: '--test-ids' is a single comma-delimited value, so 123
// and 123,456,789 differ in that value and not in the options used.
std::unique_ptr<cli::Command> buildGetCommand(Provider provider) {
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
      createGetHandler(std::move(provider)));
}

}  // namespace ml::cmd::test
