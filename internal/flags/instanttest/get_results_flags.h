// Options of `test get-results`: the result records of one instant-test run on one node.
#pragma once

#include <optional>

#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/timex/duration.h"
#include "internal/types/int.h"

namespace ml::cli {
// A forward declaration is enough, since this header only passes Command by reference.
class Command;
}

namespace ml::flags::instanttest {

// Holds the parsed options. AddFlags registers them on the command, Populate fills them in, and
// Validate then reads what was stored, so it belongs after Populate.
struct TestGetResultsFlags {
  static constexpr const char* kTypeName = "TestGetResultsFlags";

  // Optional keeps "not given" apart from a given 0, and Validate words the two cases differently.
  std::optional<types::Int> InstantTestID;
  std::optional<types::Int> NodeID;
  // Not checked by Validate, so 0, which is also its default text, is acceptable here, unlike for
  // the two identifiers above.
  std::optional<types::Int> StepID;
  std::optional<bool> Wait;
  // The 10m and 5s defaults appear only in the usage texts; neither duration has a default_value
  // tag, so an option that was not given can still be told apart.
  std::optional<timex::Duration> WaitTimeout;
  std::optional<timex::Duration> PollInterval;

  // A template, so any callable that accepts each field's type can walk the options. Fields are
  // passed as the members themselves, which lets a visitor write to them. A new option needs both
  // a member and a visit call here.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    // ParseFlagConfig reads this flag text as the long name "instant-test-id" with the shorthand
    // "i".
    visit(FieldTags{.name = "InstantTestID",
                    .flag = "instant-test-id,i",
                    .usage = "The ID of the instant test run to get results for",
                    .env = "MARROWLAKE_INSTANT_TEST_ID"},
          InstantTestID);
    visit(FieldTags{.name = "NodeID",
                    .flag = "node-id,n",
                    .usage = "The ID of the node that ran the instant test",
                    .env = "MARROWLAKE_NODE_ID"},
          NodeID);
    // The default is given as text and has to parse as an integer: SetFieldFromDefaultString turns
    // "0" into a present 0.
    visit(FieldTags{.name = "StepID",
                    .flag = "step-id,s",
                    .usage = "The ID of the step to get results for",
                    .env = "MARROWLAKE_STEP_ID",
                    .default_value = "0"},
          StepID);
    // No comma in the flag text means no shorthand, as with the two durations below.
    visit(FieldTags{.name = "Wait",
                    .flag = "wait",
                    .usage = "Wait until the node has a result. Exit status: 0 it passed, 1 it failed or an error "
                             "ended the wait, 3 the timeout came first, 130 interrupted",
                    .env = "MARROWLAKE_WAIT"},
          Wait);
    visit(FieldTags{.name = "WaitTimeout",
                    .flag = "wait-timeout",
                    .usage = "How long to wait in all, such as 90s, 10m or 1h30m (default 10m). With '--wait'",
                    .env = "MARROWLAKE_WAIT_TIMEOUT"},
          WaitTimeout);
    visit(FieldTags{.name = "PollInterval",
                    .flag = "poll-interval",
                    .usage = "The pause between two requests for the result, such as 5s or 250ms (default 5s). With "
                             "'--wait'",
                    .env = "MARROWLAKE_POLL_INTERVAL"},
          PollInterval);
  }

  // Both calls hand over the whole structure, so registration and filling use the same field list.
  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Reports the first missing or zero identifier, with the command's usage;
  // then every problem with the waiting options.
  Status Validate(cli::Command& cmd) const;
};

}  // namespace ml::flags::instanttest
