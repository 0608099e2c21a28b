// JSON configuration files.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "internal/flags/config_budget.h"
#include "internal/flags/config_file.h"

namespace ml::flags {

namespace {

// Each value is counted before it is converted, containers included. Once a bound is passed the
// result is only a null placeholder and recursion goes no deeper; ParseJSONConfig then returns the
// budget's error, so the placeholder is never used.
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
      // The parser stores integers without a minus sign as unsigned, so an ordinary 5 takes this
      // path and becomes an Int.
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
    // Flatten splits up objects that are sections, so only objects inside arrays get here. They
    // stay nested maps, with lower-case keys.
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

// Builds the document as the library's own parser does, and also looks at the
// keys while they are read (the document keeps one value of a key given twice
// in an object), drops values nested past the bound, so that no document of
// that depth is ever built, and keeps integers beyond 64 bits as their digits,
// which the library reads as a double: test IDs [12345678901234567890123]
// were sent as 1.2345678901234568e+22.
class ConfigDocumentReader {
 public:
  using json = nlohmann::json;

  bool null() { return Add(json(nullptr)); }
  bool boolean(bool value) { return Add(json(value)); }
  bool number_integer(json::number_integer_t value) { return Add(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return Add(json(value)); }
  bool number_float(json::number_float_t value, const json::string_t& literal) {
    return IsIntegerLiteral(literal) ? Add(json(literal)) : Add(json(value));
  }
  bool string(json::string_t& value) { return Add(json(std::move(value))); }
  bool binary(json::binary_t& value) { return Add(json::binary(std::move(value))); }
  bool start_object(std::size_t) {
    object_keys_.emplace_back();
    return Open(json::object());
  }
  bool key(json::string_t& key) {
    if (!object_keys_.empty() && repeated_.ok()) repeated_ = AddMappingKey(object_keys_.back(), key);
    if (skipped_ == 0) key_ = key;
    return true;
  }
  bool end_object() {
    if (!object_keys_.empty()) object_keys_.pop_back();
    return Close();
  }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    parse_error_ = error.what();
    return false;
  }

  const std::optional<std::string>& ParseError() const { return parse_error_; }
  bool TooDeep() const { return too_deep_; }
  const Status& Repeated() const { return repeated_; }
  json& Document() { return document_; }

 private:
  static bool IsIntegerLiteral(std::string_view literal) {
    if (!literal.empty() && literal.front() == '-') literal.remove_prefix(1);
    return !literal.empty() && literal.find_first_not_of("0123456789") == std::string_view::npos;
  }

  // The depth the next value is read at: 0 for the document itself.
  int Depth() const { return static_cast<int>(open_.size()) + skipped_; }

  bool Add(json value) {
    if (skipped_ > 0) return true;
    if (Depth() > kMaxConfigDepth + 1) {
      too_deep_ = true;
      return true;
    }
    Place(std::move(value));
    return true;
  }
  bool Open(json container) {
    if (skipped_ > 0 || Depth() > kMaxConfigDepth + 1) {
      too_deep_ = true;
      ++skipped_;
      return true;
    }
    open_.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    if (skipped_ > 0) {
      --skipped_;
    } else if (!open_.empty()) {
      open_.pop_back();
    }
    return true;
  }
  json* Place(json value) {
    if (open_.empty()) {
      document_ = std::move(value);
      return &document_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    // A repeated key keeps its last value, as the library's parser does.
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  json document_;
  std::vector<json*> open_;
  int skipped_ = 0;
  bool too_deep_ = false;
  std::string key_;
  std::vector<std::set<std::string>> object_keys_;
  Status repeated_;
  std::optional<std::string> parse_error_;
};

}  // namespace

Status ParseJSONConfig(std::string_view text, FlatConfig& out) {
  ConfigDocumentReader reader;
  nlohmann::json::sax_parse(text, &reader);
  if (reader.ParseError()) return Error::New(*reader.ParseError());
  nlohmann::json& document = reader.Document();
  const bool too_deep = reader.TooDeep();
  const Status& repeated = reader.Repeated();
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
