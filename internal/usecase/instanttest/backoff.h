// How long to leave a node alone after its result could not be fetched for a
// passing reason (the connection, a time-out, an overloaded service).
#pragma once

#include <chrono>
#include <functional>

namespace ml::usecase::instanttest {

// Numbers in [0, 1) that spread retries apart; tests fix them.
using JitterSource = std::function<double()>;
JitterSource NewRandomJitter();

inline constexpr std::chrono::seconds kLongestBackoff{60};

// The pause after `failures` failures in a row (1 for the first): the poll
// interval doubled per failure up to 60 s (or the interval, when that is
// longer), then spread by `jitter` over the upper half of that, never below
// the interval.
std::chrono::nanoseconds BackoffPause(int failures, std::chrono::nanoseconds interval, double jitter);

// Whether an answer's status (0: no answer came) may pass by itself:
// connection errors, time-outs, 429, 500, 502, 503 and 504.
bool IsTransientStatus(int status_code);

}  // namespace ml::usecase::instanttest
