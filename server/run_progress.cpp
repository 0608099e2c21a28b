/*
 * Derives a node's stage from elapsed time alone, with no stored state, and parses the text that
 * names a failing node.
 */
#include "run_progress.h"

#include <charconv>

namespace standin {

// With a delay of 1000 ms a node is queued below 500, running from 500 and completed from 1000.
NodeStage StageAt(const RunProgress& progress, std::chrono::steady_clock::duration elapsed) {
  const std::chrono::milliseconds delay(progress.resultDelayMs);
  if (elapsed >= delay) return NodeStage::kCompleted;
  return elapsed < delay / 2 ? NodeStage::kQueued : NodeStage::kRunning;
}

const char* StageStatus(NodeStage stage) {
  switch (stage) {
    case NodeStage::kQueued:
      return "Queued";
    case NodeStage::kRunning:
      return "Running";
    case NodeStage::kCompleted:
      return "Completed";
  }
  return "Completed";
}

ml::Result<std::pair<int64_t, std::string>> ParseFailingNode(std::string_view spec) {
  const size_t colon = spec.find(':');
  const std::string_view id_text = spec.substr(0, colon);
  int64_t id = 0;
  auto [end, ec] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
  // The number must fill the whole ID part, so "12x:down" is refused. "7:a:b" gives node 7 with
  // "a:b", and "7:" gets the default message.
  if (id_text.empty() || ec != std::errc() || end != id_text.data() + id_text.size() || id <= 0) {
    return ml::Error::New("'" + std::string(spec) + "' is not ID or ID:message with a positive node ID");
  }
  std::string message = colon == std::string_view::npos ? "" : std::string(spec.substr(colon + 1));
  if (message.empty()) message = kDefaultNodeError;
  return std::pair{id, std::move(message)};
}

}  // namespace standin
