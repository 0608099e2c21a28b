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
  explicit Nullable(T value) : value_(std::move(value)), state_(State::kValue) {}

  bool IsSet() const { return state_ != State::kUnset; }
  // Set, but holding no value (written as null).
  bool IsNull() const { return state_ == State::kNull; }
  // The value, or null when unset or set to null.
  const T* Get() const { return state_ == State::kValue ? &value_ : nullptr; }
  T* Get() { return state_ == State::kValue ? &value_ : nullptr; }
  // The value, or the zero value when unset or null.
  T GetOrZero() const { return state_ == State::kValue ? value_ : T{}; }

  void Set(T value) {
    value_ = std::move(value);
    state_ = State::kValue;
  }
  void SetNull() {
    value_ = T{};
    state_ = State::kNull;
  }
  void Unset() {
    value_ = T{};
    state_ = State::kUnset;
  }
  // Marks the wrapper set without touching its value; the reader needs this
  // because a wrapper counts as set even when reading its value then fails.
  T& Emplace() {
    state_ = State::kValue;
    return value_;
  }

  bool operator==(const Nullable& other) const = default;

 private:
  enum class State : uint8_t { kUnset, kNull, kValue };
  // The value is kept in place rather than in a std::optional, which would
  // add a word to every field of the large lists in definition files; it is
  // the zero value whenever there is none, so that comparing stays exact.
  T value_{};
  State state_ = State::kUnset;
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
