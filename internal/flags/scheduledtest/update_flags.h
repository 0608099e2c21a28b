// Options of `test update`: one JSON Patch replace of one test.
#pragma once

#include <optional>
#include <string>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/flags/scheduledtest/describe_flags.h"
#include "internal/types/int.h"

namespace ml::flags::scheduledtest {

// All three options are required, and Validate reports every missing one at once. The ID must be
// positive; the path and value must be non-empty text.
struct TestUpdateFlags {
  static constexpr const char* kTypeName = "TestUpdateFlags";

  std::optional<types::Int> TestID;
  // Held as plain text whatever the target field's type; Validate checks only that it is not
  // empty.
  std::optional<std::string> Value;
  std::optional<std::string> Path;

  // Each visit hands over the member itself, not a copy, so a visitor that takes it by reference
  // can fill it in.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(
        FieldTags{
            .name = "TestID", .flag = "test-id", .usage = "The ID of the test to update", .env = "MARROWLAKE_TEST_ID"},
        TestID);
    visit(
        FieldTags{
            .name = "Value", .flag = "value", .usage = "The value to update the test with", .env = "MARROWLAKE_VALUE"},
        Value);
    visit(
        FieldTags{
            .name = "Path", .flag = "path", .usage = "The JSON path of the field to update", .env = "MARROWLAKE_PATH"},
        Path);
  }

  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Checks presence and the ID's range only; the syntax of the path is not examined.
  Status Validate(cli::Command& cmd) const;
  fmtx::NodePtr Describe() const { return DescribeFlags(*this); }
};

}  // namespace ml::flags::scheduledtest
