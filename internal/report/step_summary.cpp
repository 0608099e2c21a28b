/*
 * Renders a wait as a Markdown heading and table and appends it to the file named by an
 * environment variable. Node titles and error texts go through Cell, which keeps each one inside
 * its column; the other cells hold fixed words or formatted times.
 */
#include "internal/report/step_summary.h"

#include <cstdlib>

#include "internal/io/atomic_file.h"
#include "internal/unicode/escape.h"

namespace ml::report {

namespace {

// A table cell: one line, no column breaks, no markup the page would render
// (service texts are not trusted to be harmless HTML) and no control
// characters.
std::string Cell(std::string_view text) {
  std::string out;
  // Each character of the escaped text is handled once, so the backslashes and entities added
  // below are not escaped again.
  for (char c : unicode::Escaped(text, unicode::kMarkdownCell)) {
    switch (c) {
      case '|':
        out += "\\|";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '`':
        out += "\\`";
        break;
      case '*':
        out += "\\*";
        break;
      case '_':
        out += "\\_";
        break;
      case '[':
        out += "\\[";
        break;
      case ']':
        out += "\\]";
        break;
      // Left single, a backslash from the text would pair with the one added before the next
      // character and undo that escape.
      case '\\':
        out += "\\\\";
        break;
      // A line break would end the table row, so it becomes a space.
      case '\n':
      case '\r':
      case '\t':
        out += ' ';
        break;
      default:
        // Other control characters are dropped. The cast keeps UTF-8 bytes from 0x80 up, which are
        // negative where char is signed.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

// Words for a reader, hence "timed out" where WaitResultText has "timedOut".
std::string_view Heading(WaitResult result) {
  switch (result) {
    case WaitResult::kPassed:
      return "passed";
    case WaitResult::kFailed:
      return "failed";
    case WaitResult::kTimedOut:
      return "timed out";
    case WaitResult::kInterrupted:
      return "interrupted";
  }
  return "failed";
}

}  // namespace

std::string StepSummaryMarkdown(const WaitReport& report) {
  std::string out = "### Instant test " + std::to_string(report.instant_test_id) + ": " +
                    std::string(Heading(report.result)) + " after " + Seconds(report.elapsed) + "\n\n";
  out += "| Node | Result | Time | Error |\n| --- | --- | --- | --- |\n";
  for (const NodeReport& node : report.nodes) {
    // A pending node has no finishing time, so its time cell is empty and its error cell gives the
    // wait's reason.
    out += "| " + Cell(NodeTitle(node)) + " | " + std::string(NodeResultText(node.result)) + " | " +
           (node.result == NodeResult::kPending ? std::string() : Seconds(node.elapsed)) + " | " +
           Cell(node.result == NodeResult::kPending ? report.pending_reason : node.failure_reason) + " |\n";
  }
  // The blank line ends the table, so text appended to the file later is not read as another row.
  out += "\n";
  return out;
}

Status AppendStepSummary(const WaitReport& report) {
  const char* path = std::getenv("GITHUB_STEP_SUMMARY");
  if (path == nullptr || *path == '\0') return Status::Ok();
  return io::AppendToFile(path, StepSummaryMarkdown(report));
}

}  // namespace ml::report
