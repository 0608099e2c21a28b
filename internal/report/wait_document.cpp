/*
 * Writes the wait's JSON answer straight into a string, without building a value tree. The order
 * of the appends is therefore the order of the keys, and a new key has to be put in at its sorted
 * place.
 */
#include "internal/report/wait_document.h"

#include "internal/jsonx/value.h"

namespace ml::report {

namespace {

// A missing text becomes null, while an empty one stays "".
void OptionalString(const std::optional<std::string>& text, std::string& out) {
  if (text) {
    jsonx::WriteString(*text, out);
  } else {
    out += "null";
  }
}

}  // namespace

std::string WaitDocument(const WaitReport& report) {
  std::string out = "{\"instantTestId\":";
  jsonx::WriteInt(report.instant_test_id, out);
  out += ",\"nodes\":[";
  for (size_t i = 0; i < report.nodes.size(); ++i) {
    const NodeReport& node = report.nodes[i];
    if (i > 0) out += ',';
    out += "{\"errorMessage\":";
    jsonx::WriteString(node.error_message, out);
    out += ",\"id\":";
    jsonx::WriteInt(node.id, out);
    out += ",\"instantTestStatus\":";
    OptionalString(node.instant_test_status, out);
    out += ",\"name\":";
    OptionalString(node.name, out);
    out += ",\"result\":";
    jsonx::WriteString(NodeResultText(node.result), out);
    out += ",\"results\":";
    // This text is JSON already and goes in unquoted, so it must be one complete value or the
    // whole document breaks.
    out += node.results_json ? *node.results_json : "null";
    out += '}';
  }
  out += "],\"result\":";
  jsonx::WriteString(WaitResultText(report.result), out);
  out += '}';
  return out;
}

}  // namespace ml::report
