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
//     have reported yet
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

#include "internal/api/instanttest/results_poller.h"
#include "internal/usecase/instanttest/node_outcome.h"

namespace ml::usecase::instanttest {

enum class PollVerdict { kPending, kPassed, kFailed, kRetry, kStop };

struct PollReading {
  PollVerdict verdict = PollVerdict::kPending;
  NodeOutcome outcome;  // read from the answer, when one came
  // For kRetry: how long the service asked to be left alone, when it said.
  std::optional<std::chrono::nanoseconds> asked_pause;
};

PollReading ReadPoll(const api::instanttest::ResultsPoll& poll, bool not_found_is_pending);

}  // namespace ml::usecase::instanttest
