#include "internal/report/junit_report.h"

#include <cstdio>
#include <ctime>

#include "internal/fmtx/sprintf.h"
#include "internal/io/atomic_file.h"
#include "internal/report/xml_text.h"

namespace ml::report {

namespace {

// Seconds with millisecond precision, as JUnit's time attributes carry them.
std::string JUnitTime(std::chrono::nanoseconds elapsed) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", std::chrono::duration<double>(elapsed).count());
  return text;
}

// ISO 8601 without a zone, as the JUnit schema has it; UTC.
std::string JUnitTimestamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

std::string CaseName(const NodeReport& node) {
  const std::string id = "node " + std::to_string(node.id);
  if (!node.name || node.name->empty()) return id;
  return *node.name + " (" + id + ")";
}

}  // namespace

std::string JUnitXML(const WaitReport& report) {
  size_t failures = 0;
  size_t skipped = 0;
  for (const NodeReport& node : report.nodes) {
    failures += node.result == NodeResult::kFailed ? 1 : 0;
    skipped += node.result == NodeResult::kPending ? 1 : 0;
  }
  const std::string suite = "Instant test " + std::to_string(report.instant_test_id);
  const std::string counts = fmtx::Sprintf("tests=\"%d\" failures=\"%d\" errors=\"0\" skipped=\"%d\" time=\"%s\"",
                                           report.nodes.size(), failures, skipped, JUnitTime(report.elapsed));
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites name=\"marrowlake-cli\" " + counts + ">\n";
  out += "  <testsuite name=\"" + XMLAttribute(suite) + "\" " + counts + " timestamp=\"" +
         JUnitTimestamp(report.started_at) + "\">\n";
  out += "    <properties>\n";
  out += "      <property name=\"instantTestId\" value=\"" + std::to_string(report.instant_test_id) + "\"/>\n";
  out += "      <property name=\"result\" value=\"" + XMLAttribute(WaitResultText(report.result)) + "\"/>\n";
  out += "    </properties>\n";
  for (const NodeReport& node : report.nodes) {
    out += "    <testcase classname=\"" + XMLAttribute(suite) + "\" name=\"" + XMLAttribute(CaseName(node)) +
           "\" time=\"" + JUnitTime(node.elapsed) + "\"";
    switch (node.result) {
      case NodeResult::kPassed:
        out += "/>\n";
        continue;
      case NodeResult::kFailed:
        out += ">\n      <failure message=\"" + XMLAttribute(node.failure_reason) + "\" type=\"" +
               XMLAttribute(node.instant_test_status.value_or("failed")) + "\">" + XMLText(node.failure_reason) +
               "</failure>\n";
        break;
      case NodeResult::kPending: {
        std::string why = "no result yet";
        if (!report.pending_reason.empty()) why += ": " + report.pending_reason;
        out += ">\n      <skipped message=\"" + XMLAttribute(why) + "\"/>\n";
        break;
      }
    }
    out += "    </testcase>\n";
  }
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

Status WriteJUnitReport(const std::string& path, const WaitReport& report) {
  return io::WriteFileAtomically(path, JUnitXML(report));
}

}  // namespace ml::report
