/*
 * Turns one poll of a node's result into a verdict that tells the wait loop what to do next.
 * ReadPoll splits on whether the call failed: an answer goes through ClassifyNodeResult, whose
 * outcome maps one to one onto a verdict, while a failed call is judged by its status code alone.
 * Classification weighs the status text first, then the record's errors. Nothing is kept between
 * calls, so the caller has to track whether a node has answered before.
 */
#include "internal/usecase/instanttest/poll_verdict.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "internal/fmtx/sprintf.h"
#include "internal/usecase/instanttest/backoff.h"

namespace ml::usecase::instanttest {

namespace {

constexpr std::array<std::string_view, 5> kPendingStatuses = {"queued", "pending", "running", "inprogress",
                                                              "in progress"};
// With the other spellings of the same words: a run the service calls
// "Canceled" or "Timed out" did not pass either.
constexpr std::array<std::string_view, 7> kFailedStatuses = {"failed",   "error",     "timeout", "timed out",
                                                             "timedout", "cancelled", "canceled"};

// Trims the ends and lowers the case but keeps inner blanks: " In Progress " becomes "in
// progress", so the lists need both the spaced and the joined spellings.
std::string Folded(std::string_view status) {
  while (!status.empty() && std::isspace(static_cast<unsigned char>(status.front()))) status.remove_prefix(1);
  while (!status.empty() && std::isspace(static_cast<unsigned char>(status.back()))) status.remove_suffix(1);
  std::string out(status);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

template <size_t N>
bool OneOf(std::string_view status, const std::array<std::string_view, N>& names) {
  const std::string folded = Folded(status);
  return std::find(names.begin(), names.end(), folded) != names.end();
}

std::string TextOr(const apiclient::Nullable<std::string>& text) {
  const std::string* value = text.Get();
  return value != nullptr ? *value : std::string();
}

}  // namespace

bool IsPendingStatus(std::string_view status) { return OneOf(status, kPendingStatuses); }
bool IsFailedStatus(std::string_view status) { return OneOf(status, kFailedStatuses); }

NodeOutcome ClassifyNodeResult(const std::optional<api::instanttest::ResultsResponse>& answer) {
  NodeOutcome outcome;
  if (!answer || !answer->Data) return outcome;
  const auto& data = *answer->Data;
  if (const std::string* status = data.InstantTestStatus.Get()) outcome.instant_test_status = *status;
  // A missing status becomes "", which is in neither list, so the record alone decides.
  const std::string status = outcome.instant_test_status.value_or("");
  if (IsPendingStatus(status)) return outcome;

  const auto& record = data.InstantTestRecord;
  if (record) outcome.error_message = TextOr(record->ErrorMessage);
  std::string primary;
  bool primary_fails = false;
  if (record && record->PrimaryErrorData) {
    const auto& error = *record->PrimaryErrorData;
    const int32_t* id = error.Id.Get();
    // A primary error without an id does not fail the node; one without a warning flag counts as a
    // real error.
    primary_fails = id != nullptr && *id != 0 && !(error.IsWarning && *error.IsWarning);
    if (primary_fails) {
      primary = TextOr(error.Message);
      if (primary.empty()) primary = TextOr(error.Name);
      // Keeps `primary` non-empty whenever primary_fails is set, since the choice of reason below
      // tests the text: id 12 with no message or name gives "error 12".
      if (primary.empty()) primary = fmtx::Sprintf("error %d", *id);
    }
  }

  if (IsFailedStatus(status)) {
    outcome.result = report::NodeResult::kFailed;
  } else if (!record) {
    // An unlisted status without a record lands here too and stays pending.
    return outcome;  // finished only once the record is there
  } else if (!outcome.error_message.empty() || primary_fails) {
    outcome.result = report::NodeResult::kFailed;
  } else {
    outcome.result = report::NodeResult::kPassed;
    return outcome;
  }
  if (!outcome.error_message.empty()) {
    outcome.failure_reason = outcome.error_message;
    outcome.failure_type = "errorMessage";
  } else if (!primary.empty()) {
    outcome.failure_reason = primary;
    outcome.failure_type = "primaryErrorData";
  } else {
    // Reached only through a failed status, quoted as sent and not folded.
    outcome.failure_reason = "instant test status " + status;
    outcome.failure_type = "instantTestStatus";
  }
  return outcome;
}

PollReading ReadPoll(const api::instanttest::ResultsPoll& poll, bool not_reported_yet) {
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
  // Has to come before the transient check, which does not list 404 and would end the wait.
  if (poll.status_code == 404 && not_reported_yet) {
    reading.verdict = PollVerdict::kPending;
    return reading;
  }
  // Status 0, when no answer came, counts as transient and is retried.
  if (!IsTransientStatus(poll.status_code)) {
    reading.verdict = PollVerdict::kStop;
    return reading;
  }
  reading.verdict = PollVerdict::kRetry;
  reading.asked_pause = poll.asked_pause;
  return reading;
}

}  // namespace ml::usecase::instanttest
