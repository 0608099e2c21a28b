// A whole value read by simdjson's on-demand reader into a generic value, the
// way the document reader makes it generic: numbers as ReadOnDemandNumber reads
// them, texts through the caller's reader (which decides how a text is taken
// and what it refuses). Readers that follow text without building a document
// use it for the free-form parts they meet.
#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>
#include <utility>

#include "internal/jsonx/ondemand_number.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {

// The key of a member when it holds no escape, and is then the same text as
// its unescaped form; false for a key with one.
inline bool OnDemandPlainKey(simdjson::ondemand::field& field, std::string_view& key) {
  const char* start = field.key().raw();
  const char* end = start;
  while (*end != '"') {
    if (*end == '\\') return false;
    ++end;
  }
  key = std::string_view(start, static_cast<size_t>(end - start));
  return true;
}

// False when the text is not a value (or nests deeper than `max_depth`); the
// caller then falls back to the document.
template <class ReadString>
bool ReadOnDemandValue(simdjson::ondemand::value value, Value& out, int depth, int max_depth,
                       const ReadString& read_string) {
  namespace od = simdjson::ondemand;
  using simdjson::SUCCESS;
  if (depth > max_depth) return false;
  od::json_type type;
  if (value.type().get(type) != SUCCESS) return false;
  switch (type) {
    case od::json_type::null: {
      bool is_null = false;
      if (value.is_null().get(is_null) != SUCCESS || !is_null) return false;
      out = Value::Null();
      return true;
    }
    case od::json_type::boolean: {
      bool b = false;
      if (value.get_bool().get(b) != SUCCESS) return false;
      out = Value::Bool(b);
      return true;
    }
    case od::json_type::number: {
      double number = 0;
      if (!ReadOnDemandNumber(value, number)) return false;
      out = Value::Number(number);
      return true;
    }
    case od::json_type::string: {
      std::string_view text;
      if (!read_string(value, text)) return false;
      out = Value::String(std::string(text));
      return true;
    }
    case od::json_type::array: {
      od::array array;
      if (value.get_array().get(array) != SUCCESS) return false;
      Value::Array items;
      for (auto element : array) {
        od::value item;
        if (std::move(element).get(item) != SUCCESS) return false;
        items.emplace_back();
        if (!ReadOnDemandValue(item, items.back(), depth + 1, max_depth, read_string)) return false;
      }
      out = Value::MakeArray(std::move(items));
      return true;
    }
    case od::json_type::object: {
      od::object object;
      if (value.get_object().get(object) != SUCCESS) return false;
      Value::Object members;
      for (auto member : object) {
        od::field field;
        std::string_view key;
        if (std::move(member).get(field) != SUCCESS || field.unescaped_key().get(key) != SUCCESS) return false;
        members.emplace_back(std::string(key), Value());
        if (!ReadOnDemandValue(field.value(), members.back().second, depth + 1, max_depth, read_string)) return false;
      }
      out = Value::MakeObject(std::move(members));
      return true;
    }
  }
  return false;
}

}  // namespace ml::jsonx
