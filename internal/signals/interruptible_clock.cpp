/*
 * Wraps another clock so that a sleep also watches the cancellation's descriptor. SleepFor works
 * out a deadline on the base clock, then alternates between checking the cancellation and waiting
 * in poll(2) until one of the two ends it.
 */
#include "internal/signals/interruptible_clock.h"

#include <poll.h>

#include <chrono>
#include <limits>

namespace ml::signals {

namespace {

class interruptibleClockImpl : public timex::Clock {
 public:
  interruptibleClockImpl(std::shared_ptr<timex::Clock> base, std::shared_ptr<const Cancellation> cancellation)
      : base_(std::move(base)), cancellation_(std::move(cancellation)) {}

  Instant Now() const override { return base_->Now(); }
  WallTime WallNow() const override { return base_->WallNow(); }

  void SleepFor(std::chrono::nanoseconds pause) override {
    // A null cancellation is allowed and counts as having no descriptor.
    const int fd = cancellation_ ? cancellation_->WakeFd() : -1;
    if (fd < 0) {
      base_->SleepFor(pause);
      return;
    }
    // A fixed deadline keeps repeated wake-ups from lengthening the sleep.
    const Instant until = base_->Now() + pause;
    // poll(2) may also return for other signals: sleep on until the time is up.
    while (!cancellation_->Cancelled()) {
      const auto left = until - base_->Now();
      if (left <= std::chrono::nanoseconds::zero()) return;
      // Rounded up: 0.4 ms left becomes 1, where 0 would make poll return at once and the loop
      // spin.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      pollfd wake{fd, POLLIN, 0};
      ::poll(&wake, 1, static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max())));
    }
  }

 private:
  std::shared_ptr<timex::Clock> base_;
  std::shared_ptr<const Cancellation> cancellation_;
};

}  // namespace

std::shared_ptr<timex::Clock> NewInterruptibleClock(std::shared_ptr<timex::Clock> base,
                                                    std::shared_ptr<const Cancellation> cancellation) {
  return std::make_shared<interruptibleClockImpl>(std::move(base), std::move(cancellation));
}

}  // namespace ml::signals
