/*
 * Reports a wait through the logger, in one of two ways fixed at construction: a status line
 * redrawn in place, or plain notes about a minute apart. Started creates the status line and
 * Finished destroys it, so updates outside that span draw nothing. In between, the waiter calls
 * Update with fresh counts, at the pace RefreshInterval gives, and NodeFinished once a node has
 * its result.
 */
#include "internal/usecase/instanttest/wait_progress.h"

#include <cstdio>
#include <string>

#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"
#include "internal/log/status_line.h"
#include "internal/timex/duration.h"

namespace ml::usecase::instanttest {

namespace {

using report::NodeResult;

std::string Heading(report::WaitResult result) {
  switch (result) {
    case report::WaitResult::kPassed:
      return "passed";
    case report::WaitResult::kFailed:
      return "failed";
    case report::WaitResult::kTimedOut:
      return "timed out";
    case report::WaitResult::kInterrupted:
      return "interrupted";
  }
  // Reached only by a value outside the enum; it then reads as a failure, not a pass.
  return "failed";
}

// Whole seconds are enough for a line that changes every second.
std::string Clock(std::chrono::nanoseconds elapsed) {
  // The cast cuts fractions off, so 59.9 seconds still shows as "59s".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  if (seconds < 60) return std::to_string(seconds) + "s";
  char text[32];
  // Seconds are padded to two digits to keep the line's width steady, and minutes are not folded
  // into hours: 125 seconds gives "2m05s", 3725 gives "62m05s".
  std::snprintf(text, sizeof text, "%lldm%02llds", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

// Whole seconds with every smaller unit written: "45s", "4m0s", "1h2m0s".
std::string WholeElapsed(std::chrono::nanoseconds elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  std::string text;
  // Both tests look at the total, not at the unit's own share, so a zero in the middle is kept:
  // 3605 seconds gives "1h0m5s".
  if (seconds >= 3600) text += std::to_string(seconds / 3600) + "h";
  if (seconds >= 60) text += std::to_string(seconds % 3600 / 60) + "m";
  return text + std::to_string(seconds % 60) + "s";
}

class logWaitProgressImpl : public WaitProgress {
 public:
  explicit logWaitProgressImpl(bool interactive) : interactive_(interactive) {}

  void Started(const WaitProgressState& state, std::chrono::nanoseconds timeout,
               std::chrono::nanoseconds poll_interval) override {
    log::Debug("Waiting for the results of %d nodes of instant test %d (timeout %s, polling every %s)", state.nodes,
               state.instant_test_id, timex::FormatDuration(timeout), timex::FormatDuration(poll_interval));
    // Made here rather than in the constructor: the status line takes over
    // the logger's output while it lives, which is the wait only.
    line_ = std::make_unique<log::StatusLine>(interactive_);
    // Shows the line at once instead of after the first refresh. Without a terminal this logs
    // nothing, as the elapsed time is still zero.
    Update(state);
  }

  void NodeFinished(const report::NodeReport& node) override {
    if (node.result == NodeResult::kFailed) {
      log::Info("%s: failed after %s: %s", report::NodeTitle(node), report::Seconds(node.elapsed), node.failure_reason);
    } else {
      log::Info("%s: %s after %s", report::NodeTitle(node), std::string(report::NodeResultText(node.result)),
                report::Seconds(node.elapsed));
    }
  }

  void Update(const WaitProgressState& state) override {
    if (!interactive_) {
      NoteNow(state);
      return;
    }
    if (!line_ || !line_->Enabled()) return;
    line_->Show(fmtx::Sprintf("Instant test %d: %d/%d nodes done, %d failed, %s elapsed", state.instant_test_id,
                              state.finished, state.nodes, state.failed, Clock(state.elapsed)));
  }

  // The waiter caps its sleeps and its waits for answers by this, so a long poll interval does not
  // hold up the display.
  std::optional<std::chrono::nanoseconds> RefreshInterval() const override {
    if (!interactive_) return kNoteInterval;
    return std::chrono::seconds(1);
  }

  void Finished(const report::WaitReport& report) override {
    // Goes before the summary is logged, so that the logger has its own output back by then.
    line_.reset();
    size_t passed = 0;
    size_t failed = 0;
    size_t pending = 0;
    for (const report::NodeReport& node : report.nodes) {
      passed += node.result == NodeResult::kPassed ? 1 : 0;
      failed += node.result == NodeResult::kFailed ? 1 : 0;
      pending += node.result == NodeResult::kPending ? 1 : 0;
    }
    log::Info("Instant test %d %s: %d passed, %d failed, %d pending after %s", report.instant_test_id,
              Heading(report.result), passed, failed, pending, report::Seconds(report.elapsed));
  }

 private:
  // Without a terminal to redraw a line on, a log that stays quiet for long
  // reads as a hung job: one plain line a minute while nodes are pending.
  void NoteNow(const WaitProgressState& state) {
    // Once all nodes are done the closing summary says it, so no note is added.
    if (state.finished >= state.nodes || state.elapsed < next_note_) return;
    log::Info("%d of %d nodes done, %s elapsed", state.finished, state.nodes, WholeElapsed(state.elapsed));
    // Rounding down to the minute keeps a late note from shifting the following ones: a note at
    // 2m10s sets the next for 3m0s, not 3m10s.
    next_note_ = std::chrono::floor<std::chrono::minutes>(state.elapsed) + kNoteInterval;
  }

  static constexpr std::chrono::minutes kNoteInterval{1};
  std::chrono::nanoseconds next_note_ = kNoteInterval;
  bool interactive_;
  // Null before Started and after Finished; Update relies on that.
  std::unique_ptr<log::StatusLine> line_;
};

}  // namespace

std::shared_ptr<WaitProgress> NewLogWaitProgress(bool interactive) {
  return std::make_shared<logWaitProgressImpl>(interactive);
}

}  // namespace ml::usecase::instanttest
