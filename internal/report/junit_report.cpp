#include "internal/report/junit_report.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "internal/fmtx/sprintf.h"
#include "internal/io/report_file.h"
#include "internal/timex/duration.h"
#include "internal/unicode/utf8.h"

namespace ml::report {

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

bool AllowedInXML(uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

std::string Escape(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  while (!text.empty()) {
    const unicode::Decoded decoded = unicode::DecodeUTF8(text, 0);
    const size_t length = decoded.length;
    const uint32_t code = decoded.code_point;
    if (length == 0 || !AllowedInXML(code)) {
      out += kReplacement;
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      case '\'':
        out += attribute ? "&apos;" : "'";
        break;
      case '\t':
        out += attribute ? "&#9;" : "\t";
        break;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        break;
      // A reader turns a bare carriage return into a line feed even in content.
      case '\r':
        out += "&#13;";
        break;
      default:
        out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace

std::string XMLText(std::string_view text) { return Escape(text, false); }
std::string XMLAttribute(std::string_view text) { return Escape(text, true); }

namespace {

// Seconds with millisecond precision, as JUnit's time attributes carry them.
std::string JUnitTime(std::chrono::nanoseconds elapsed) {
  char text[48];
  // 1234567890 ns is written as 1.235.
  std::snprintf(text, sizeof text, "%.3f", std::chrono::duration<double>(elapsed).count());
  return text;
}

// ISO 8601 without a zone, as the JUnit schema has it; UTC.
std::string JUnitTimestamp(std::chrono::sys_time<std::chrono::nanoseconds> when) {
  // Rounding down drops the fraction in the same direction before and after 1970; a plain cast
  // would round earlier times up.
  const auto seconds =
      static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(when).time_since_epoch().count());
  std::tm parts{};
  // The reentrant form fills a local struct instead of a buffer shared by the whole process.
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

// The number stays in the name even when there is a name, so two nodes called "New York" remain
// distinct cases: "New York (node 101)" and "New York (node 102)".
std::string CaseName(const NodeReport& node) {
  const std::string id = "node " + std::to_string(node.id);
  if (!node.name || node.name->empty()) return id;
  return *node.name + " (" + id + ")";
}

// How a node without a result is reported. A wait that ended the pipeline
// on a timeout or an error must not read as "nothing to see": those are
// errors. A stop from outside, or the first failure ending the wait, leaves
// the others skipped: nothing is known about them either way.
enum class Missing { kError, kSkipped };

struct MissingResult {
  Missing as = Missing::kSkipped;
  std::string type;
  std::string why;
};

// The reason belongs to the wait and not to a node, so one result serves every pending node. The
// switch has no default, which lets a compiler warn when a new stop reason is not handled.
MissingResult Unanswered(const WaitReport& report) {
  const std::string why = "no result: " + report.pending_reason;
  switch (report.stop) {
    case WaitStop::kTimedOut:
    case WaitStop::kNoMoreAsks:
      return {Missing::kError, "timeout", why};
    case WaitStop::kError:
      return {Missing::kError, "error", why};
    case WaitStop::kAllFinished:
    case WaitStop::kInterrupted:
    case WaitStop::kFailFast:
      break;
  }
  return {Missing::kSkipped, "", why};
}

std::string Property(const std::string& name, const std::string& value) {
  return "      <property name=\"" + XMLAttribute(name) + "\" value=\"" + XMLAttribute(value) + "\"/>\n";
}

}  // namespace

std::string JUnitXML(const WaitReport& report) {
  const MissingResult missing = Unanswered(report);
  size_t failures = 0;
  size_t errors = 0;
  size_t skipped = 0;
  for (const NodeReport& node : report.nodes) {
    failures += node.result == NodeResult::kFailed ? 1 : 0;
    // The conditional picks the counter to raise. It must test the same thing as the kPending case
    // below, or the totals would disagree with the elements written.
    if (node.result == NodeResult::kPending) (missing.as == Missing::kError ? errors : skipped) += 1;
  }
  const std::string suite = SubjectTitle(report);
  // Both the outer and the inner suite element carry these counts; the number skipped is added to
  // the inner one alone.
  const std::string counts =
      fmtx::Sprintf("tests=\"%d\" failures=\"%d\" errors=\"%d\"", report.nodes.size(), failures, errors);
  const std::string time = "time=\"" + JUnitTime(report.elapsed) + "\"";
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites name=\"marrowlake-cli\" " + counts + " " + time + ">\n";
  out += "  <testsuite name=\"" + XMLAttribute(suite) + "\" " + counts + " skipped=\"" + std::to_string(skipped) +
         "\" " + time + " timestamp=\"" + JUnitTimestamp(report.started_at) + "\">\n";
  out += "    <properties>\n";
  // The run's number, the result and both times are written each time; the subject's properties
  // appear only when they are known.
  out += Property("instantTestId", std::to_string(report.instant_test_id));
  if (report.subject.test_id) out += Property("testId", std::to_string(*report.subject.test_id));
  if (!report.subject.test_type.empty()) out += Property("testType", report.subject.test_type);
  if (!report.subject.test_name.empty()) out += Property("testName", report.subject.test_name);
  out += Property("result", std::string(WaitResultText(report.result)));
  // JUnitTimestamp gives UTC without a zone, so the property adds the Z itself.
  out += Property("startedAt", JUnitTimestamp(report.started_at) + "Z");
  // The end is computed from the start and the elapsed time. The sum is taken before rounding
  // down: a start at 12:00:00.9 plus 0.2 s gives 12:00:01.
  out += Property("finishedAt",
                  JUnitTimestamp(report.started_at +
                                 std::chrono::duration_cast<std::chrono::system_clock::duration>(report.elapsed)) +
                      "Z");
  for (const NodeReport& node : report.nodes) {
    // The node number is part of the property name, for example resultLink.101, which keeps links
    // of several nodes apart.
    if (node.result_link) out += Property("resultLink." + std::to_string(node.id), *node.result_link);
  }
  out += "    </properties>\n";
  for (const NodeReport& node : report.nodes) {
    out += "    <testcase classname=\"" + XMLAttribute(suite) + "\" name=\"" + XMLAttribute(CaseName(node)) +
           "\" time=\"" + JUnitTime(node.elapsed) + "\"";
    switch (node.result) {
      case NodeResult::kPassed:
        out += "/>\n";
        // The element is already closed, so this goes on to the next node and passes over the
        // closing tag after the switch. The other cases break in order to reach that tag.
        continue;
      case NodeResult::kFailed:
        out += ">\n      <failure message=\"" + XMLAttribute(node.failure_reason) + "\" type=\"" +
               XMLAttribute(node.failure_type.empty() ? "failed" : node.failure_type) + "\">" +
               XMLText(node.failure_reason) + "</failure>\n";
        break;
      case NodeResult::kPending:
        // One reader's <skipped> takes no attributes: the reason is its text.
        if (missing.as == Missing::kSkipped) {
          out += ">\n      <skipped>" + XMLText(missing.why) + "</skipped>\n";
        } else {
          // The type needs no escaping, as Unanswered sets it from fixed words.
          out += ">\n      <error message=\"" + XMLAttribute(missing.why) + "\" type=\"" + missing.type + "\">" +
                 XMLText(missing.why) + "</error>\n";
        }
        break;
    }
    out += "    </testcase>\n";
  }
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

Status WriteJUnitReport(const std::string& path, const WaitReport& report) {
  return io::WriteReportFile(path, JUnitXML(report));
}

}  // namespace ml::report
