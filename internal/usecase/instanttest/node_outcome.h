// Where one node of an instant test stands, read from its result answer:
// still pending, or finished and passed or failed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "internal/api/instanttest/instant_test_client.h"
#include "internal/report/wait_report.h"

namespace ml::usecase::instanttest {

struct NodeOutcome {
  report::NodeResult result = report::NodeResult::kPending;
  std::optional<std::string> instant_test_status;  // data.instantTestStatus as sent
  std::string error_message;                       // the record's errorMessage, "" when none
  std::string failure_reason;                      // for a failed node: why, in words
  // For a failed node, the field that told: "errorMessage", "primaryErrorData", "instantTestStatus".
  std::string failure_type;
};

// Queued, Pending, Running, InProgress, In Progress, in any letter case.
bool IsPendingStatus(std::string_view status);
// Failed, Error, Timeout, Cancelled, in any letter case.
bool IsFailedStatus(std::string_view status);

// Pending while the status says so or no record came yet. A status that says
// the run failed ends the node even without a record: none will come. With a
// record, the node failed when the record carries an error message, or a
// primary error (an id other than 0) that is not a warning; else it passed.
NodeOutcome ClassifyNodeResult(const std::optional<api::instanttest::ResultsResponse>& answer);

}  // namespace ml::usecase::instanttest
