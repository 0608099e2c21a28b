// What a wait tells a CI log that has no terminal to redraw a line on.
#include "internal/usecase/instanttest/wait_progress.h"

#include <gtest/gtest.h>

#include "instant_log_capture.h"

namespace ml::usecase::instanttest {
namespace {

using namespace std::chrono_literals;

// Keeps the test id and the three nodes fixed, so that a test varies just the time and the
// finished count.
WaitProgressState At(std::chrono::nanoseconds elapsed, size_t finished) {
  WaitProgressState state;
  state.instant_test_id = 42;
  state.nodes = 3;
  state.finished = finished;
  state.elapsed = elapsed;
  return state;
}

TEST(WaitProgressTest, APlainLineAMinuteWhileNodesArePending) {
  testing_support::InstantLogCapture logs;
  auto progress = NewLogWaitProgress(false);
  EXPECT_EQ(progress->RefreshInterval(), std::chrono::nanoseconds(1min));
  progress->Started(At(0s, 0), 10min, 5s);
  // Traced: 30s is too early, 61s prints, 95s is only 34s later, 240s prints and 250s is too soon.
  // At 300s a minute has passed again, but all 3 nodes are done, so no line follows.
  const std::pair<std::chrono::seconds, size_t> updates[] = {{30s, 0},  {61s, 1},  {95s, 1},
                                                             {240s, 2}, {250s, 2}, {300s, 3}};
  for (const auto& [elapsed, finished] : updates) progress->Update(At(elapsed, finished));
  EXPECT_EQ(logs.All(), "1 of 3 nodes done, 1m1s elapsed\n2 of 3 nodes done, 4m0s elapsed\n");
  // An escape character would show up as rubbish in a log that cannot redraw.
  EXPECT_EQ(logs.All().find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace ml::usecase::instanttest
