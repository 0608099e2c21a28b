// Leaves that create a scheduled test or change one.
#include <string>

#include "cmd/test/register.h"
#include "cmd/test/texts.h"
#include "internal/flags/test/test_create_flags.h"
#include "internal/flags/test/test_update_flags.h"

namespace ml::cmd::test {

// Builds the leaf in two steps: newLeaf takes the texts and the run function, then the options are
// added to the finished command. The order is fixed, since AddFlags needs a command to register
// on.
std::unique_ptr<cli::Command> buildCreateTestCommand(Provider provider) {
  // Common start of the two API examples. The script constant closes it and brings its own single
  // quotes, so a shell passes the script as one argument and options such as
  // '--authentication-type Basic' can be appended.
  const std::string api_test =
      std::string("marrowlake-cli test create --test-type API --test-name \"My API Test\" --division-id 123 "
                  "--product-id 456 --test-script ") +
      kExampleAPIScript;
  auto command = newLeaf(
      "create", "Create a new test configuration",
      std::string("Creates a new test configuration.\n"
                  "To create a new test, provide the required parameters such as '--test-type', '--test-name', "
                  "'--division-id', '--product-id', and '--test-script'.\n"
                  "Alternatively, you can provide a full test definition using '--from-file' with a path to a JSON "
                  "file containing the request body.\n\n") +
          kFromFileNote,
      std::string("  # Create a new Playwright test:\n"
                  "  marrowlake-cli test create --test-type Playwright --test-name \"My Playwright Test\" "
                  "--division-id 123 --product-id 456 --test-script ") +
          kExamplePlaywrightScript +
          "\n"
          "\n"
          "  # Create a new API test with authentication:\n"
          "  " + api_test + " --authentication-type Basic --password-ids 789\n"
          "\n"
          "  # Create a new test from a JSON definition file:\n"
          "  marrowlake-cli test create --from-file /path/to/test-definition.json\n"
          "\n"
          "  # Create a new API test with custom headers:\n"
          "  " + api_test + " --custom-header \"Header1=Value1\" --custom-header \"Header2=Value2\"",
      createTestCreateHandler(std::move(provider)));
  // AddFlags runs as an argument, before the check and in every build type, so a release build
  // registers its options too although it ignores the status. The temporary structure serves
  // registration; a run fills its own instance.
  requireOptionsRegistered(flags::test::TestCreateFlags{}.AddFlags(*command), *command);
  return command;
}

// The new value is one text whatever field '--path' names. After the shell has removed the quotes,
// the first example passes the bare words Updated Test Name for /name, while the label example
// passes a JSON array for /labels; its single quotes keep the inner double quotes intact.
std::unique_ptr<cli::Command> buildUpdateTestCommand(Provider provider) {
  auto command = newLeaf(
      "update", "Update an existing test configuration",
      "Updates an existing test configuration.\n"
      "To update a test, specify the test ID using '--test-id', the JSON path of the field to update using '--path', "
      "and the new value using '--value'.",
      "  # Update the name of a test with ID 123:\n"
      "  marrowlake-cli test update --test-id 123 --path /name --value \"Updated Test Name\"\n"
      "  \n"
      "  # Update the description of a test with ID 123:\n"
      "  marrowlake-cli test update --test-id 123 --path /description --value \"Updated Test Description\"\n"
      "\n"
      "  # Add a label to an existing test:\n"
      "  marrowlake-cli test update --test-id 123 --path /labels --value "
      "'[{\"name\":\"automation\",\"values\":[\"marrowlake-cli\"]}]'",
      createTestUpdateHandler(std::move(provider)));
  requireOptionsRegistered(flags::test::TestUpdateFlags{}.AddFlags(*command), *command);
  return command;
}

}  // namespace ml::cmd::test
