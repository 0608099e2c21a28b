/*
 * Tests one poll in a fixed order: an answer first, then a 404 the caller tolerates, then failures
 * that will not pass; what is left is retried.
 */
#include "internal/usecase/instanttest/poll_verdict.h"

#include "internal/usecase/instanttest/backoff.h"

namespace ml::usecase::instanttest {

PollReading ReadPoll(const api::instanttest::ResultsPoll& poll, bool not_found_is_pending) {
  PollReading reading;
  if (!poll.error) {
    reading.outcome = ClassifyNodeResult(poll.envelope);
    switch (reading.outcome.result) {
      case report::NodeResult::kPending:
        reading.verdict = PollVerdict::kPending;
        break;
      case report::NodeResult::kPassed:
        reading.verdict = PollVerdict::kPassed;
        break;
      case report::NodeResult::kFailed:
        reading.verdict = PollVerdict::kFailed;
        break;
    }
    return reading;
  }
  // Comes before the transient test, which would otherwise decide a 404 the caller wants to wait
  // out.
  if (poll.status_code == 404 && not_found_is_pending) {
    reading.verdict = PollVerdict::kPending;
    return reading;
  }
  if (!IsTransientStatus(poll.status_code)) {
    reading.verdict = PollVerdict::kStop;
    return reading;
  }
  reading.verdict = PollVerdict::kRetry;
  // The waiter uses this pause when it is longer than its own backoff.
  reading.asked_pause = poll.asked_pause;
  return reading;
}

}  // namespace ml::usecase::instanttest
