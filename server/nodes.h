// The monitoring nodes on which instant tests run.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace standin {

struct MonitoringNode {
  int64_t id;
  const char* name;
  const char* ipAddress;
  int networkTypeId;  // a member of the NetworkType section
};

const std::vector<MonitoringNode>& MonitoringNodes();
std::optional<MonitoringNode> FindNode(int64_t id);

// The node as the answers describe it: id, name, ipAddress, networkType and status.
nlohmann::json NodeJson(const MonitoringNode& node);

}  // namespace standin
