#include "internal/log/logger.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "internal/errors/multi_line.h"
#include "internal/log/secret_mask.h"
#include "internal/unicode/escape.h"

namespace ml::log {

namespace {

// Emit indexes both tables with the numeric value of the level, so their order has to follow the
// Level enum.
const char* const kTags[] = {"[ERR] ", "[WRN] ", "[INF] ", "[DBG] ", "[TRC] "};
const char* const kPlain[] = {"Error: ", "Warning: ", "", "", ""};

bool g_comment_lines = false;

// Every line of the text begun with "# ".
std::string AsComments(std::string_view text) {
  std::string out = "# ";
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\n' && i + 1 < text.size()) out += "# ";
  }
  return out;
}

// The one way to standard error: what passes here never shows a secret, nor
// a CI command that a text from outside brought.
void WriteToStderr(std::string_view text) {
  std::string line = Secrets().Empty() ? unicode::DisarmCommands(text) : unicode::DisarmCommands(Secrets().Apply(text));
  // An error keeps its words: the script is not printed after one.
  const bool error = line.starts_with(kPlain[0]) || line.starts_with(kTags[0]);
  if (g_comment_lines && !error) line = AsComments(line);
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, data, left);
    if (n <= 0) return;  // fire and forget
    data += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

void WriteLogLinesAsComments(bool comments) { g_comment_lines = comments; }

namespace {

// Uses UTC, which the closing Z states, so the lines do not depend on the machine's time zone; the
// form is 2024-01-02T03:04:05Z.
std::string Timestamp(std::chrono::system_clock::time_point now) {
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

bool IsComposite(const fmtx::Node& n) {
  using K = fmtx::Node::Kind;
  return n.kind == K::kList || n.kind == K::kMap || n.kind == K::kStruct || n.kind == K::kNullable;
}

std::string Shown(std::string_view text) { return unicode::Escaped(text, unicode::kLogLine); }

// Only the lines are escaped. The separator is added as it stands, which is how a line feed
// between them survives.
std::string ShownLines(const std::vector<std::string>& lines, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += separator;
    out += Shown(lines[i]);
  }
  return out;
}

// Whatever fills a line is data and cannot break it or act on the terminal:
// texts and errors are escaped. Only the line breaks the program made itself
// stay: those of the records, lists and maps rendered below, of Lines and of
// an error written over several lines.
std::string ScalarText(const fmtx::NodePtr& value) {
  using K = fmtx::Node::Kind;
  if (value->kind == K::kText || value->kind == K::kError) return Shown(value->text);
  return fmtx::DefaultText(value);
}

std::string Render(const fmtx::NodePtr& value, const std::string& indent);

// Render and this function call each other, one level deeper each time. A null pointer is not
// composite, so it reaches FormatValue, which turns it into the text <nil> before ScalarText
// dereferences it.
std::string RenderField(const fmtx::NodePtr& value, const std::string& indent) {
  if (value && IsComposite(*value)) return Render(value, indent);
  return ScalarText(FormatValue(value, indent));
}

std::string Render(const fmtx::NodePtr& value, const std::string& indent) {
  using K = fmtx::Node::Kind;
  const fmtx::Node& n = *value;
  std::string out;
  const std::string inner = indent + "  ";
  switch (n.kind) {
    case K::kList:
      out = indent + "[\n";
      for (const auto& e : n.elements) out += RenderField(e, inner) + "\n";
      out += indent + "]";
      return out;
    case K::kMap:
      out = indent + "{\n";
      for (const auto& [k, v] : n.entries) out += indent + "  " + Shown(k) + ": " + RenderField(v, inner) + "\n";
      out += indent + "}";
      return out;
    case K::kStruct:
      out = indent + n.text + " {\n";
      for (const auto& f : n.fields) {
        // A field that is not public shows as <unset> whatever it holds; its value is not
        // rendered.
        if (f.is_public) {
          out += indent + "  " + f.name + ": " + RenderField(f.value, inner) + "\n";
        } else {
          out += indent + "  " + f.name + ": <unset>\n";
        }
      }
      out += indent + "}";
      return out;
    case K::kNullable:
      out = indent + n.text + " {\n";
      out += indent + "  isSet: " + (n.nullable_is_set ? "true" : "false") + "\n";
      // A nullable set to null shows isSet: true with <nil>, and one that was not set shows isSet:
      // false with <nil>, so the log tells the two apart.
      if (n.nullable_is_set && n.nullable_value && n.nullable_value->kind != K::kNil) {
        out += indent + "  value: " + RenderField(n.nullable_value, inner) + "\n";
      } else {
        out += indent + "  value: <nil>\n";
      }
      out += indent + "}";
      return out;
    default:
      return ScalarText(value);
  }
}

}  // namespace

// Nil and composite values become finished text. Other values are returned as they are, so that a
// number or a boolean reaches the formatter with its own kind.
fmtx::NodePtr FormatValue(const fmtx::NodePtr& value, const std::string& indent) {
  if (!value) return fmtx::MakeText("<nil>");
  if (value->kind == fmtx::Node::Kind::kNil) return fmtx::MakeText("<nil>");
  if (!IsComposite(*value)) return value;
  return fmtx::MakeText(Render(value, indent));
}

Logger::Logger() { Reset(); }

// A clock or sink already in place is kept and only an empty one gets its default. The clock has
// to be filled in before the last line, which calls it to restart the total time of the traces.
void Logger::Reset() {
  debug_enabled_ = trace_enabled_ = level_tags_ = timestamps_ = false;
  has_last_step_ = false;
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
  if (!sink_) sink_ = WriteToStderr;
  start_time_ = clock_();
}

// The levels add up: 1 gives timestamps and tags, 2 adds debug, 3 adds trace. Nothing is switched
// off here, so a later call with a lower number changes nothing; Reset clears the flags.
void Logger::Configure(int verbosity) {
  if (verbosity >= 1) timestamps_ = level_tags_ = true;
  if (verbosity >= 2) debug_enabled_ = true;
  if (verbosity >= 3) trace_enabled_ = true;
}

void Logger::Write(Level level, std::string_view format, const std::vector<fmtx::NodePtr>& args) {
  std::vector<fmtx::NodePtr> converted;
  converted.reserve(args.size());
  for (const auto& a : args) {
    using K = fmtx::Node::Kind;
    // Texts and errors are escaped here. A composite comes back from FormatValue with its contents
    // already escaped, and escaping it again would destroy the line breaks of its layout.
    const bool text = a && (a->kind == K::kText || a->kind == K::kError);
    converted.push_back(text ? fmtx::MakeText(ScalarText(a)) : FormatValue(a, ""));
  }
  Emit(level, fmtx::FormatArgs(format, converted));
}

void Logger::WriteLines(Level level, std::string_view format, const Lines& lines) {
  // Goes to Emit directly, since Write would escape the joined text and with it the separators.
  Emit(level, fmtx::FormatArgs(format, {fmtx::MakeText(ShownLines(lines.lines, lines.separator))}));
}

void Logger::WriteError(const ml::Error& error) {
  // The error text is not used as a format, so a percent sign in it stays as it is.
  Emit(Level::kError, error ? ShownLines(ErrorLines(error), "\n") : "<nil>");
}

// Does no filtering by level: whatever arrives is written. The sink gets the complete line, line
// feed included, in a single call.
void Logger::Emit(Level level, std::string_view message) {
  std::string line;
  if (timestamps_) line = Timestamp(clock_()) + " ";
  auto index = static_cast<int>(level);
  line += level_tags_ ? kTags[index] : kPlain[index];
  line += message;
  line.push_back('\n');
  sink_(line);
}

void Logger::WriteTrace(std::string_view format, const std::vector<fmtx::NodePtr>& args) {
  auto now = clock_();
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  int64_t total = duration_cast<microseconds>(now - start_time_).count();
  // The first trace after a Reset has no predecessor, so its step is 0. Later ones measure from
  // the previous trace, which is why last_step_time_ is updated only after this line.
  int64_t step = has_last_step_ ? duration_cast<microseconds>(now - last_step_time_).count() : 0;
  last_step_time_ = now;
  has_last_step_ = true;
  // The caller's placeholders stay in the text; the durations are appended literally.
  std::string escaped_suffix = " [Total: " + FormatDuration(total) + ", Step: " + FormatDuration(step) + "]";
  // The suffix becomes part of the format string that Write passes on, so a percent sign in it has
  // to be doubled to come out as one.
  std::string suffix;
  for (char c : escaped_suffix) {
    suffix.push_back(c);
    if (c == '%') suffix.push_back('%');
  }
  Write(Level::kTrace, std::string(format) + suffix, args);
}

Logger& Instance() {
  // Constructed on the first call, and the same logger is returned from then on.
  static Logger logger;
  return logger;
}

void ConfigureLogging(int verbosity) { Instance().Configure(verbosity); }

std::string FormatDuration(int64_t us) {
  char buf[64];
  // The unit follows the size: 999 gives 999μs, 1500 gives 1.5ms and 2500000 gives 2.50s. Rounding
  // comes after the choice of unit, so 999999 shows as 1000.0ms. The two escaped bytes are the
  // UTF-8 form of μ.
  if (us < 1000) {
    std::snprintf(buf, sizeof buf, "%lld\xce\xbcs", static_cast<long long>(us));
  } else if (us < 1000000) {
    std::snprintf(buf, sizeof buf, "%.1fms", static_cast<double>(us) / 1000.0);
  } else {
    std::snprintf(buf, sizeof buf, "%.2fs", static_cast<double>(us) / 1000000.0);
  }
  return buf;
}

}  // namespace ml::log
namespace {
// Initializing this constant constructs the logger during static initialization, so start_time_ is
// taken near program start rather than at the first message, and trace totals count from there.
[[maybe_unused]] const bool kLoggerStarted = (ml::log::Instance(), true);
}
