// Options of `test apply`: make the service's tests what a folder of
// definitions (or a saved plan) says.
#pragma once

#include <optional>
#include <string>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/scheduledtest/describe_flags.h"
#include "internal/flags/scheduledtest/folder_flags.h"

namespace ml::flags::scheduledtest {

// Everything is optional, so an absent switch can be told from one explicitly set to false.
// Populate fills the fields, and Validate and Describe then read them without changing them.
struct TestApplyFlags {
  static constexpr const char* kTypeName = "TestApplyFlags";

  std::optional<std::string> Dir;
  std::optional<std::string> LockFile;
  std::optional<std::string> Plan;
  std::optional<bool> Yes;
  std::optional<bool> Prune;
  std::optional<bool> Forget;

  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    // The tags for the folder and the lock file come from helper functions; only the folder's
    // usage text is chosen here.
    visit(DirTags("The folder of definition files, one test per *.json, *.yaml or *.yml file"), Dir);
    visit(LockFileTags(), LockFile);
    // Replaces the planning step: the saved plan decides what is applied.
    visit(FieldTags{.name = "Plan",
                    .flag = "plan",
                    .usage = "Apply a plan saved by 'test plan --out' instead of planning again",
                    .env = "MARROWLAKE_PLAN"},
          Plan);
    // Without a terminal nobody can answer the question, so scripts have to give this option.
    visit(FieldTags{.name = "Yes",
                    .flag = "yes,y",
                    .usage = "Apply without asking (required when standard input is not a terminal)",
                    .env = "MARROWLAKE_YES"},
          Yes);
    // Prune and Forget act on the same tests, those still locked but without a file. Prune deletes
    // the test itself, while Forget removes only its lock entry and leaves the test in the
    // service.
    visit(FieldTags{.name = "Prune",
                    .flag = "prune",
                    .usage = "Delete the locked tests whose file is gone",
                    .env = "MARROWLAKE_PRUNE"},
          Prune);
    visit(FieldTags{.name = "Forget",
                    .flag = "forget",
                    .usage = "Drop the locked tests whose file is gone from the lock file, keeping the tests",
                    .env = "MARROWLAKE_FORGET"},
          Forget);
  }

  ml::Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  ml::Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  ml::Status Validate(cli::Command& cmd) const;
  fmtx::NodePtr Describe() const { return DescribeFlags(*this); }
};

}  // namespace ml::flags::scheduledtest
