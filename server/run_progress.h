// How an instant-test run's results come in: when each node's record is ready and which nodes fail.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "internal/errors/error.h"

namespace standin {

// The text a failing node reports when no message was chosen for it.
inline constexpr const char* kDefaultNodeError = "Connection timed out";

struct RunProgress {
  // From the start of the run until every node's record is ready: queued for the first half, running for the
  // rest. 0 makes the records ready at once.
  int resultDelayMs = 0;
  // Node ID -> the error message that node's record carries.
  std::map<int64_t, std::string> failingNodes;
};

enum class NodeStage { kQueued, kRunning, kCompleted };

NodeStage StageAt(const RunProgress& progress, std::chrono::steady_clock::duration elapsed);

// The service's `instantTestStatus` text for a stage.
const char* StageStatus(NodeStage stage);

// "ID" or "ID:message" (the message may hold colons), as the --fail-node option and the fail-node fault take it.
ml::Result<std::pair<int64_t, std::string>> ParseFailingNode(std::string_view spec);

// The longest result delay that options and faults accept, in milliseconds.
inline constexpr int kMaxResultDelayMs = 600000;

}  // namespace standin
