/*
 * Walks a JSON body alongside a model's field table and collects mismatches as text instead of
 * stopping at the first. Model handles one object and passes each recognised key to Field, which
 * unpacks lists and maps and hands single values to Element; Element goes back to Model when the
 * type names a model. The key path and the strict flag travel down that recursion.
 */
#include "schema_check.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <map>

#include "schema_table.h"

namespace standin {
namespace {

using nlohmann::json;

// Built on first use and then shared. The pointers refer into the vector behind ModelSchemas(),
// which must therefore stay alive and unchanged. The transparent comparison lets a string_view be
// looked up without building a string.
const std::map<std::string, const ModelSchema*, std::less<>>& ModelIndex() {
  static const auto index = [] {
    std::map<std::string, const ModelSchema*, std::less<>> built;
    for (const auto& model : ModelSchemas()) built[model.name] = &model;
    return built;
  }();
  return index;
}

const ModelSchema* FindModel(std::string_view name) {
  auto it = ModelIndex().find(name);
  return it == ModelIndex().end() ? nullptr : it->second;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters because tolower is undefined for negative char values, which bytes above 127
  // can be.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Exact key first, then ignoring case: the generic reader's matching rule.
const FieldSchema* FindField(const ModelSchema& model, std::string_view key) {
  // The exact pass covers all fields before case is ignored, so an earlier field differing only in
  // case cannot take the key.
  for (const auto& field : model.fields) {
    if (key == field.json) return &field;
  }
  const std::string lowered = Lower(key);
  for (const auto& field : model.fields) {
    if (lowered == Lower(field.json)) return &field;
  }
  return nullptr;
}

std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

class Checker {
 public:
  explicit Checker(std::vector<std::string>& problems) : problems_(problems) {}

  void Model(const json& value, const ModelSchema& model, const std::string& path, bool strict) {
    const std::string where = path.empty() ? "the body" : "'" + path + "'";
    if (!value.is_object()) {
      problems_.push_back(where + " must be a JSON object");
      return;
    }
    // Strictness is only ever switched on: once a strict model is entered, everything below it is
    // strict too.
    strict = strict || model.strict;
    for (const auto& field : model.fields) {
      // Only presence under the exact spelling counts, so a required key holding null passes.
      if (field.kind == FieldKind::kRequired && !value.contains(field.json)) {
        problems_.push_back("missing required key '" + Join(path, field.json) + "'");
      }
    }
    for (const auto& [key, item] : value.items()) {
      const FieldSchema* field = FindField(model, key);
      if (field == nullptr) {
        if (strict) problems_.push_back("unknown key '" + Join(path, key) + "'");
        continue;
      }
      Field(item, *field, Join(path, key), strict);
    }
  }

 private:
  void Field(const json& value, const FieldSchema& field, const std::string& path, bool strict) {
    // Null is accepted for a field of whatever kind.
    if (value.is_null() || field.kind == FieldKind::kAny) return;
    switch (field.container) {
      case Container::kList:
        if (!value.is_array()) {
          problems_.push_back("'" + path + "' must be a JSON array");
          return;
        }
        for (size_t i = 0; i < value.size(); ++i) {
          Element(value[i], field.type, path + "[" + std::to_string(i) + "]", strict);
        }
        return;
      case Container::kMap:
        if (!value.is_object()) {
          problems_.push_back("'" + path + "' must be a JSON object");
          return;
        }
        for (const auto& [key, item] : value.items()) Element(item, field.type, Join(path, key), strict);
        return;
      case Container::kNone:
        Element(value, field.type, path, strict);
        return;
    }
  }

  void Element(const json& value, std::string_view type, const std::string& path, bool strict) {
    if (value.is_null()) return;
    // Model names are tried before scalar names. A type that is neither, such as "any" inside a
    // list, passes unchecked.
    if (const ModelSchema* model = FindModel(type)) {
      Model(value, *model, path, strict);
      return;
    }
    bool ok = true;
    std::string expected;
    if (type == "int32") {
      expected = "a 32-bit integer";
      // Non-negative parsed integers are held as unsigned, so they are compared as uint64_t first;
      // 2147483648 is refused, and so is 1.0, which is a float.
      ok = value.is_number_integer() &&
           (value.is_number_unsigned() ? value.get<uint64_t>() <= std::numeric_limits<int32_t>::max()
                                       : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                             value.get<int64_t>() <= std::numeric_limits<int32_t>::max());
    } else if (type == "int64") {
      expected = "a 64-bit integer";
      // 9223372036854775808 fits only the unsigned form and is refused here; reading it as int64_t
      // would wrap to a negative number.
      ok = value.is_number_integer() &&
           (!value.is_number_unsigned() || value.get<uint64_t>() <= std::numeric_limits<int64_t>::max());
    } else if (type == "float32" || type == "float64") {
      expected = "a number";
      ok = value.is_number();
    } else if (type == "bool") {
      expected = "true or false";
      ok = value.is_boolean();
    } else if (type == "string") {
      expected = "a string";
      ok = value.is_string();
    }
    if (!ok) problems_.push_back("'" + path + "' must be " + expected);
  }

  std::vector<std::string>& problems_;
};

}  // namespace

std::vector<std::string> CheckModel(const nlohmann::json& value, std::string_view model) {
  std::vector<std::string> problems;
  const ModelSchema* schema = FindModel(model);
  if (schema == nullptr) {
    // An unknown model name is reported as a problem, so it cannot look like an acceptable body.
    problems.push_back("no model named " + std::string(model));
    return problems;
  }
  // The empty path makes messages about the root say "the body" and keeps a leading dot off its
  // keys.
  Checker(problems).Model(value, *schema, "", false);
  return problems;
}

std::optional<FieldInfo> LookupField(std::string_view model, std::string_view key) {
  const ModelSchema* schema = FindModel(model);
  if (schema == nullptr) return std::nullopt;
  const FieldSchema* field = FindField(*schema, key);
  if (field == nullptr) return std::nullopt;
  FieldInfo info;
  info.key = field->json;
  // A scalar type has no entry in the model index, which leaves this empty.
  info.model = FindModel(field->type) != nullptr ? field->type : "";
  info.list = field->container == Container::kList;
  info.map = field->container == Container::kMap;
  return info;
}

}  // namespace standin
