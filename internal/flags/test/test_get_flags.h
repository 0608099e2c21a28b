// Options of `test get`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/flags/test/describe_flags.h"

namespace ml::cli {
class Command;
}

namespace ml::flags::test {

// Has no base class and no virtual methods, so a caller works with the concrete type.
struct TestGetFlags {
  static constexpr const char* kTypeName = "TestGetFlags";

  // Kept as typed: the IDs are joined into one path value, never parsed.
  std::optional<std::vector<std::string>> TestIDs;

  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    // The field goes to the visitor as a mutable reference, so a visitor may fill it as well as
    // read it.
    visit(FieldTags{.name = "TestIDs", .flag = "test-ids,i", .usage = "The IDs of the test configurations to get",
                    .env = "MARROWLAKE_TEST_IDS", .default_value = "", .type = "", .split = ""},
          TestIDs);
  }

  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  Status Validate(cli::Command& cmd) const;
  // This member is what HasMemberDescribe looks for, so DescribeAny accepts the structure.
  fmtx::NodePtr Describe() const { return DescribeFlags(*this); }
};

}  // namespace ml::flags::test
