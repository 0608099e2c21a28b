/*
 * Holds a fixed table of nodes, looks them up by ID and turns one into JSON, taking the name of
 * its network type from the enumerations.
 */
#include "nodes.h"

#include "enumerations.h"

namespace standin {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<MonitoringNode>& MonitoringNodes() {
  // Documentation address ranges, so that nothing here points at a real host.
  static const std::vector<MonitoringNode> kNodes = {
      {101, "New York - Backbone", "198.51.100.11", 0}, {102, "Chicago - Backbone", "198.51.100.12", 0},
      {103, "London - Backbone", "198.51.100.13", 0},   {104, "Frankfurt - Backbone", "198.51.100.14", 0},
      {105, "Tokyo - Backbone", "198.51.100.15", 0},    {106, "Sydney - Backbone", "198.51.100.16", 0},
      {201, "Seattle - Last Mile", "203.0.113.21", 1},  {202, "Paris - Wireless", "203.0.113.22", 2},
      {301, "Mumbai - Cloud", "192.0.2.31", 4},         {302, "Sao Paulo - Cloud", "192.0.2.32", 4},
  };
  return kNodes;
}

// Gives back a copy of the entry, or nullopt for an unknown ID.
std::optional<MonitoringNode> FindNode(int64_t id) {
  for (const auto& node : MonitoringNodes()) {
    if (node.id == id) return node;
  }
  return std::nullopt;
}

nlohmann::json NodeJson(const MonitoringNode& node) {
  // The table holds just the type's ID; if the enumeration lacks it, the name is left empty.
  const auto network = FindMember("NetworkType", node.networkTypeId);
  return {{"id", node.id},
          {"name", node.name},
          {"ipAddress", node.ipAddress},
          {"networkType", {{"id", node.networkTypeId}, {"name", network ? network->name : ""}}},
          {"status", {{"id", 0}, {"name", "Active"}}}};
}

}  // namespace standin
