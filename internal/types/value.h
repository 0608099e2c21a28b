// Value<T>: an optional value with a set mark, for request records that must
// tell a value that was not given apart from a zero value.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "internal/fmtx/describe.h"
#include "internal/types/type_name.h"

namespace ml::types {

// The ordinary text of a held value: numbers in decimal, lists as [a b c],
// program value types by their own text.
template <class T>
std::string HeldText(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(value);
  } else if constexpr (requires { value.FormatText(); }) {
    return value.FormatText();
  } else if constexpr (requires { value.String(); }) {
    return value.String();
  } else {
    std::string text = "[";
    bool first = true;
    for (const auto& element : value) {
      if (!first) text += " ";
      first = false;
      text += HeldText(element);
    }
    return text + "]";
  }
}

template <class T>
class Value {
 public:
  Value() = default;
  Value(T value, bool set) : value_(std::move(value)), set_(set) {}

  // The held value, whether set or not.
  const T& Get() const { return value_; }
  bool IsSet() const { return set_; }
  // Hands the held value over, leaving its zero value (still marked set): for
  // large values read once, such as a definition file's text.
  T Take() { return std::exchange(value_, T{}); }
  void Set(T value) {
    value_ = std::move(value);
    set_ = true;
  }

  // Built by appending: "[" + std::string&& trips a false -Wrestrict in g++ 12 at -O3.
  std::string String() const {
    std::string out = "[";
    out += TypeName<T>::Get();
    if (!set_) return out += "]{value: <none>, set: false}";
    out += "]{value: ";
    out += HeldText(value_);
    out += ", set: true}";
    return out;
  }
  fmtx::NodePtr Describe() const { return fmtx::MakeText(String()); }

 private:
  T value_{};
  bool set_ = false;
};

// Sets `field` to an option's value when the option was given.
template <class T>
void SetIfGiven(const std::optional<T>& option, Value<T>& field) {
  if (option.has_value()) field.Set(*option);
}

// A set Value holding `value`.
template <class T>
Value<T> ValueOf(T value) {
  return Value<T>(std::move(value), true);
}

}  // namespace ml::types
