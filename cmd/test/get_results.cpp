// `test get-results`: the result records of one node of an instant test.
#include "cmd/test/register.h"
#include "internal/componentfactory/instanttest/factory.h"
#include "internal/flags/instanttest/get_results_flags.h"
#include "internal/usecase/instanttest/results_getter.h"

namespace ml::cmd::test {

// Sits in the 'test' group but takes its flags, factory and use case from the instanttest
// namespaces, not from scheduledtest. The ID it asks for is therefore that of an instant test,
// given with '--instant-test-id' and not with '--test-ids'.
std::unique_ptr<cli::Command> buildGetResultsCommand() {
  // The help asks for a test ID and a node ID, and both samples give the two; '--step-id' appears
  // only in the second, as an addition to them. A new required option needs a place in the text
  // and in both samples.
  return newLeaf<flags::instanttest::TestGetResultsFlags>(
      {.name = "get-results",
       .short_description = "Get the results of an instant test",
       .long_description =
           "Retrieves the results of an instant test.\n"
           "To get the results of an instant test, specify the test ID using '--instant-test-id' and the node ID "
           "using '--node-id'.",
       .example = "  # Get the results of a test with ID 123 for node ID 456:\n"
                  "  marrowlake-cli test get-results --instant-test-id 123 --node-id 456\n"
                  "\n"
                  "  # Get the results of a test with a specific step ID:\n"
                  "  marrowlake-cli test get-results --instant-test-id 123 --node-id 456 --step-id 2"},
      Handler<flags::instanttest::TestGetResultsFlags>(
          &componentfactory::instanttest::NewInstantTestResultsGetter,
          &usecase::instanttest::InstantTestResultsGetter::ExecuteGetResults));
}

}  // namespace ml::cmd::test
