/*
 * Reads the standard library's clocks and sleeps on the calling thread. The object has no state,
 * so one instance is shared by all callers.
 */
#include "internal/timex/clock.h"

#include <thread>

namespace ml::timex {
namespace {

class systemClockImpl : public Clock {
 public:
  Instant Now() const override { return std::chrono::steady_clock::now(); }
  WallTime WallNow() const override { return std::chrono::system_clock::now(); }
  void SleepFor(std::chrono::nanoseconds pause) override {
    if (pause > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(pause);
  }
};

}  // namespace

std::shared_ptr<Clock> SystemClock() {
  // Built on the first call; C++ makes this initialisation thread-safe.
  static const std::shared_ptr<Clock> clock = std::make_shared<systemClockImpl>();
  return clock;
}

}  // namespace ml::timex
