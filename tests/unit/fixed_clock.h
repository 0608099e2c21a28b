// A clock for tests: calendar time stands where the test puts it, monotonic
// time starts at zero, and sleeping only moves both forward.
#pragma once

#include <chrono>
#include <memory>

#include "internal/timex/clock.h"

namespace ml::testing_support {

class FixedClock : public timex::Clock {
 public:
  explicit FixedClock(WallTime wall) : wall_(wall) {}
  Instant Now() const override { return Instant{} + elapsed_; }
  WallTime WallNow() const override { return wall_ + std::chrono::duration_cast<WallTime::duration>(elapsed_); }
  void SleepFor(std::chrono::nanoseconds pause) override {
    if (pause > std::chrono::nanoseconds::zero()) elapsed_ += pause;
  }

 private:
  WallTime wall_;
  std::chrono::nanoseconds elapsed_{0};
};

inline std::shared_ptr<timex::Clock> NewFixedClock(timex::Clock::WallTime wall) {
  return std::make_shared<FixedClock>(wall);
}

}  // namespace ml::testing_support
