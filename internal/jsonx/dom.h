// Generic JSON read straight from a simdjson DOM. A large answer can then be
// written or listed without first building a tree of generic values, which
// would cost more time and memory than the rest of the run together.
#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {

using DomElement = simdjson::dom::element;

// Spare bytes the parser may read past the end of a text; text kept with this
// much room after it is parsed where it lies.
inline constexpr size_t kParsePadding = simdjson::SIMDJSON_PADDING;

// Whether every object has its keys in ascending byte order with none
// repeated, as the model writer produces them. Only then does the DOM read the
// same as the generic values made from it, which sort and de-duplicate keys.
bool HasOrderedKeys(DomElement e);

// The same bytes as Write and WriteIndent of FromDom(e), for a DOM whose keys
// are ordered.
Status WriteDom(DomElement e, std::string& out);
Status WriteIndentDom(DomElement e, std::string& out, std::string_view prefix, std::string_view indent);

// One way to walk either form, so that code rendering generic JSON can be
// written once for both.
namespace node {

inline Value::Type TypeOf(const Value& v) { return v.type(); }
inline Value::Type TypeOf(DomElement e) {
  switch (e.type()) {
    case simdjson::dom::element_type::NULL_VALUE:
      return Value::Type::kNull;
    case simdjson::dom::element_type::BOOL:
      return Value::Type::kBool;
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE:
      return Value::Type::kNumber;
    case simdjson::dom::element_type::STRING:
      return Value::Type::kString;
    case simdjson::dom::element_type::ARRAY:
      return Value::Type::kArray;
    case simdjson::dom::element_type::OBJECT:
      return Value::Type::kObject;
  }
  return Value::Type::kNull;
}

inline bool BoolOf(const Value& v) { return v.AsBool(); }
inline bool BoolOf(DomElement e) { return e.get_bool().value_unsafe(); }

// Every number is held as a double, whatever form it had in the text.
inline double NumberOf(const Value& v) { return v.AsNumber(); }
inline double NumberOf(DomElement e) {
  switch (e.type()) {
    case simdjson::dom::element_type::INT64:
      return double(e.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
      return double(e.get_uint64().value_unsafe());
    default:
      return e.get_double().value_unsafe();
  }
}

inline std::string_view StringOf(const Value& v) { return v.AsString(); }
inline std::string_view StringOf(DomElement e) { return e.get_string().value_unsafe(); }

inline const Value::Array& ElementsOf(const Value& v) { return v.AsArray(); }
inline simdjson::dom::array ElementsOf(DomElement e) { return e.get_array().value_unsafe(); }

inline const Value::Object& MembersOf(const Value& v) { return v.AsObject(); }
inline simdjson::dom::object MembersOf(DomElement e) { return e.get_object().value_unsafe(); }

inline std::string_view KeyOf(const std::pair<std::string, Value>& m) { return m.first; }
inline std::string_view KeyOf(const simdjson::dom::key_value_pair& m) { return m.key; }
inline const Value& ValueOf(const std::pair<std::string, Value>& m) { return m.second; }
inline DomElement ValueOf(const simdjson::dom::key_value_pair& m) { return m.value; }

template <class Range>
bool IsEmpty(const Range& r) {
  return r.begin() == r.end();
}

}  // namespace node

}  // namespace ml::jsonx
