// Leaves that run an instant test and fetch its results.
#include <string>

#include "cmd/test/register.h"
#include "cmd/test/texts.h"
#include "internal/flags/instanttest/test_get_results_flags.h"
#include "internal/flags/instanttest/test_run_flags.h"

namespace ml::cmd::test {

// Three forms of use share this leaf: an existing test by '--test-id', a new test from options,
// and a definition file. The builder does not tell them apart; the text explains them, and
// TestRunFlags carries whatever was given to the runner.
std::unique_ptr<cli::Command> buildRunCommand(Provider provider) {
  // Start of two examples, ending at the quoted script so that options can follow: one appends
  // --node-ids 4,5 and the other --node-ids 1 with two headers. Being a std::string, it also lets
  // the plain literals around it be joined with +.
  const std::string playwright_run =
      std::string("marrowlake-cli test run --test-type Playwright --test-script ") + kExamplePlaywrightScript;
  auto command = newLeaf(
      "run", "Run a test on specified nodes",
      std::string("Triggers an immediate instant test.\n"
                  "To run an existing test, specify the test ID using '--test-id' and one or more, comma-delimited "
                  "node IDs '--node-ids'.\n"
                  "To run a new test, provide the necessary parameters for the test definition (e.g., '--test-type', "
                  "'--test-script').\n"
                  "Else, you may provide a full test definition using '--from-file' with a path to a JSON file "
                  "containing the request body.\n\n") +
          kFromFileNote,
      "  # Run an existing test with ID 123 on nodes 1, 2, and 3:\n"
      "  marrowlake-cli test run --test-id 123 --node-ids 1,2,3\n"
      "\n"
      "  # Run a new Playwright test using a script file on nodes 4 and 5:\n"
      "  " + playwright_run + " --node-ids 4,5\n"
      "\n"
      "  # Run a new test using a full definition from a JSON file:\n"
      "  marrowlake-cli test run --from-file /path/to/test-definition.json\n"
      "\n"
      "  # Run a new Playwright test on node 1 with custom headers:\n"
      "  " + playwright_run + " --node-ids 1 --custom-header \"Header1=Value1\" --custom-header \"Header2=Value2\"",
      createRunHandler(std::move(provider)));
  // The option type must be the one createRunHandler populates, or a run would look for options
  // that were not registered on this command.
  requireOptionsRegistered(flags::instanttest::TestRunFlags{}.AddFlags(*command), *command);
  return command;
}

// Same build order as the run leaf, but with plain literals throughout: no script or shared note
// is spliced in, so no explicit std::string is needed.
std::unique_ptr<cli::Command> buildGetResultsCommand(Provider provider) {
  auto command = newLeaf(
      "get-results", "Get the results of an instant test",
      "Retrieves the results of an instant test.\n"
      "To get the results of an instant test, specify the test ID using '--instant-test-id' and the node ID using "
      "'--node-id'.",
      "  # Get the results of a test with ID 123 for node ID 456:\n"
      "  marrowlake-cli test get-results --instant-test-id 123 --node-id 456\n"
      "\n"
      "  # Get the results of a test with a specific step ID:\n"
      "  marrowlake-cli test get-results --instant-test-id 123 --node-id 456 --step-id 2",
      createGetResultsHandler(std::move(provider)));
  requireOptionsRegistered(flags::instanttest::TestGetResultsFlags{}.AddFlags(*command), *command);
  return command;
}

}  // namespace ml::cmd::test
