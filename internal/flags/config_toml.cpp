// TOML configuration files.
#include <toml++/toml.h>

#include <sstream>

#include "internal/flags/config_file.h"

namespace ml::flags {

namespace {

// Declared ahead because arrays and tables nest: Convert calls ConvertTable, which calls Convert
// again for each value.
ConfigValue Convert(const toml::node& node);

ConfigValue ConvertTable(const toml::table& table) {
  ConfigValue map;
  map.kind = ConfigValue::Kind::kMap;
  for (const auto& [key, value] : table) map.entries.emplace_back(NormalizeKey(key.str()), Convert(value));
  return map;
}

ConfigValue Convert(const toml::node& node) {
  // Each as_ call yields a null pointer unless the node has exactly that type, so at most one
  // branch matches and an integer is never read as a float.
  if (auto v = node.as_boolean()) return ConfigValue::Bool(v->get());
  if (auto v = node.as_integer()) return ConfigValue::Int(v->get());
  if (auto v = node.as_floating_point()) return ConfigValue::Double(v->get());
  if (auto v = node.as_string()) return ConfigValue::String(v->get());
  if (auto v = node.as_array()) {
    std::vector<ConfigValue> list;
    for (const auto& element : *v) list.push_back(Convert(element));
    return ConfigValue::List(std::move(list));
  }
  if (auto v = node.as_table()) return ConvertTable(*v);
  // Dates and times keep their TOML text.
  std::ostringstream text;
  // visit hands over the node as its concrete type, so the stream operator of that type writes it:
  // the date 1979-05-27 becomes the text "1979-05-27".
  node.visit([&](const auto& value) { text << value; });
  return ConfigValue::String(text.str());
}

void Flatten(const toml::table& table, const std::string& prefix, FlatConfig& out) {
  for (const auto& [key, value] : table) {
    std::string full = JoinKey(prefix, key.str());
    if (const auto* section = value.as_table()) {
      // Only tables reached through tables become key prefixes. A table inside an array goes
      // through Convert and stays a kMap value, and an empty section leaves no entry.
      Flatten(*section, full, out);
    } else {
      out[full] = Convert(value);
    }
  }
}

}  // namespace

Status ParseTOMLConfig(std::string_view text, FlatConfig& out) {
  try {
    // The whole text is parsed before Flatten writes anything, so a syntax error leaves out as it
    // was.
    toml::table document = toml::parse(text);
    Flatten(document, "", out);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    return Error::New("toml: line " + std::to_string(where.line) + ", column " + std::to_string(where.column) + ": " +
                      std::string(e.description()));
  }
  return Status::Ok();
}

}  // namespace ml::flags
