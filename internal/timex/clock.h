// The time source of code that waits: it reads a monotonic clock and sleeps
// through the same object, so tests substitute a fake that advances on sleep
// and never really wait.
#pragma once

#include <chrono>
#include <memory>

namespace ml::timex {

class Clock {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  // Nanoseconds whatever the standard library's system clock counts in, so
  // that every build holds the same range of instants (1677 to 2262).
  using WallTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

  virtual ~Clock() = default;
  // Monotonic time, for deadlines and elapsed times.
  virtual Instant Now() const = 0;
  // Calendar time in UTC, for time stamps and HTTP dates.
  virtual WallTime WallNow() const = 0;
  // Pauses for `pause`; an implementation may return early (for example on a
  // signal), so callers compare Now() with their deadline afterwards.
  virtual void SleepFor(std::chrono::nanoseconds pause) = 0;
};

// The real clocks and std::this_thread::sleep_for.
std::shared_ptr<Clock> SystemClock();

}  // namespace ml::timex
