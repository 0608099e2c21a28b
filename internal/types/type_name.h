// The type names that the text form of Value shows for its element type.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ml::types {

// Program value types declare `static constexpr const char* kQualifiedName`
// ("types.SecretString", "enums.TestType", ...); the rest are listed below.
template <class T>
struct TypeName {
  static std::string Get() { return T::kQualifiedName; }
};

// int and int32_t are one type in C++; the 32-bit name wins because the results
// query's node and step IDs are the integers whose Value text is printed.
template <>
struct TypeName<int32_t> {
  static std::string Get() { return "int32"; }
};
template <>
struct TypeName<int64_t> {
  static std::string Get() { return "int64"; }
};
template <>
struct TypeName<bool> {
  static std::string Get() { return "bool"; }
};
template <>
struct TypeName<std::string> {
  static std::string Get() { return "string"; }
};
template <class E>
struct TypeName<std::vector<E>> {
  static std::string Get() {
    if constexpr (std::is_same_v<E, int>) {
      return "[]int";
    } else {
      return "[]" + TypeName<E>::Get();
    }
  }
};

}  // namespace ml::types
