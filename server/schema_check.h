// Checks a JSON body against an API model the way the client's readers read it.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Problems found in `value` read as the model `model`, each naming the key path
// ("scheduleSettings.nodes[0].id"). Empty when the body is acceptable. Unknown keys are
// problems only inside models with a strict reader, as for the client.
std::vector<std::string> CheckModel(const nlohmann::json& value, std::string_view model);

struct FieldInfo {
  std::string key;    // the field's own spelling of the key
  std::string model;  // the field's model type; empty for scalars
  bool list = false;
  bool map = false;
};

// The field of `model` that `key` names (exactly, else ignoring case, as the readers match).
std::optional<FieldInfo> LookupField(std::string_view model, std::string_view key);

}  // namespace standin
