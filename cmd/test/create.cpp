// `test create`: a new scheduled test from options or from a definition file.
#include <string>

#include "cmd/test/register.h"
#include "internal/componentfactory/scheduledtest/factory.h"
#include "internal/flags/scheduledtest/create_flags.h"
#include "internal/usecase/scheduledtest/creator.h"

namespace ml::cmd::test {

// The help is put together at each call, since the example scripts and the '--from-file' note come
// from constants and not from literals in place.
std::unique_ptr<cli::Command> buildCreateTestCommand() {
  // Common start of both API examples, so that they cannot drift apart. It stops right after the
  // script, so whatever is appended brings its own leading space, as " --authentication-type
  // Basic" does. The std::string around the literal gives + a string to work on; two character
  // pointers cannot be added.
  const std::string api_test =
      std::string(
          "marrowlake-cli test create --test-type API --test-name \"My API Test\" --division-id 123 "
          "--product-id 456 --test-script ") +
      kExampleAPIScript;
  // Neighbouring literals are joined before any + applies, so the "\n" "\n" after the Playwright
  // script and the heading below it form one operand: the first newline ends the command line, the
  // second leaves a blank line. No space is put between pieces; without the one that ends
  // "--test-script " the option and the script would run together.
  return newLeaf<flags::scheduledtest::TestCreateFlags>(
      {.name = "create",
       .short_description = "Create a new test configuration",
       .long_description =
           std::string(
               "Creates a new test configuration.\n"
               "To create a new test, provide the required parameters such as '--test-type', '--test-name', "
               "'--division-id', '--product-id', and '--test-script'.\n"
               "Alternatively, you can provide a full test definition using '--from-file' with a path to a JSON "
               "file containing the request body.\n\n") +
           kFromFileNote,
       .example = std::string("  # Create a new Playwright test:\n"
                              "  marrowlake-cli test create --test-type Playwright --test-name \"My Playwright Test\" "
                              "--division-id 123 --product-id 456 --test-script ") +
                  kExamplePlaywrightScript +
                  "\n"
                  "\n"
                  "  # Create a new API test with authentication:\n"
                  "  " +
                  api_test +
                  " --authentication-type Basic --password-ids 789\n"
                  "\n"
                  "  # Create a new test from a JSON definition file:\n"
                  "  marrowlake-cli test create --from-file /path/to/test-definition.json\n"
                  "\n"
                  "  # Create a new API test with custom headers:\n"
                  "  " +
                  api_test + " --custom-header \"Header1=Value1\" --custom-header \"Header2=Value2\""},
      Handler<flags::scheduledtest::TestCreateFlags>(&componentfactory::scheduledtest::NewTestCreator,
                                                     &usecase::scheduledtest::TestCreator::ExecuteCreate));
}

}  // namespace ml::cmd::test
