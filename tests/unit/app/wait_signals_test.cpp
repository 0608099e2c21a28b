// Ctrl-C and SIGTERM as a stop request while a wait listens for them.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

#include "internal/signals/stop_signal.h"
#include "wait_fakes.h"

namespace ml::signals {
namespace {

using namespace std::chrono_literals;

volatile std::sig_atomic_t earlier_handler_ran = 0;
extern "C" void EarlierHandler(int) { earlier_handler_ran = 1; }

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

TEST(InterruptListenerTest, CatchesTheSignalOnlyWhileListening) {
  struct sigaction earlier {};
  earlier.sa_handler = EarlierHandler;
  sigemptyset(&earlier.sa_mask);
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGTERM, &earlier, &saved), 0);

  InterruptListener listener;
  {
    ListeningScope scope(listener);
    EXPECT_FALSE(listener.Cancelled());
    EXPECT_FALSE(Readable(listener.WakeFd()));
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(listener.Cancelled());
    EXPECT_EQ(listener.Signal(), SIGTERM);
    EXPECT_TRUE(Readable(listener.WakeFd()));
    EXPECT_EQ(earlier_handler_ran, 0);
  }
  // Back to what was there before.
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_EQ(earlier_handler_ran, 1);

  // A new listening starts afresh.
  listener.StartListening();
  EXPECT_FALSE(listener.Cancelled());
  EXPECT_FALSE(Readable(listener.WakeFd()));
  listener.StopListening();
  ::sigaction(SIGTERM, &saved, nullptr);
}

TEST(InterruptibleClockTest, SleepEndsWhenTheStopComes) {
  InterruptListener listener;
  ListeningScope scope(listener);
  auto listening = std::shared_ptr<InterruptListener>(&listener, [](InterruptListener*) {});
  auto base = std::make_shared<testing_support::FakeClock>();
  auto clock = NewInterruptibleClock(timex::SystemClock(), listening);
  ASSERT_EQ(::raise(SIGINT), 0);
  const auto before = std::chrono::steady_clock::now();
  clock->SleepFor(1h);  // returns at once: the stop is there already
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);

  // Without a descriptor the base clock sleeps.
  auto plain = NewInterruptibleClock(base, nullptr);
  plain->SleepFor(3s);
  EXPECT_EQ(base->sleeps, std::vector<std::chrono::nanoseconds>{3s});
  EXPECT_EQ(plain->Now(), base->Now());
}

}  // namespace
}  // namespace ml::signals
