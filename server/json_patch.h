// Applies a JSON Patch list to a stored definition. The service supports only "replace".
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct IgnoredPath {
  std::string op;
  std::string path;
};

struct PatchOutcome {
  std::vector<std::string> problems;  // the patch is refused when there are any
  std::vector<IgnoredPath> ignored;   // paths outside the model, or read-only, that were skipped
};

// Applies `operations` to `target`, read as the API model `model`. Paths name keys of the
// model; a path to an absent nested object creates it, as the service's typed model would.
PatchOutcome ApplyReplacePatch(nlohmann::json& target, const nlohmann::json& operations, std::string_view model);

}  // namespace standin
