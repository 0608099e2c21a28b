// Writer side of the models' JSON rules. The generated WriteJson of each model
// uses these, and unqualified calls let a model's own overload be found by ADL.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/model/box.h"
#include "apiclient/model/nullable.h"
#include "internal/errors/error.h"
#include "internal/jsonx/value.h"

namespace ml::apiclient {

// Scalars, so that list, optional and nullable helpers treat every element alike.
inline Status WriteJson(bool v, std::string& out) {
  out += v ? "true" : "false";
  return Status::Ok();
}
inline Status WriteJson(int32_t v, std::string& out) {
  jsonx::WriteInt(v, out);
  return Status::Ok();
}
inline Status WriteJson(int64_t v, std::string& out) {
  jsonx::WriteInt(v, out);
  return Status::Ok();
}
inline Status WriteJson(float v, std::string& out) { return jsonx::WriteFloat32(v, out); }
inline Status WriteJson(double v, std::string& out) { return jsonx::WriteDouble(v, out); }
inline Status WriteJson(const std::string& v, std::string& out) {
  jsonx::WriteString(v, out);
  return Status::Ok();
}
inline Status WriteJson(const jsonx::Value& v, std::string& out) { return jsonx::Write(v, out); }
Status WriteJson(const std::map<std::string, std::string>& v, std::string& out);

template <class T>
Status WriteJson(const std::vector<T>& v, std::string& out) {
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out += ',';
    ML_TRY(WriteJson(v[i], out));
  }
  out += ']';
  return Status::Ok();
}

// A wrapper writes its value, or null when it holds none.
template <class T>
Status WriteJson(const Nullable<T>& v, std::string& out) {
  if (const T* value = v.Get()) return WriteJson(*value, out);
  out += "null";
  return Status::Ok();
}

template <class T>
Result<std::string> MarshalJSON(const T& v) {
  std::string out;
  ML_TRY(WriteJson(v, out));
  return out;
}

namespace jsonwrite {

// `key` is the quoted key with its colon, e.g. "\"name\":".
inline void Key(std::string& out, bool& first, std::string_view key) {
  if (!first) out += ',';
  first = false;
  out += key;
}

template <class T>
Status Required(std::string& out, bool& first, std::string_view key, const T& v) {
  Key(out, first, key);
  return WriteJson(v, out);
}

// Present-or-absent fields: std::optional, Box.
template <class Opt>
Status Optional(std::string& out, bool& first, std::string_view key, const Opt& v) {
  if (!v) return Status::Ok();
  Key(out, first, key);
  return WriteJson(*v, out);
}

template <class T>
Status NullableField(std::string& out, bool& first, std::string_view key, const Nullable<T>& v) {
  if (!v.IsSet()) return Status::Ok();
  Key(out, first, key);
  return WriteJson(v, out);
}

// A required list that holds no list is written as null.
template <class T>
Status RequiredList(std::string& out, bool& first, std::string_view key, const std::optional<std::vector<T>>& v) {
  Key(out, first, key);
  if (!v) {
    out += "null";
    return Status::Ok();
  }
  return WriteJson(*v, out);
}

// Records that leave out empty lists as well as absent ones.
template <class T>
Status NonEmptyList(std::string& out, bool& first, std::string_view key, const std::optional<std::vector<T>>& v) {
  if (!v || v->empty()) return Status::Ok();
  Key(out, first, key);
  return WriteJson(*v, out);
}

}  // namespace jsonwrite
}  // namespace ml::apiclient
