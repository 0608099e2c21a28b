#include "internal/report/wait_document.h"

#include "internal/jsonx/value.h"
#include "internal/jsonx/written_json.h"

namespace ml::report {

namespace {

std::string Text(std::string_view text) {
  std::string written;
  jsonx::WriteString(text, written);
  return written;
}

std::string OptionalText(const std::optional<std::string>& text) { return text ? Text(*text) : "null"; }

std::string Integer(int64_t value) {
  std::string written;
  jsonx::WriteInt(value, written);
  return written;
}

}  // namespace

std::string WaitDocument(const WaitReport& report) {
  std::vector<std::string> nodes;
  nodes.reserve(report.nodes.size());
  for (const NodeReport& node : report.nodes) {
    nodes.push_back(jsonx::WrittenObject({
        {"errorMessage", Text(node.error_message)},
        {"id", Integer(node.id)},
        {"instantTestStatus", OptionalText(node.instant_test_status)},
        {"name", OptionalText(node.name)},
        {"result", Text(NodeResultText(node.result))},
        {"results", node.results_json.value_or("null")},
    }));
  }
  return jsonx::WrittenObject({
      {"instantTestId", Integer(report.instant_test_id)},
      {"nodes", jsonx::WrittenList(nodes)},
      {"result", Text(WaitResultText(report.result))},
  });
}

}  // namespace ml::report
