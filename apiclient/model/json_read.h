// Reader side of the models' JSON rules, over a simdjson DOM. Generated
// ReadJson overloads of the models use these helpers; callers outside the
// models normally use Decode<T>() from apiclient/models.h instead.
#pragma once

#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "apiclient/model/box.h"
#include "apiclient/model/nullable.h"
#include "internal/errors/error.h"
#include "internal/jsonx/value.h"

namespace ml::apiclient {

namespace jsonread {

using Element = simdjson::dom::element;

// A JSON value of the wrong type for its field. The path is built while the
// error travels up through the enclosing models, so reading pays nothing for
// it until something fails.
class TypeError : public ErrorPayload {
 public:
  std::string json_kind;    // "string", "number 1.5", "array", ...
  std::string target_type;  // "int32", "[]apiclient.X", ...
  std::string struct_name;  // innermost model holding the field; empty at top level
  std::string path;         // JSON keys from the outermost model, joined by '.'
  std::string Text() const override;
};

Error NewTypeError(Element e, std::string_view target_type);

// Whether a number read as a double is one a float32 field takes: one that
// rounds to a finite float32, so the largest float32 as the writer writes it
// (3.4028235e+38, a little above it) reads back.
inline bool FitsFloat32(double d) { return std::isfinite(static_cast<float>(d)); }
// Adds the field's key (and, the first time, its model) to a type error; other
// errors pass unchanged.
Error AddField(const Error& error, std::string_view model, std::string_view key);
Error UnknownField(std::string_view key);
Error MissingRequired(std::string_view key);

// Field lookup of one model: keys sorted by (length, bytes), with the index of
// the field each names.
struct KeyEntry {
  std::string_view key;
  int index;
};
// Exact match first, then a match ignoring ASCII letter case; -1 when none.
int FindField(const KeyEntry* table, int count, std::string_view key);
int FindFieldExact(const KeyEntry* table, int count, std::string_view key);

// Parses `json` with this thread's reusable parser; the element stays valid
// until the next parse on the same thread.
Status ParseRoot(std::string_view json, Element& root);

// The type name used in type errors.
template <class T>
std::string TargetTypeName() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return "int32";
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return "int64";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_same_v<T, float>) {
    return "float32";
  } else if constexpr (std::is_same_v<T, double>) {
    return "float64";
  } else if constexpr (std::is_same_v<T, jsonx::Value>) {
    return "interface {}";
  } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
    return "map[string]string";
  } else {
    return std::string("apiclient.") + T::kTypeName;
  }
}

}  // namespace jsonread

// Scalars: null leaves the value unchanged; a value of another JSON type, a
// number with a fraction or exponent for an integer, or an integer out of
// range is a type error.
Status ReadJson(jsonread::Element e, bool& out, bool strict);
Status ReadJson(jsonread::Element e, int32_t& out, bool strict);
Status ReadJson(jsonread::Element e, int64_t& out, bool strict);
Status ReadJson(jsonread::Element e, float& out, bool strict);
Status ReadJson(jsonread::Element e, double& out, bool strict);
Status ReadJson(jsonread::Element e, std::string& out, bool strict);
Status ReadJson(jsonread::Element e, jsonx::Value& out, bool strict);
Status ReadJson(jsonread::Element e, std::map<std::string, std::string>& out, bool strict);

template <class T>
[[gnu::noinline]] Status ReadJson(jsonread::Element e, std::vector<T>& out, bool strict) {
  if (e.is_null()) {
    out.clear();
    return Status::Ok();
  }
  simdjson::dom::array array;
  if (e.get_array().get(array) != simdjson::SUCCESS) {
    return jsonread::NewTypeError(e, "[]" + jsonread::TargetTypeName<T>());
  }
  std::vector<T> items;
  items.reserve(array.size());
  for (jsonread::Element item : array) {
    items.emplace_back();
    ML_TRY(ReadJson(item, items.back(), strict));
  }
  out = std::move(items);
  return Status::Ok();
}

// A wrapper is set by any value, also null (which leaves it without a value),
// and stays set even when reading its value fails. Its value is read by the
// lenient rules whatever the enclosing reader does.
template <class T>
[[gnu::noinline]] Status ReadJson(jsonread::Element e, Nullable<T>& out, bool /*strict*/) {
  if (e.is_null()) {
    out.SetNull();
    return Status::Ok();
  }
  return ReadJson(e, out.Emplace(), false);
}

namespace jsonread {

// std::optional or Box: null makes it absent; a value is read into the
// present one, or a new one.
template <class Opt>
[[gnu::noinline]] Status Optional(Element e, Opt& out, bool strict) {
  if (e.is_null()) {
    out.reset();
    return Status::Ok();
  }
  if (!out) out.emplace();
  return ReadJson(e, *out, strict);
}

}  // namespace jsonread

}  // namespace ml::apiclient
