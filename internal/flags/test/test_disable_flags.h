// Options of `test disable`.
#pragma once

#include <optional>
#include <vector>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/flags/test/describe_flags.h"
#include "internal/flags/test/test_status_flags.h"

namespace ml::flags::test {

// kTypeName and VisitFields give it the shape OptionStruct asks for. DescribeFlags reads both, so
// a field left out of VisitFields would be missing from the log record.
struct TestDisableFlags : public TestStatusFlags {
  static constexpr const char* kTypeName = "TestDisableFlags";

  // Unset and empty stay distinct: when described, nullopt becomes a nil node and an empty vector
  // a list without elements.
  std::optional<std::vector<int>> TestIDs;

  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "TestIDs", .flag = "test-ids,i", .usage = "The IDs of the tests to disable",
                    .env = "MARROWLAKE_TEST_IDS", .default_value = "", .type = "", .split = ""},
          TestIDs);
  }

  Status AddFlags(cli::Command& cmd) override { return AddStructFlags(cmd, *this); }
  // The reference points into this object and must not outlive it.
  const std::optional<std::vector<int>>& GetTestIDs() const override { return TestIDs; }
  Status Populate(cli::Command& cmd) override { return PopulateFromConfig(*this, cmd); }
  Status Validate(cli::Command& cmd) const override { return validateStatusFlags(cmd, *this); }
  fmtx::NodePtr Describe() const { return DescribeFlags(*this); }
};

}  // namespace ml::flags::test
