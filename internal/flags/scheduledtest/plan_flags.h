// Options of `test plan`: what applying a folder of definitions would change.
#pragma once

#include <optional>
#include <string>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/scheduledtest/describe_flags.h"
#include "internal/flags/scheduledtest/folder_flags.h"

namespace ml::flags::scheduledtest {

// Only the folder is mandatory. The remaining options stay empty optionals when not supplied, so
// code that reads them must handle absence.
struct TestPlanFlags {
  static constexpr const char* kTypeName = "TestPlanFlags";

  std::optional<std::string> Dir;
  std::optional<std::string> LockFile;
  std::optional<std::string> Out;
  std::optional<bool> DetailedExitcode;

  // Dir and LockFile take their tags from the shared helpers, which keeps flag names and variables
  // the same across the folder commands; only the folder's help text is passed in.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(DirTags("The folder of definition files, one test per *.json, *.yaml or *.yml file"), Dir);
    visit(LockFileTags(), LockFile);
    visit(FieldTags{.name = "Out",
                    .flag = "out",
                    .usage = "Save the plan to this file, for 'test apply --plan'",
                    .env = "MARROWLAKE_OUT"},
          Out);
    // Carries no default value, so an unset option can be told apart from an explicit false.
    visit(FieldTags{.name = "DetailedExitcode",
                    .flag = "detailed-exitcode",
                    .usage = "Exit with status 4 when the plan has changes",
                    .env = "MARROWLAKE_DETAILED_EXITCODE"},
          DetailedExitcode);
  }

  ml::Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  ml::Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Checks just that Dir is present and not empty; whether the folder exists is not tested here.
  ml::Status Validate(cli::Command& cmd) const;
  fmtx::NodePtr Describe() const { return DescribeFlags(*this); }
};

}  // namespace ml::flags::scheduledtest
