/*
 * Turns a count of failures in a row into a pause by capped doubling plus jitter, and tells
 * statuses that may pass by themselves from the rest.
 */
#include "internal/usecase/instanttest/backoff.h"

#include <algorithm>
#include <memory>
#include <random>

namespace ml::usecase::instanttest {

JitterSource NewRandomJitter() {
  auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

std::chrono::nanoseconds BackoffPause(int failures, std::chrono::nanoseconds interval, double jitter) {
  const std::chrono::nanoseconds cap = std::max<std::chrono::nanoseconds>(kLongestBackoff, interval);
  std::chrono::nanoseconds base = interval;
  // With a 10 s interval and 3 failures the base goes 20, 40, 60 s: 40 s is above half the cap, so
  // the cap is taken instead of doubling past it.
  for (int i = 0; i < failures && base < cap; ++i) base = base > cap / 2 ? cap : base * 2;
  base = std::min(base, cap);
  jitter = std::clamp(jitter, 0.0, 1.0);
  const auto half = base / 2;
  const auto spread = std::chrono::nanoseconds(static_cast<int64_t>(static_cast<double>(half.count()) * jitter));
  return std::max(interval, base - half + spread);
}

bool IsTransientStatus(int status_code) {
  switch (status_code) {
    case 0:
    case 429:
    case 500:
    case 502:
    case 503:
    case 504:
      return true;
    default:
      return false;
  }
}

}  // namespace ml::usecase::instanttest
