// The process-wide leveled logger: every line goes to standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/errors/error.h"
#include "internal/fmtx/sprintf.h"

namespace ml::log {

enum class Level { kError = 0, kWarning = 1, kInfo = 2, kDebug = 3, kTrace = 4 };

// A text the program writes over several lines, such as a wire dump: what
// stands on each line is data and is escaped like any argument, the breaks
// between the lines are the program's own and stay.
struct Lines {
  std::vector<std::string> lines;
  std::string separator;
};

class Logger {
 public:
  Logger();
  void Configure(int verbosity);
  bool DebugEnabled() const { return debug_enabled_; }
  bool TraceEnabled() const { return trace_enabled_; }
  void Write(Level level, std::string_view format, const std::vector<fmtx::NodePtr>& args);
  void WriteTrace(std::string_view format, const std::vector<fmtx::NodePtr>& args);
  // The format's one verb filled with the lines.
  void WriteLines(Level level, std::string_view format, const Lines& lines);
  // An error line with the error's text, its own line breaks kept.
  void WriteError(const ml::Error& error);

  // Test hooks: where lines go, and the clock.
  using Sink = std::function<void(std::string_view line)>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  const Sink& GetSink() const { return sink_; }
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  void Reset();  // switches off, start time now, last step zero

 private:
  void Emit(Level level, std::string_view message);

  bool debug_enabled_ = false;
  bool trace_enabled_ = false;
  bool level_tags_ = false;
  bool timestamps_ = false;
  std::chrono::system_clock::time_point start_time_;
  std::chrono::system_clock::time_point last_step_time_{};
  bool has_last_step_ = false;
  Sink sink_;
  Clock clock_;
};

Logger& Instance();

// While a shell completion script is printed, standard error carries the
// script, and the documented way to load it reads all of standard error into
// the shell: every log line but an error (after which no script is printed)
// is then written as a comment ("# ..."), so that no text in it (a
// configuration key, a message) runs as a command.
void WriteLogLinesAsComments(bool comments);

void ConfigureLogging(int verbosity);

// "%dμs" below 1 000, "%.1fms" below 1 000 000, "%.2fs" above.
std::string FormatDuration(int64_t microseconds);

// The value formatter: composite values become indented text; scalars are
// returned unchanged so the format verb prints them.
fmtx::NodePtr FormatValue(const fmtx::NodePtr& value, const std::string& indent);

template <class... A>
void Error(std::string_view format, const A&... args) {
  Instance().Write(Level::kError, format, {fmtx::DescribeAny(args)...});
}
inline void ErrorE(const ml::Error& error) { Instance().WriteError(error); }
template <class... A>
void Warn(std::string_view format, const A&... args) {
  Instance().Write(Level::kWarning, format, {fmtx::DescribeAny(args)...});
}
template <class... A>
void Info(std::string_view format, const A&... args) {
  Instance().Write(Level::kInfo, format, {fmtx::DescribeAny(args)...});
}
template <class... A>
void Debug(std::string_view format, const A&... args) {
  if (!Instance().DebugEnabled()) return;
  Instance().Write(Level::kDebug, format, {fmtx::DescribeAny(args)...});
}
template <class... A>
void Trace(std::string_view format, const A&... args) {
  if (!Instance().TraceEnabled()) return;
  Instance().WriteTrace(format, {fmtx::DescribeAny(args)...});
}
inline void InfoLines(std::string_view format, const Lines& lines) {
  Instance().WriteLines(Level::kInfo, format, lines);
}
inline void DebugLines(std::string_view format, const Lines& lines) {
  if (!Instance().DebugEnabled()) return;
  Instance().WriteLines(Level::kDebug, format, lines);
}
inline bool DebugEnabled() { return Instance().DebugEnabled(); }
inline bool TraceEnabled() { return Instance().TraceEnabled(); }

}  // namespace ml::log
