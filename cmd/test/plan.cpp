// `test plan`: what applying a folder of definition files would change, field
// by field, before anything is sent.
#include <string>

#include "cmd/test/register.h"
#include "internal/componentfactory/testsascode/factory.h"
#include "internal/flags/scheduledtest/plan_flags.h"
#include "internal/usecase/testsascode/planner.h"

namespace ml::cmd::test {

// Only describes the command and where its work is done: the planner is made and ExecutePlan
// called when the command runs, not here. The caller owns the returned command.
std::unique_ptr<cli::Command> buildPlanCommand() {
  // The status 4 named in the help is plain text, so it has to be kept equal to the one the
  // planner reports. With '--detailed-exitcode' a plan with changes comes back as a
  // types::CommandOutcome, not as success; Run then prints its output, logs its text only if there
  // is one, and exits with its ExitStatus.
  return newLeaf<flags::scheduledtest::TestPlanFlags>(
      {.name = "plan",
       .short_description = "Show what applying a folder of definition files would change",
       .long_description =
           "Compares a folder of definition files (one test per *.json, *.yaml or *.yml file, each what "
           "'test create --from-file' takes) with the tests recorded in its lock file, read in one request, and "
           "lists what 'test apply' would do: create (a file without a lock entry), update (the fields the file sets "
           "whose values differ), orphaned (a locked test without a file) and gone (a locked test the service no "
           "longer has). Fields a file leaves out are never compared nor changed; lists are replaced whole.\n"
           "Exits with status 0, or with '--detailed-exitcode' 4 when there are changes.",
       .example = "  # Review the changes of ./monitors:\n"
                  "  marrowlake-cli test plan --dir monitors\n"
                  "\n"
                  "  # Save the plan for 'test apply --plan' and tell a pipeline whether anything changes:\n"
                  "  marrowlake-cli test plan --dir monitors --out monitors.plan.json --detailed-exitcode"},
      Handler<flags::scheduledtest::TestPlanFlags>(&componentfactory::testsascode::NewTestPlanner,
                                                   &usecase::testsascode::TestPlanner::ExecutePlan));
}

}  // namespace ml::cmd::test
