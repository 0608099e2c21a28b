// The wrapper for fields that tell "not sent" apart from "sent as null".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "internal/fmtx/describe.h"

namespace ml::apiclient {

template <class T>
class Nullable {
 public:
  Nullable() = default;  // unset
  explicit Nullable(T value) : is_set_(true), value_(std::move(value)) {}

  bool IsSet() const { return is_set_; }
  // Set, but holding no value (written as null).
  bool IsNull() const { return is_set_ && !value_.has_value(); }
  // The value, or null when unset or set to null.
  const T* Get() const { return value_ ? &*value_ : nullptr; }
  T* Get() { return value_ ? &*value_ : nullptr; }
  // The value, or the zero value when unset or null.
  T GetOrZero() const { return value_ ? *value_ : T{}; }

  void Set(T value) {
    is_set_ = true;
    value_ = std::move(value);
  }
  void SetNull() {
    is_set_ = true;
    value_.reset();
  }
  void Unset() {
    is_set_ = false;
    value_.reset();
  }
  // Marks the wrapper set without touching its value; the reader needs this
  // because a wrapper counts as set even when reading its value then fails.
  T& Emplace() {
    is_set_ = true;
    if (!value_) value_.emplace();
    return *value_;
  }

  bool operator==(const Nullable& other) const = default;

 private:
  bool is_set_ = false;
  std::optional<T> value_;
};

template <class T>
Nullable<T> MakeNullable(T value) {
  return Nullable<T>(std::move(value));
}
inline Nullable<std::string> NewNullableString(std::string value) { return Nullable<std::string>(std::move(value)); }

// The name the logger shows for a wrapper type.
template <class T>
std::string NullableTypeName() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "NullableString";
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return "NullableInt32";
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return "NullableInt64";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "NullableBool";
  } else if constexpr (std::is_same_v<T, float>) {
    return "NullableFloat32";
  } else if constexpr (std::is_same_v<T, double>) {
    return "NullableFloat64";
  } else {
    return std::string("Nullable") + T::kTypeName;
  }
}

template <class T>
fmtx::NodePtr Describe(const Nullable<T>& v) {
  const T* value = v.Get();
  return fmtx::MakeNullable(NullableTypeName<T>(), v.IsSet(), value ? fmtx::DescribeAny(*value) : nullptr);
}

// Adds one field to a record's describe node; a call of its own keeps the
// generated Describe functions small.
template <class T>
[[gnu::noinline]] void DescribeField(fmtx::StructBuilder& builder, const char* name, const T& value) {
  builder.Add(name, fmtx::DescribeAny(value));
}

}  // namespace ml::apiclient
