// `test get` and `test delete` send the IDs as typed, joined into one path value.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ml::usecase::scheduledtest {

inline std::string JoinTestIDs(const std::optional<std::vector<std::string>>& ids) {
  std::string joined;
  if (!ids.has_value()) return joined;
  for (size_t i = 0; i < ids->size(); ++i) {
    if (i > 0) joined += ",";
    joined += (*ids)[i];
  }
  return joined;
}

}  // namespace ml::usecase::scheduledtest
