// `test apply`: makes the service's tests what a folder of definition files
// (or a saved plan) says.
#include <string>

#include "cmd/test/register.h"
#include "internal/componentfactory/testsascode/factory.h"
#include "internal/flags/scheduledtest/apply_flags.h"
#include "internal/usecase/testsascode/applier.h"

namespace ml::cmd::test {

// Builds the command and hands it to the caller, who owns it through the unique_ptr.
// NewTestApplier and ExecuteApply are passed on as pointers and not called in this function, so
// building the command neither plans nor sends anything.
std::unique_ptr<cli::Command> buildApplyCommand() {
  // The help states behaviour that is not enforced here, such as '--yes' being required without a
  // terminal, so it has to change together with TestApplier and its flags. The exit status 1 of an
  // apply with failed tests passes through Run, which prints the output of a types::CommandOutcome
  // first and then exits with its ExitStatus.
  return newLeaf<flags::scheduledtest::TestApplyFlags>(
      {.name = "apply",
       .short_description = "Apply a folder of definition files to the service",
       .long_description =
           "Plans as 'test plan' does (or takes a plan saved with 'test plan --out'), then creates the new tests, "
           "updates the changed ones (one request per test; a status through the status call) and reports the "
           "orphaned ones. '--prune' deletes the orphans; '--forget' only drops them from the lock file.\n"
           "The lock file is written after every create. An update is refused when its test changed since the "
           "plan; the other tests go on and the exit status is 1.\n"
           "On a terminal it shows the plan and asks before changing anything, unless '--yes' is given; without a "
           "terminal '--yes' is required.",
       .example = "  # Apply ./monitors after reviewing the plan:\n"
                  "  marrowlake-cli test apply --dir monitors\n"
                  "\n"
                  "  # Apply a saved plan in a pipeline, deleting the tests whose files were removed:\n"
                  "  marrowlake-cli test apply --plan monitors.plan.json --yes --prune"},
      Handler<flags::scheduledtest::TestApplyFlags>(&componentfactory::testsascode::NewTestApplier,
                                                    &usecase::testsascode::TestApplier::ExecuteApply));
}

}  // namespace ml::cmd::test
