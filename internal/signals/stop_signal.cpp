#include "internal/signals/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <limits>
#include <utility>

namespace ml::signals {

namespace {

// What the handler may touch: lock-free atomics and a pipe.
std::atomic<int> caught{0};
int wake_pipe[2] = {-1, -1};

struct sigaction previous_int {};
struct sigaction previous_term {};
bool listening = false;

extern "C" void OnStopSignal(int number) {
  const int saved = errno;
  caught.store(number);
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    // The pipe never fills: one byte per signal, and the first resets the handler.
    [[maybe_unused]] ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  }
  errno = saved;
}

// Opens the pipe once, and empties it of the bytes of an earlier listening.
void OpenPipe() {
  if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  char drained[16];
  while (wake_pipe[0] >= 0 && ::read(wake_pipe[0], drained, sizeof drained) > 0) {
  }
}

}  // namespace

InterruptListener::InterruptListener() = default;

InterruptListener::~InterruptListener() { StopListening(); }

void InterruptListener::StartListening() {
  if (listening) return;
  OpenPipe();
  caught.store(0);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking call returns and the waiter looks at the flag.
  action.sa_flags = SA_RESETHAND;
  ::sigaction(SIGINT, &action, &previous_int);
  ::sigaction(SIGTERM, &action, &previous_term);
  listening = true;
}

void InterruptListener::StopListening() {
  if (!listening) return;
  ::sigaction(SIGINT, &previous_int, nullptr);
  ::sigaction(SIGTERM, &previous_term, nullptr);
  listening = false;
}

bool InterruptListener::Cancelled() const { return caught.load() != 0; }

int InterruptListener::WakeFd() const { return wake_pipe[0]; }

int InterruptListener::Signal() const { return caught.load(); }

std::shared_ptr<InterruptListener> NewInterruptListener() { return std::make_shared<InterruptListener>(); }

namespace {

class interruptibleClockImpl : public timex::Clock {
 public:
  interruptibleClockImpl(std::shared_ptr<timex::Clock> base, std::shared_ptr<const Cancellation> cancellation)
      : base_(std::move(base)), cancellation_(std::move(cancellation)) {}

  Instant Now() const override { return base_->Now(); }
  WallTime WallNow() const override { return base_->WallNow(); }

  void SleepFor(std::chrono::nanoseconds pause) override {
    const int fd = cancellation_ ? cancellation_->WakeFd() : -1;
    if (fd < 0) {
      base_->SleepFor(pause);
      return;
    }
    const Instant until = base_->Now() + pause;
    // poll(2) may also return for other signals: sleep on until the time is up.
    while (!cancellation_->Cancelled()) {
      const auto left = until - base_->Now();
      if (left <= std::chrono::nanoseconds::zero()) return;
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
