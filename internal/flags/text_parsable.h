// The shape of a value type that options can carry: String, Set(text), Type.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "internal/errors/error.h"

namespace ml::flags {

template <class E>
concept TextParsable = std::default_initializable<E> && requires(E& value, const E& shown, std::string_view text) {
  { shown.String() } -> std::convertible_to<std::string>;
  { value.Set(text) } -> std::same_as<Status>;
  { shown.Type() } -> std::convertible_to<std::string>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Inner = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

// Option structures list their fields through VisitFields.
template <class S>
concept OptionStruct = requires {
  S::kTypeName;
}
&&requires(S& s) {
  s.VisitFields([](const auto&, auto&) {});
};

}  // namespace ml::flags
