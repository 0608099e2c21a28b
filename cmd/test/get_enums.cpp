// `test get-enums`: the service's enumeration values, all sections or the ones named.
#include "cmd/test/register.h"
#include "internal/componentfactory/scheduledtest/factory.h"
#include "internal/flags/scheduledtest/get_enums_flags.h"
#include "internal/usecase/scheduledtest/enum_getter.h"

namespace ml::cmd::test {

// EnumGetter::ExecuteGet shares its name with the method behind 'test get' but belongs to another
// class, so the class in front of the pointer matters when one builder is copied from the other.
std::unique_ptr<cli::Command> buildGetEnumsCommand() {
  // '--sections' is optional: the first sample leaves it out to get every section, the second
  // names two, joined by a comma without a space so that the shell keeps them as one argument.
  // Section names are typed out here and do not follow a change in the service.
  return newLeaf<flags::scheduledtest::TestGetEnumsFlags>(
      {.name = "get-enums",
       .short_description = "Get test enumeration values",
       .long_description =
           "Retrieves enumeration values for various test configuration options.\n"
           "To get specific enumeration sections, use the '--sections' flag with a comma-delimited list of sections.",
       .example = "  # Get all test enumeration values:\n"
                  "  marrowlake-cli test get-enums\n"
                  "\n"
                  "  # Get specific test enumeration sections:\n"
                  "  marrowlake-cli test get-enums --sections AlertTriggerType,DisplayTestFrequency"},
      Handler<flags::scheduledtest::TestGetEnumsFlags>(&componentfactory::scheduledtest::NewEnumGetter,
                                                       &usecase::scheduledtest::EnumGetter::ExecuteGet));
}

}  // namespace ml::cmd::test
