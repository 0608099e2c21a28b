// The `--test-ids` option structures. `test get` and `test delete` take the IDs
// as text, `test enable` and `test disable` as numbers; within each pair only
// the type name and the help text differ, so each command's structure derives
// from one of these templates and names those two itself:
//   static constexpr const char* kTypeName;  // key prefix in the store
//   static constexpr const char* kIDsUsage;  // help text of --test-ids
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/flags/scheduledtest/describe_flags.h"
#include "internal/flags/scheduledtest/status_flags.h"

namespace ml::cli {
class Command;
}

namespace ml::flags::scheduledtest {

// The IDs given, none of them empty.
Status validateTestIDs(cli::Command& cmd, const std::optional<std::vector<std::string>>& ids);

template <class Self>
FieldTags TestIDsTags() {
  return FieldTags{.name = "TestIDs", .flag = "test-ids,i", .usage = Self::kIDsUsage, .env = "MARROWLAKE_TEST_IDS"};
}

template <class Self>
struct TestTextIDsFlags {
  // Kept as typed: the IDs are joined into one path value, never parsed.
  std::optional<std::vector<std::string>> TestIDs;

  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(TestIDsTags<Self>(), TestIDs);
  }

  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, self()); }
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(self(), cmd); }
  Status Validate(cli::Command& cmd) const { return validateTestIDs(cmd, TestIDs); }
  fmtx::NodePtr Describe() const { return DescribeFlags(static_cast<const Self&>(*this)); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

template <class Self>
struct TestNumericIDsFlags : public TestStatusFlags {
  std::optional<std::vector<types::Int>> TestIDs;

  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(TestIDsTags<Self>(), TestIDs);
  }

  Status AddFlags(cli::Command& cmd) override { return AddStructFlags(cmd, self()); }
  const std::optional<std::vector<types::Int>>& GetTestIDs() const override { return TestIDs; }
  Status Populate(cli::Command& cmd) override { return PopulateFromConfig(self(), cmd); }
  Status Validate(cli::Command& cmd) const override { return validateStatusFlags(cmd, *this); }
  fmtx::NodePtr Describe() const { return DescribeFlags(static_cast<const Self&>(*this)); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace ml::flags::scheduledtest
