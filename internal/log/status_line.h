// One line at the bottom of a terminal that is redrawn in place (how far a
// wait has come), kept below the log lines written meanwhile.
#pragma once

#include <string>

#include "internal/log/logger.h"

namespace ml::log {

// True when standard error is a terminal that moves its cursor on request:
// not a file or pipe (a CI log), and not TERM=dumb.
bool StderrIsInteractive();

// While it lives, every log line first clears the status line and draws it
// again below itself. With `enabled` false it writes nothing at all, so a log
// file never receives a control sequence.
class StatusLine {
 public:
  StatusLine(bool enabled, Logger& logger = Instance());
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  bool Enabled() const { return enabled_; }
  void Show(std::string text);
  // Removes the line; the next Show draws it again.
  void Clear();

 private:
  void Draw();

  bool enabled_;
  Logger& logger_;
  Logger::Sink sink_;  // where the logger wrote before
  std::string text_;
  bool drawn_ = false;
};

}  // namespace ml::log
