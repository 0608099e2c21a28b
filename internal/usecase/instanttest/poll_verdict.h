// What one answer to a node's result request means for the wait. The rules
// of waiting, in one table:
//
//   what came back                                  verdict
//   ----------------------------------------------  ---------------------------
//   an answer: pending status, or no record yet     kPending: ask again after
//                                                   the poll interval
//   an answer: a record with no error               kPassed
//   an answer: an error message, a primary error    kFailed
//     that is not a warning, or a failed status
//   404 while a run that has just started may not   kPending
//     have reported yet: until the node's first
//     answer (a result that was there and is gone
//     is a failure like any other)
//   no answer (connection, time-out), 429, 500,     kRetry: back off (backoff.h),
//     502, 503, 504                                 or the service's Retry-After
//                                                   when that is longer
//   any other failure                               kStop: the wait ends on it
//
// How a wait then ends, and its exit status, is the report's rule
// (report::WaitResult).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "internal/api/instanttest/results_poller.h"
#include "internal/report/wait_report.h"

namespace ml::usecase::instanttest {

// Where one node stands, read from its result answer: still pending, or
// finished and passed or failed.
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

enum class PollVerdict { kPending, kPassed, kFailed, kRetry, kStop };

struct PollReading {
  PollVerdict verdict = PollVerdict::kPending;
  NodeOutcome outcome;  // read from the answer, when one came
  // For kRetry: how long the service asked to be left alone, when it said.
  std::optional<std::chrono::nanoseconds> asked_pause;
};

// `not_reported_yet`: the poll is of a node that has not answered yet, in a
// run that has just started.
PollReading ReadPoll(const api::instanttest::ResultsPoll& poll, bool not_reported_yet);

}  // namespace ml::usecase::instanttest
