// The type names that the text form of Value shows for its element type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "internal/types/int.h"

namespace ml::types {

// Program value types declare `static constexpr const char* kQualifiedName`
// ("types.SecretString", "enums.TestType", ...); the rest are listed below.
template <class T>
struct TypeName {
  static std::string Get() { return T::kQualifiedName; }
};

template <>
struct TypeName<Int> {
  static std::string Get() { return "int"; }
};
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
  static std::string Get() { return "[]" + TypeName<E>::Get(); }
};

}  // namespace ml::types
