// Sends one call again while it fails for a passing reason (no answer, 429,
// 500, 502, 503, 504), as the wait for results does: growing pauses spread
// by jitter, never shorter than the service's Retry-After, and a bounded
// number of tries. Any other failure, or the last one, is logged the ordinary
// way and returned.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "internal/api/scheduledtest/sync_client.h"
#include "internal/httpx/retry_after.h"
#include "internal/log/logger.h"
#include "internal/report/wait_report.h"
#include "internal/timex/clock.h"
#include "internal/usecase/instanttest/backoff.h"

namespace ml::service::testsascode {

struct RetryPolicy {
  int attempts = 5;
  std::chrono::nanoseconds first_pause = std::chrono::seconds(1);
  // A call that may have been carried out although no answer came (a POST
  // that creates) is tried again only when the service said it did not take
  // it: 429 and 503.
  bool only_when_refused = false;
};

struct RetryParts {
  std::shared_ptr<timex::Clock> clock;
  usecase::instanttest::JitterSource jitter;
};

inline constexpr std::chrono::minutes kLongestRetryPause{5};

inline bool Refused(int status_code) { return status_code == 429 || status_code == 503; }

template <class T>
api::scheduledtest::SyncCall<T> CallWithRetries(const RetryParts& parts, const RetryPolicy& policy,
                                                const std::string& what,
                                                const std::function<api::scheduledtest::SyncCall<T>()>& send) {
  for (int attempt = 1;; ++attempt) {
    api::scheduledtest::SyncCall<T> call = send();
    if (!call.error) return call;
    const bool passing = policy.only_when_refused ? Refused(call.status_code)
                                                  : usecase::instanttest::IsTransientStatus(call.status_code);
    if (!passing || attempt >= policy.attempts) {
      api::scheduledtest::ReportSyncFailure(call);
      return call;
    }
    std::chrono::nanoseconds pause =
        usecase::instanttest::BackoffPause(attempt, policy.first_pause, parts.jitter ? parts.jitter() : 0.0);
    std::string cause = call.status_code != 0 ? call.status : call.error.Message();
    if (!call.retry_after.empty()) {
      if (auto asked = httpx::ParseRetryAfter(call.retry_after, parts.clock->WallNow()))
        pause = std::max(pause, *asked);
      cause += " (Retry-After: " + call.retry_after + ")";
    }
    // A service that asks for a long break is better left alone than held
    // up by a run nobody watches.
    if (pause > kLongestRetryPause) {
      api::scheduledtest::ReportSyncFailure(call);
      return call;
    }
    log::Warn("Could not %s, trying again in %s: %s", what, report::Seconds(pause), cause);
    parts.clock->SleepFor(pause);
  }
}

}  // namespace ml::service::testsascode
