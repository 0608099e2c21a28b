// Options of `test get-results`: the result records of one instant-test run on one node.
#pragma once

#include <optional>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/types/int.h"

namespace ml::cli {
class Command;
}

namespace ml::flags::instanttest {

// Holds three identifiers, of which Validate checks two. StepID is left out of that check, so a
// missing or zero step passes.
struct TestGetResultsFlags {
  static constexpr const char* kTypeName = "TestGetResultsFlags";

  std::optional<types::Int> InstantTestID;
  std::optional<types::Int> NodeID;
  std::optional<types::Int> StepID;

  // Hands each member over by reference together with its tags, which lets a visitor write the
  // field as well as read it.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    // No default is tagged here or on NodeID, so a forgotten identifier stays empty and Validate
    // can call it required instead of non-zero.
    visit(FieldTags{.name = "InstantTestID", .flag = "instant-test-id,i",
                    .usage = "The ID of the instant test run to get results for",
                    .env = "MARROWLAKE_INSTANT_TEST_ID", .default_value = "", .type = "", .split = ""},
          InstantTestID);
    visit(FieldTags{.name = "NodeID", .flag = "node-id,n", .usage = "The ID of the node that ran the instant test",
                    .env = "MARROWLAKE_NODE_ID", .default_value = "", .type = "", .split = ""},
          NodeID);
    // The only one of the three with a default text. Zero is allowed for a step, unlike for the
    // run and the node.
    visit(FieldTags{.name = "StepID", .flag = "step-id,s", .usage = "The ID of the step to get results for",
                    .env = "MARROWLAKE_STEP_ID", .default_value = "0", .type = "", .split = ""},
          StepID);
  }

  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  // Must run before Validate, which would otherwise find both required fields empty.
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Reports the first missing or zero identifier, with the command's usage.
  Status Validate(cli::Command& cmd) const;
};

}  // namespace ml::flags::instanttest
