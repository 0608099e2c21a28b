// YAML configuration files.
#include <yaml-cpp/yaml.h>

#include <cctype>
#include <set>

#include "internal/flags/config_budget.h"
#include "internal/flags/config_file.h"

namespace ml::flags {

namespace {

bool AllDigits(std::string_view text) {
  // Callers rely on empty text failing: it is what rejects a bare sign, "1e" and a lone dot.
  if (text.empty()) return false;
  for (char c : text) {
    // isdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string_view WithoutSign(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return text;
}

// [-+]?[0-9]+
bool IsYAMLInt(std::string_view text) { return AllDigits(WithoutSign(text)); }

// [-+]?(.[0-9]+|[0-9]+(.[0-9]*)?)([eE][-+]?[0-9]+)?
bool IsYAMLFloat(std::string_view text) {
  // "-1.5e+3" loses its sign, has its exponent "+3" checked and cut off, and is then judged as
  // "1.5".
  std::string_view rest = WithoutSign(text);
  size_t exponent = rest.find_first_of("eE");
  if (exponent != std::string_view::npos) {
    if (!AllDigits(WithoutSign(rest.substr(exponent + 1)))) return false;
    rest = rest.substr(0, exponent);
  }
  size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return AllDigits(rest);
  std::string_view whole = rest.substr(0, dot);
  std::string_view fraction = rest.substr(dot + 1);
  // Digits are needed on at least one side of the dot: ".5" and "5." pass, "." does not.
  if (whole.empty()) return AllDigits(fraction);
  return AllDigits(whole) && (fraction.empty() || AllDigits(fraction));
}

// Plain (unquoted) scalars carry their YAML type: null, boolean, integer, float.
ConfigValue ScalarValue(const YAML::Node& node) {
  const std::string& text = node.Scalar();
  if (node.Tag() != "?") return ConfigValue::String(text);  // quoted: always text
  if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") return ConfigValue::Null();
  if (text == "true" || text == "True" || text == "TRUE") return ConfigValue::Bool(true);
  if (text == "false" || text == "False" || text == "FALSE") return ConfigValue::Bool(false);
  // Integers are tested first because the float pattern matches plain digits too, and 5 would
  // become a double.
  if (IsYAMLInt(text)) {
    try {
      // stoll reads base 10 here, so 010 is 10.
      return ConfigValue::Int(std::stoll(text));
    } catch (const std::exception&) {
      // Digits beyond 64 bits stay text, so a later checked integer read can refuse them instead
      // of getting a wrapped number.
      return ConfigValue::String(text);
    }
  }
  if (IsYAMLFloat(text)) {
    try {
      return ConfigValue::Double(std::stod(text));
    } catch (const std::exception&) {
      // stod throws when the number is out of range, as for 1e999; the text is kept as written.
      return ConfigValue::String(text);
    }
  }
  return ConfigValue::String(text);
}

// The document's nodes are shared where aliases point at them; walking it
// expands every alias, so the walk is what the budget bounds.
ConfigValue Convert(const YAML::Node& node, int depth, ConfigBudget& budget) {
  // A refused node becomes null and the walk carries on; the failure surfaces when ParseYAMLConfig
  // checks the budget.
  if (!budget.Take(depth)) return ConfigValue::Null();
  switch (node.Type()) {
    case YAML::NodeType::Scalar:
      return ScalarValue(node);
    case YAML::NodeType::Sequence: {
      std::vector<ConfigValue> list;
      for (const auto& element : node) list.push_back(Convert(element, depth + 1, budget));
      return ConfigValue::List(std::move(list));
    }
    case YAML::NodeType::Map: {
      ConfigValue map;
      map.kind = ConfigValue::Kind::kMap;
      for (const auto& entry : node) {
        map.entries.emplace_back(NormalizeKey(entry.first.as<std::string>()), Convert(entry.second, depth + 1, budget));
      }
      return map;
    }
    default:
      return ConfigValue::Null();
  }
}

Status Flatten(const YAML::Node& map, const std::string& prefix, int depth, ConfigBudget& budget, FlatConfig& out) {
  // The set is new for each call, so repeated keys are looked for within one mapping, after
  // joining with the prefix.
  std::set<std::string> keys;
  for (const auto& entry : map) {
    // Returning success here only ends the walk early; ParseYAMLConfig must still call
    // budget.Check() to report the overrun.
    if (budget.Exceeded()) return Status::Ok();
    std::string full = JoinKey(prefix, entry.first.as<std::string>());
    ML_TRY(AddMappingKey(keys, full));
    // Sections recurse and add no key of their own, so an empty one leaves no trace. Sequences go
    // to Convert whole, and maps inside them stay maps.
    if (entry.second.IsMap()) {
      if (budget.Take(depth)) ML_TRY(Flatten(entry.second, full, depth + 1, budget, out));
    } else {
      ML_TRY(AddFileKey(out, std::move(full), Convert(entry.second, depth, budget)));
    }
  }
  return Status::Ok();
}

}  // namespace

Status ParseYAMLConfig(std::string_view text, FlatConfig& out) {
  try {
    YAML::Node document = YAML::Load(std::string(text));
    // An empty document is valid and leaves the output untouched.
    if (document.IsNull()) return Status::Ok();
    if (!document.IsMap()) return Error::New("the top level must be a mapping of keys");
    ConfigBudget budget;
    ML_TRY(Flatten(document, "", 0, budget, out));
    ML_TRY(budget.Check());
  } catch (const YAML::Exception& e) {
    // Besides syntax errors from Load, this catches the conversion error that as<std::string>()
    // throws for a key that is a sequence or a map. Keys flattened before a failure may already be
    // in the output.
    return Error::New(e.what());
  }
  return Status::Ok();
}

}  // namespace ml::flags
