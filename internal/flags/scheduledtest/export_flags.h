// Options of `test export`: tests fetched by ID and written as definition files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/scheduledtest/describe_flags.h"
#include "internal/flags/scheduledtest/folder_flags.h"

namespace ml::flags::scheduledtest {

// Validate needs test IDs and a folder; the file format and the lock file may stay absent.
struct TestExportFlags {
  static constexpr const char* kTypeName = "TestExportFlags";

  // Held as text, so Validate can quote a malformed ID back exactly as it was given.
  std::optional<std::vector<std::string>> TestIDs;
  std::optional<std::string> Dir;
  std::optional<std::string> FileFormat;
  std::optional<std::string> LockFile;

  // Pairs each field with its tags. A field left out here stays invisible to every visitor, so a
  // new option needs a visit as well as a member.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "TestIDs",
                    .flag = "test-ids,i",
                    .usage = "The IDs of the tests to export",
                    .env = "MARROWLAKE_TEST_IDS"},
          TestIDs);
    visit(DirTags("The folder to write one definition file per test into"), Dir);
    // The default is upper case, but Validate compares without regard to case, so "yaml" passes
    // too.
    visit(FieldTags{.name = "FileFormat",
                    .flag = "file-format",
                    .usage = "The format of the definition files [JSON, YAML]",
                    .env = "MARROWLAKE_FILE_FORMAT",
                    .default_value = "JSON"},
          FileFormat);
    visit(LockFileTags(), LockFile);
  }

  ml::Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  ml::Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  ml::Status Validate(cli::Command& cmd) const;
  fmtx::NodePtr Describe() const { return DescribeFlags(*this); }
};

}  // namespace ml::flags::scheduledtest
