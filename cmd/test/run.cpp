// `test run`: an instant test of a scheduled test, of options or of a definition file.
#include <string>

#include "cmd/test/register.h"
#include "internal/componentfactory/instanttest/factory.h"
#include "internal/flags/instanttest/run_flags.h"
#include "internal/usecase/instanttest/runner.h"

namespace ml::cmd::test {

// Ties the instant test runner to the command line. Nothing runs here: the factory and ExecuteRun
// are passed as pointers, and Handler calls them when the command is executed.
std::unique_ptr<cli::Command> buildRunCommand() {
  // Shared by the two Playwright examples, which add their own node IDs and headers after it. The
  // std::string is needed because two character pointers cannot be joined with +. The script
  // constant brings its own single quotes, so a shell passes the script, spaces and double quotes
  // included, as one argument.
  const std::string playwright_run =
      std::string("marrowlake-cli test run --test-type Playwright --test-script ") + kExamplePlaywrightScript;
  // TestRunFlags is named twice and must stay the same in both places: newLeaf registers the
  // options from one zero structure, while Handler fills and checks a fresh one on each run. The
  // designated initializers must follow the field order of LeafTexts.
  return newLeaf<flags::instanttest::TestRunFlags>(
      {.name = "run",
       .short_description = "Run a test on specified nodes",
       .long_description =
           std::string(
               "Triggers an immediate instant test.\n"
               "To run an existing test, specify the test ID using '--test-id' and one or more, comma-delimited "
               "node IDs '--node-ids'.\n"
               "To run a new test, provide the necessary parameters for the test definition (e.g., '--test-type', "
               "'--test-script').\n"
               "Else, you may provide a full test definition using '--from-file' with a path to a JSON file "
               "containing the request body.\n\n") +
           kFromFileNote,
       .example = "  # Run an existing test with ID 123 on nodes 1, 2, and 3:\n"
                  "  marrowlake-cli test run --test-id 123 --node-ids 1,2,3\n"
                  "\n"
                  "  # Run a new Playwright test using a script file on nodes 4 and 5:\n"
                  "  " +
                  playwright_run +
                  " --node-ids 4,5\n"
                  "\n"
                  "  # Run a new test using a full definition from a JSON file:\n"
                  "  marrowlake-cli test run --from-file /path/to/test-definition.json\n"
                  "\n"
                  "  # Run a new Playwright test on node 1 with custom headers:\n"
                  "  " +
                  playwright_run +
                  " --node-ids 1 --custom-header \"Header1=Value1\" --custom-header \"Header2=Value2\""},
      Handler<flags::instanttest::TestRunFlags>(&componentfactory::instanttest::NewInstantTestRunner,
                                                &usecase::instanttest::InstantTestRunner::ExecuteRun));
}

}  // namespace ml::cmd::test
