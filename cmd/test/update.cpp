// `test update`: one field of a scheduled test changed by a JSON Patch.
#include "cmd/test/register.h"
#include "internal/componentfactory/scheduledtest/factory.h"
#include "internal/flags/scheduledtest/update_flags.h"
#include "internal/usecase/scheduledtest/updater.h"

namespace ml::cmd::test {

// Gives the updater its command. The texts carry no note on definition files, since this leaf
// names its change through '--test-id', '--path' and '--value'. The label example wraps its JSON
// array in single quotes so that a shell leaves the inner double quotes alone.
std::unique_ptr<cli::Command> buildUpdateTestCommand() {
  // The use case type is deduced from both the factory and the member function, so pairing
  // NewTestUpdater with a method of another class does not compile. An error from the factory,
  // Populate or Validate returns before ExecuteUpdateTest is reached.
  return newLeaf<flags::scheduledtest::TestUpdateFlags>(
      {.name = "update",
       .short_description = "Update an existing test configuration",
       .long_description =
           "Updates an existing test configuration.\n"
           "To update a test, specify the test ID using '--test-id', the JSON path of the field to update using "
           "'--path', and the new value using '--value'.",
       .example =
           "  # Update the name of a test with ID 123:\n"
           "  marrowlake-cli test update --test-id 123 --path /name --value \"Updated Test Name\"\n"
           "  \n"
           "  # Update the description of a test with ID 123:\n"
           "  marrowlake-cli test update --test-id 123 --path /description --value \"Updated Test Description\"\n"
           "\n"
           "  # Add a label to an existing test:\n"
           "  marrowlake-cli test update --test-id 123 --path /labels --value "
           "'[{\"name\":\"automation\",\"values\":[\"marrowlake-cli\"]}]'"},
      Handler<flags::scheduledtest::TestUpdateFlags>(&componentfactory::scheduledtest::NewTestUpdater,
                                                     &usecase::scheduledtest::TestUpdater::ExecuteUpdateTest));
}

}  // namespace ml::cmd::test
