// Writer side of the models' JSON rules. The generated WriteJson of each model
// uses these, and unqualified calls let a model's own overload be found by ADL.
#pragma once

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

// Writes one model's object. The first failure is kept and later fields are
// skipped, so that generated code is one plain call per field.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  Status Finish() {
    if (status_.ok()) out_ += '}';
    return std::move(status_);
  }

  template <class T>
  [[gnu::noinline]] void Required(const char* key, const T& v) {
    if (!status_.ok()) return;
    Key(key);
    status_ = WriteJson(v, out_);
  }
  // Present-or-absent fields: std::optional, Box.
  template <class Opt>
  [[gnu::noinline]] void Optional(const char* key, const Opt& v) {
    if (!status_.ok() || !v) return;
    // A generic value holding JSON null counts as no value at all.
    if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, jsonx::Value>) {
      if (v->IsNull()) return;
    }
    Key(key);
    status_ = WriteJson(*v, out_);
  }
  template <class T>
  [[gnu::noinline]] void NullableField(const char* key, const Nullable<T>& v) {
    if (!status_.ok() || !v.IsSet()) return;
    Key(key);
    status_ = WriteJson(v, out_);
  }
  // A required list that holds no list is written as null.
  template <class T>
  [[gnu::noinline]] void RequiredList(const char* key, const std::optional<std::vector<T>>& v) {
    if (!status_.ok()) return;
    Key(key);
    if (!v) {
      out_ += "null";
      return;
    }
    status_ = WriteJson(*v, out_);
  }
  // Records that leave out empty lists as well as absent ones.
  template <class T>
  [[gnu::noinline]] void NonEmptyList(const char* key, const std::optional<std::vector<T>>& v) {
    if (!status_.ok() || !v || v->empty()) return;
    Key(key);
    status_ = WriteJson(*v, out_);
  }

 private:
  // `key` is the quoted key with its colon, e.g. "\"name\":".
  void Key(const char* key) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += key;
  }

  std::string& out_;
  Status status_;
  bool first_ = true;
};

}  // namespace jsonwrite
}  // namespace ml::apiclient
