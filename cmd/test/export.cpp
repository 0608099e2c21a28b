// `test export`: tests fetched by ID and written as definition files, with
// their lock entries, so that a folder can adopt tests made elsewhere.
#include <string>

#include "cmd/test/register.h"
#include "internal/componentfactory/testsascode/factory.h"
#include "internal/flags/scheduledtest/export_flags.h"
#include "internal/usecase/testsascode/exporter.h"

namespace ml::cmd::test {

// Belongs to the testsascode use cases, like plan and apply, although its flags live with the
// scheduled test ones. The exporter is named only through its factory and method pointers, so no
// file is written while the command is built.
std::unique_ptr<cli::Command> buildExportCommand() {
  // The default lock file name, marrowlake.lock.json, is typed into the help and not taken from a
  // constant, so a new default has to be repeated here. The same holds for the rule that turns a
  // test's name into its file name.
  return newLeaf<flags::scheduledtest::TestExportFlags>(
      {.name = "export",
       .short_description = "Export tests to a folder of definition files",
       .long_description =
           "Fetches tests by their IDs and writes one definition file per test into a folder, without the fields "
           "the service owns (the test's ID and change date), and records each file's test in the folder's lock "
           "file (marrowlake.lock.json, or '--lock-file').\n"
           "A file's name (without its extension) is the test's key: the test's name in lower case with dashes. "
           "The files are what 'test create --from-file' takes; 'test plan' and 'test apply' keep the tests in step "
           "with them.",
       .example = "  # Export tests 123 and 456 as YAML files into ./monitors:\n"
                  "  marrowlake-cli test export --test-ids 123,456 --dir monitors --file-format YAML"},
      Handler<flags::scheduledtest::TestExportFlags>(&componentfactory::testsascode::NewTestExporter,
                                                     &usecase::testsascode::TestExporter::ExecuteExport));
}

}  // namespace ml::cmd::test
