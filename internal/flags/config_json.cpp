// JSON configuration files.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "internal/flags/config_budget.h"
#include "internal/flags/config_file.h"

namespace ml::flags {

namespace {

ConfigValue Convert(const nlohmann::json& node, int depth, ConfigBudget& budget) {
  if (!budget.Take(depth)) return ConfigValue::Null();
  switch (node.type()) {
    case nlohmann::json::value_t::boolean:
      return ConfigValue::Bool(node.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return ConfigValue::Int(node.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      // Only unsigned numbers beyond int64 arrive here; as digits they read
      // unchanged as text and are refused as integers instead of wrapping.
      const uint64_t number = node.get<uint64_t>();
      if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return ConfigValue::String(std::to_string(number));
      }
      return ConfigValue::Int(static_cast<int64_t>(number));
    }
    case nlohmann::json::value_t::number_float:
      return ConfigValue::Double(node.get<double>());
    case nlohmann::json::value_t::string:
      return ConfigValue::String(node.get<std::string>());
    case nlohmann::json::value_t::array: {
      std::vector<ConfigValue> list;
      for (const auto& element : node) list.push_back(Convert(element, depth + 1, budget));
      return ConfigValue::List(std::move(list));
    }
    case nlohmann::json::value_t::object: {
      ConfigValue map;
      map.kind = ConfigValue::Kind::kMap;
      for (const auto& [key, value] : node.items())
        map.entries.emplace_back(NormalizeKey(key), Convert(value, depth + 1, budget));
      return map;
    }
    default:
      return ConfigValue::Null();
  }
}

Status Flatten(const nlohmann::json& object, const std::string& prefix, int depth, ConfigBudget& budget,
               FlatConfig& out) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) {
    if (budget.Exceeded()) return Status::Ok();
    std::string full = JoinKey(prefix, key);
    ML_TRY(AddMappingKey(keys, full));
    if (value.is_object()) {
      if (budget.Take(depth)) ML_TRY(Flatten(value, full, depth + 1, budget, out));
    } else {
      ML_TRY(AddFileKey(out, std::move(full), Convert(value, depth, budget)));
    }
  }
  return Status::Ok();
}

}  // namespace

Status ParseJSONConfig(std::string_view text, FlatConfig& out) {
  nlohmann::json document;
  // Values nested past the bound are dropped while parsing, so that no
  // document of that depth is ever built.
  bool too_deep = false;
  // The document keeps one value of a key given twice in an object, so the
  // keys are looked at while they are read.
  std::vector<std::set<std::string>> object_keys;
  Status repeated;
  auto check = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) object_keys.emplace_back();
    if (event == Event::object_end && !object_keys.empty()) object_keys.pop_back();
    if (event == Event::key && !object_keys.empty() && repeated.ok()) {
      repeated = AddMappingKey(object_keys.back(), parsed.get<std::string>());
    }
    if (depth <= kMaxConfigDepth + 1) return true;
    too_deep = true;
    return false;
  };
  try {
    document = nlohmann::json::parse(text, check);
  } catch (const nlohmann::json::exception& e) {
    return Error::New(e.what());
  }
  ConfigBudget budget;
  if (too_deep) (void)budget.Take(kMaxConfigDepth + 1);
  ML_TRY(budget.Check());
  ML_TRY(repeated);
  if (document.is_null()) return Status::Ok();
  if (!document.is_object()) return Error::New("the top level must be an object of keys");
  ML_TRY(Flatten(document, "", 0, budget, out));
  return budget.Check();
}

}  // namespace ml::flags
