// Options of `test get-enums`.
#pragma once

#include <optional>
#include <vector>

#include "internal/api/scheduledtest/enumeration_section.h"
#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/flags/scheduledtest/describe_flags.h"

namespace ml::flags::scheduledtest {

// A command with a single optional filter: leaving it out is valid and has its own meaning, so
// nothing here is mandatory.
struct TestGetEnumsFlags {
  // Serves as the key prefix in the store, which keeps this structure's fields apart from equally
  // named fields of other commands.
  static constexpr const char* kTypeName = "TestGetEnumsFlags";

  // Absent means every section.
  std::optional<std::vector<api::scheduledtest::EnumerationSection>> Sections;

  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "Sections",
                    .flag = "sections,s",
                    .usage = "The enumeration sections to retrieve (if not specified, all sections will be retrieved)",
                    .env = "MARROWLAKE_SECTIONS"},
          Sections);
  }

  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Accepts every state of Sections, absent included; the method gives this structure the same set
  // of calls as the other option structures.
  Status Validate(cli::Command& /*cmd*/) const { return Status::Ok(); }
  fmtx::NodePtr Describe() const { return DescribeFlags(*this); }
};

}  // namespace ml::flags::scheduledtest
